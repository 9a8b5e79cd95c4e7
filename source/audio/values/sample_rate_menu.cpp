/*
 * Keeps the rate menu in one global list, which a settings object loads and stores. Loading goes
 * through SetSampleRateMenu, so a stored list is sorted, freed of duplicates and replaced by the
 * default when empty, just like one set by a caller. The list for file formats is a separate copy.
 */
#include "audio/values/sample_rate_menu.h"

#include "base/settings/auto_setting.h"

#include <algorithm>

namespace {

// The default list is a function-local static, made on first call, so it is ready for this
// initialiser. Defined before gSampleRateMenuSetting, the menu also outlives that object.
QVector<int32_t> gMenu = DefaultSampleRateMenu();

void Normalise(QVector<int32_t>& rates)
{
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
}

class TAutoSetting_SampleRateMenuEditor final : public TAutoSetting {
public:
    TAutoSetting_SampleRateMenuEditor() : TAutoSetting(200, "SampleRateMenuEditor") {}

private:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // Stays empty when the chunk is missing, which makes the call at the end restore the
        // default menu.
        QVector<int32_t> rates;
        if (const auto chunk = stream.Chunk("SampleRateMenuEditor")) {
            int count = stream.ReadCount("cnt");
            const char* item = "itm";
            // Without a positive "cnt" the list is looked for in a second layout, counted by "Siz"
            // with items tagged "E".
            if (count <= 0) {
                count = stream.ReadCount("Siz");
                item = "E";
            }
            for (int index = 0; index < count; ++index) {
                // Reset for each item, so that one which Field leaves untouched is dropped and
                // does not repeat the rate before it.
                int32_t rate = 0;
                stream.Field(rate, item, index);
                if (rate > 0)
                    rates.append(rate);
            }
        }
        SetSampleRateMenu(std::move(rates));
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        if (gMenu.isEmpty())
            return;
        const auto chunk = stream.Chunk("SampleRateMenuEditor");
        stream.Field(int32_t(gMenu.size()), "cnt");
        for (int index = 0; index < gMenu.size(); ++index)
            stream.Field(gMenu[index], "itm", index);
    }
};

TAutoSetting_SampleRateMenuEditor gSampleRateMenuSetting;

} // namespace

const QVector<int32_t>& DefaultSampleRateMenu()
{
    static const QVector<int32_t> rates{22050, 44100, 48000, 88200, 96000, 176400, 192000};
    return rates;
}

const QVector<int32_t>& GetSampleRateMenu()
{
    return gMenu;
}

void SetSampleRateMenu(QVector<int32_t> rates)
{
    Normalise(rates);
    gMenu = rates.isEmpty() ? DefaultSampleRateMenu() : rates;
}

void AddSampleRateToMenu(int32_t rate)
{
    // The new rate goes to the end and the sort puts it in place: 64000 lands between 48000 and
    // 88200 in the default menu.
    if (rate > 0 && !gMenu.contains(rate))
        gMenu.append(rate);
    Normalise(gMenu);
}

const QVector<int32_t>& GetFileFormatSampleRates()
{
    static QVector<int32_t> rates;
    // True at the first call only, since the low rates keep the list from being empty afterwards.
    // The seven default rates give eleven entries.
    if (rates.isEmpty()) {
        rates = gMenu;
        for (int32_t low : {6000, 6053, 8000, 8117}) {
            if (!rates.contains(low))
                rates.append(low);
        }
        Normalise(rates);
    }
    return rates;
}

/*
 * Keeps a list of key and value texts that is saved as numbered pairs and searched from the front.
 * The setting object and the lookup both reach it through ExperienceBoard(), whose static is built
 * on first use, so the order in which globals are constructed does not matter.
 */
#include "base/settings/experience_board.h"

#include "base/settings/auto_setting.h"

namespace {

class TAutoSetting_experience_board final : public TAutoSetting {
public:
    TAutoSetting_experience_board() : TAutoSetting(100, "experience_board") {}

private:
    void ReadFromStream(TTaggedInputStream& stream) override
    {
        // The first number without a "Key" ends the list, so the numbers must have no gaps.
        for (int i = 0; stream.HasTag("Key", i); ++i) {
            ExperienceBoard().entries.push_back({.key = stream.ReadString("", "Key", i).ToUtf8().trimmed(),
                                                 .value = stream.ReadQString({}, "Str", i).trimmed()});
        }
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        int i = 0;
        for (const auto& [key, value] : ExperienceBoard().entries) {
            stream.WriteString(key.constData(), "Key", i);
            // The number rises only here, after both halves of the pair have used it.
            stream.WriteQString(value, "Str", i++);
        }
    }
};

TAutoSetting_experience_board gExperienceBoardSetting;

} // namespace

TExperienceBoard& ExperienceBoard()
{
    static TExperienceBoard board;
    return board;
}

std::optional<QByteArray> LookupExperienceBoard(const char* key)
{
    if (!key || !*key)
        return std::nullopt;
    for (const auto& entry : ExperienceBoard().entries) {
        if (entry.key == key)
            return entry.value.toUtf8();
    }
    return std::nullopt;
}

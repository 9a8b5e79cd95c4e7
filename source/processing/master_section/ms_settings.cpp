/*
 * Loads and stores two process-wide objects, the options record and the list of extra output
 * buses, each through its own setting object. The setting classes hold no data themselves: they
 * reach the objects through the accessor functions at the end, the same ones the rest of the
 * program uses. Values are found by tag, so a tag has to be spelled alike in the reader and the
 * writer, and the second argument of a read is the value used when the tag is absent.
 */
#include "processing/master_section/ms_settings.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <algorithm>

namespace {

// Leaves the list with exactly kGeometryEntries entries, whatever the stream holds, so the entries
// can be indexed without a size check. A missing chunk gives 64 empty arrays.
void ReadGeometries(TTaggedInputStream& in, QList<QByteArray>& list)
{
    list.clear();
    if (const auto chunk = in.Chunk("Geo")) {
        int count = in.ReadInt32(0, "cnt");
        const char* tag = "itm";
        // A zero or absent "cnt" leads to a second look under the tags "Siz" and "E", so data
        // stored with either pair of names is accepted.
        if (count == 0) {
            count = in.ReadInt32(0, "Siz");
            tag = "E";
        }
        // The cap bounds the work for a damaged count: 5000 is read as 4096, and a negative count
        // reads nothing.
        for (int i = 0; i < std::min(count, 4096); ++i) {
            QByteArray entry;
            // An entry that can't be read is skipped, not replaced by an empty one, so the entries
            // after it move up one place.
            if (in.ReadByteArray(entry, tag, i))
                list.append(entry);
        }
    }
    while (list.size() > TMasterSectionSettings::kGeometryEntries)
        list.removeLast();
    while (list.size() < TMasterSectionSettings::kGeometryEntries)
        list.append(QByteArray());
}

class TAutoSetting_MasterSection : public TAutoSetting {
public:
    TAutoSetting_MasterSection() : TAutoSetting(200, "MasterSection") {}

protected:
    void ReadFromStream(TTaggedInputStream& in) override
    {
        TMasterSectionSettings& s = MasterSectionSettings();
        const auto chunk = in.Chunk("sta");
        // Without the chunk the record keeps the values it has.
        if (!chunk)
            return;
        s.visibleSlots = in.ReadInt32(3, "VisibleSlots");
        s.lockedFaders = in.ReadBool(false, "LockedFaders");
        s.openOptionBoxOnLoad = in.ReadBool(true, "OpenOptionBoxOnLoad2");
        // Here the fallback is the record's present value, not a constant, so a missing tag
        // changes nothing.
        s.hidePluginsWithMasterSection =
            in.ReadBool(s.hidePluginsWithMasterSection, "AutoHidePluginsWithMasterSection");
        s.pluginControlsInPluginWindow = in.ReadBool(s.pluginControlsInPluginWindow, "pluginControlsInPluginWindow2");
        s.commandBarPosition = in.ReadInt32(s.commandBarPosition, "pgCommandBarPos");
        ReadGeometries(in, s.geometries);
        s.replaceEffects = in.ReadBool(true, "ReplaceEffects");
        s.insertEffects = in.ReadBool(false, "InsertEffects");
        s.replaceMasterLevel = in.ReadBool(true, "ReplaceMasterLevel");
        s.replaceDithering = in.ReadBool(true, "ReplaceDithering");
        s.replacePlaybackProcessing = in.ReadBool(true, "ReplacePlaybackProcessing");
        s.pluginVisibilityOnLoad = in.ReadInt32(s.pluginVisibilityOnLoad, "ShowPluginUi");
        s.movePluginsWithMasterSection = in.ReadBool(true, "MovePluginsWithMasterSection");
        s.restoreLastMasterSection = in.ReadBool(true, "RestoreLastMasterSection");
        s.truePeaks = in.ReadBool(true, "TruePeaks");
    }

    void WriteToStream(TTaggedOutputStream& out) override
    {
        const TMasterSectionSettings& s = MasterSectionSettings();
        const auto chunk = out.Chunk("sta");
        out.WriteInt32(s.visibleSlots, "VisibleSlots");
        out.WriteBool(s.lockedFaders, "LockedFaders");
        out.WriteBool(s.openOptionBoxOnLoad, "OpenOptionBoxOnLoad2");
        out.WriteBool(s.hidePluginsWithMasterSection, "AutoHidePluginsWithMasterSection");
        out.WriteBool(s.pluginControlsInPluginWindow, "pluginControlsInPluginWindow2");
        out.WriteInt32(s.commandBarPosition, "pgCommandBarPos");
        if (!s.geometries.isEmpty()) {
            const auto geometry = out.Chunk("Geo");
            out.WriteInt32(s.geometries.size(), "cnt");
            for (int i = 0; i < s.geometries.size(); ++i)
                out.WriteBytes(s.geometries[i], "itm", i);
        }
        out.WriteBool(s.replaceEffects, "ReplaceEffects");
        out.WriteBool(s.insertEffects, "InsertEffects");
        out.WriteBool(s.replaceMasterLevel, "ReplaceMasterLevel");
        out.WriteBool(s.replaceDithering, "ReplaceDithering");
        out.WriteBool(s.replacePlaybackProcessing, "ReplacePlaybackProcessing");
        out.WriteInt32(s.pluginVisibilityOnLoad, "ShowPluginUi");
        out.WriteBool(s.movePluginsWithMasterSection, "MovePluginsWithMasterSection");
        out.WriteBool(s.restoreLastMasterSection, "RestoreLastMasterSection");
        out.WriteBool(s.truePeaks, "TruePeaks");
    }
};

class TAutoSetting_MasterSectionCore : public TAutoSetting {
public:
    TAutoSetting_MasterSectionCore() : TAutoSetting(200, "MasterSectionCore") {}

protected:
    void ReadFromStream(TTaggedInputStream& in) override
    {
        if (const auto chunk = in.Chunk("eb")) {
            const int count = in.ReadInt32(0, "cnt");
            for (int i = 0; i < std::min(count, 4096); ++i)
                MasterSectionExtraBuses().push_back(in.ReadInt64(0, "itm", i));
        }
    }

    void WriteToStream(TTaggedOutputStream& out) override
    {
        const std::vector<qint64>& buses = MasterSectionExtraBuses();
        // An empty list writes no chunk at all, which the reader takes as no buses.
        if (buses.empty())
            return;
        const auto chunk = out.Chunk("eb");
        out.WriteInt32(int(buses.size()), "cnt");
        for (size_t i = 0; i < buses.size(); ++i)
            out.WriteInt64(buses[i], "itm", int(i));
    }
};

TAutoSetting_MasterSection gMasterSectionSetting;
TAutoSetting_MasterSectionCore gMasterSectionCoreSetting;

} // namespace

TMasterSectionSettings& MasterSectionSettings()
{
    // Built on the first call, so the record is also usable from the constructors of other global
    // objects, whose order across source files is not fixed.
    static TMasterSectionSettings settings;
    return settings;
}

TAutoSetting& MasterSectionSetting()
{
    return gMasterSectionSetting;
}

std::vector<qint64>& MasterSectionExtraBuses()
{
    static std::vector<qint64> buses;
    return buses;
}

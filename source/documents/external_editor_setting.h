#pragma once

#include "base/file_names/file_name.h"
#include "base/settings/auto_setting.h"

#include <array>
#include <functional>

/// The five external audio editors that a range can be handed to; an empty entry names none. Loaded at start-up,
/// where empty entries are filled with known editors found installed, and saved at quit. Main thread.
class TAutoSetting_WaveExternalEditor : public TAutoSetting {
public:
    static constexpr int kEditorCount = 5;
    using TEntries = std::array<TFileName, kEditorCount>;

    TAutoSetting_WaveExternalEditor();

    /// The one setting of the program.
    static TAutoSetting_WaveExternalEditor& Instance();

    TEntries entries;

    /// Fills empty entries with the known editors that `isInstalled` finds, the newest version first, replaces an
    /// entry naming an older version of one, and closes up the list. Does nothing when no entry is empty.
    static void DetectKnownEditors(TEntries& entries, const std::function<bool(const TFileName&)>& isInstalled);

    void ReadFromStream(TTaggedInputStream& stream) override;
    void WriteToStream(TTaggedOutputStream& stream) override;
};

#pragma once

#include "base/file_names/file_name_list.h"
#include "qtx/presets/preset_box.h"

#include <QObject>

struct TAudioFileFormatSelection;

/// Lets the preset box of one output format also offer and load the presets of several formats at once, and show
/// which of the two the selection uses: a multi-format preset chosen in the menu switches the selection to its set of
/// formats, and an ordinary format preset loaded through the box switches it back. A child of the box; the selection
/// must outlive it. Main thread.
class TAudioFileFormatMenuHelper : public QObject {
    Q_OBJECT

public:
    TAudioFileFormatMenuHelper(TPresetBox* box, TAudioFileFormatSelection* set);
    ~TAudioFileFormatMenuHelper() override;

    /// The presets listed in the last menu, relative to their folders.
    TFileNameList userPresets;
    TFileNameList factoryPresets;

signals:
    void signalSelectedForeignPreset();

public slots:
    void _PresetMenuHook(TMenu* menu, TPresetBox::EMenuLocation location);
    void _SelectedMultiPreset(int i);
    void _UpdatedTitle();
    void _SinglePresetLoaded();

private:
    TAbstractPreset* ProvidePreset(const TFileName& file);

    TPresetBox* m_box;
    TAudioFileFormatSelection* m_set;
    /// The preset that the box is reading a file into, when it is the set of formats.
    bool m_loadingMulti = false;
};

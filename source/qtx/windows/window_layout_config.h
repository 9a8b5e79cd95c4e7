#pragma once

#include "base/streams/window_state_record.h"
#include "qtx/docking/dock_layout.h"
#include "qtx/presets/abstract_preset.h"

#include <QHash>
#include <QSize>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

struct TPanelFrameLayoutMemento;
struct TWorkspaceLayout;

/// The arrangement of all windows of the application as one preset of the folder "Presets/WindowLayout4": the
/// workspace windows with their docked panels, the floating panel frames, the last dock places of the tool windows,
/// the control window names, the backstage state and the ribbon's folding. A short-lived value: made for one
/// capture, save, load or apply. It owns its records. Main thread.
class TWindowLayoutConfig : public TAbstractPreset {
public:
    TWindowLayoutConfig();
    TWindowLayoutConfig(const TWindowLayoutConfig& other);
    TWindowLayoutConfig& operator=(const TWindowLayoutConfig& other);
    ~TWindowLayoutConfig() override;

    /// Fills the layout from the windows on screen; every caller captures into a fresh layout.
    void CaptureLayout();
    /// Arranges the windows after the layout, inside a layout rebuild.
    void ApplyLayout(bool maximize) const;

    /// Whether the arrangement differs; the preset's own names and the backstage state do not count.
    bool IsDifferent(const TAbstractPreset& other) const;
    std::unique_ptr<TAbstractPreset> Clone() const { return ap_clone(); }
    std::unique_ptr<TAbstractPreset> CreateNew(int* status) const { return ap_createDefault(0, status); }
    /// Reads the factory default file; when that fails only the preset's own part is reset, and the answer is false.
    bool LoadFactoryDefault();
    void ClearContents() { ap_clearContents(); }

    int ap_compare(const TAbstractPreset& other, int flags = 0) const override;
    std::unique_ptr<TAbstractPreset> ap_clone() const override;
    std::unique_ptr<TAbstractPreset> ap_createDefault(int reserved = 0, int* status = nullptr) const override;
    bool ap_resetToDefault(int context = 0, int reserved = 0) override;
    void ap_writeContents(TTaggedOutputStream& out, int flags, const char* tag, int index = 0) const override;
    bool ap_readContents(TTaggedInputStream& in, int flags, const char* tag, int index = 0) override;
    void ap_clearContents() override;

    std::vector<QSize> screenSizes;
    std::vector<std::unique_ptr<TWorkspaceLayout>> workspaceLayouts;
    TWindowStateRecord backstageState;
    std::vector<std::unique_ptr<TPanelFrameLayoutMemento>> floatingPanels;
    QHash<QByteArray, TPanelPlacement> dockPlaces;
    QStringList controlWindowNames;
    bool ribbonFolded = false;

private:
    void CopyContents(const TWindowLayoutConfig& other);
};

/// Captures the layout of all windows and saves it as the default preset of its folder.
bool SaveCurrentLayoutAsDefault(QWidget* parent);
/// Reads the factory layout of that name from the resources and applies it as a factory preset; a name without
/// a readable file changes nothing.
bool LoadFactoryWindowLayout(const char* name);
/// The layout kept from the last session, null outside the settings' lifetime; `loaded` tells whether it was read.
TWindowLayoutConfig* LastGeneralWindowLayout(bool* loaded = nullptr);

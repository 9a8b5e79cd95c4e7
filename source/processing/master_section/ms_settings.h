#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <vector>

/// The master section's options that no preset carries: the window's, the plug-in windows' and the remembered
/// choices of the load-preset dialog. One record a process, stored as "MasterSection". Main thread, but for the
/// true-peaks flag, which metering elements read on their threads.
struct TMasterSectionSettings {
    static constexpr int kGeometryEntries = 64;

    qint32 visibleSlots = 3;
    bool lockedFaders = false;
    QList<QByteArray> geometries;
    bool openOptionBoxOnLoad = true;
    bool hidePluginsWithMasterSection = true;
    bool pluginControlsInPluginWindow = true;
    bool replaceEffects = true;
    /// Lasts for this run only.
    bool replaceResampling = true;
    bool insertEffects = false;
    bool replaceMasterLevel = true;
    bool replaceDithering = true;
    bool replacePlaybackProcessing = true;
    /// 0 show all plug-ins, 1 hide all, 2 restore their saved visibility.
    qint32 pluginVisibilityOnLoad = 0;
    bool movePluginsWithMasterSection = false;
    bool restoreLastMasterSection = true;
    bool truePeaks = true;
    /// The tool bar area of plug-in windows' command bars (4 = top).
    qint32 commandBarPosition = 4;
};

class TAutoSetting;

TMasterSectionSettings& MasterSectionSettings();
/// The setting that loads and saves the record.
TAutoSetting& MasterSectionSetting();

/// The audio-connection output buses to which the room-correction patch bay also sends the processed signal.
std::vector<qint64>& MasterSectionExtraBuses();

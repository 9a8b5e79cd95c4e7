#pragma once

/// The switches of the start-up file that the application object reads once, in its constructor, for the areas
/// that consult them. A missing key gives the default; a value that does not convert reads as false or 0.
struct TStartupSwitches {
    bool autoDetectExternalApp = true; ///< "AutoDetectExtApp"
    int sampleRateMethod = 0;          ///< "SampleRateMethod"
    bool noMontageImport = false;      ///< "NoMontageImport"
    bool check64BitPxn3 = true;        ///< "Check64bit_Pxn3"
    bool helperPlugins = false;        ///< "HelperPlugins"; always on for acceptance tests.
    bool noExchange = false;           ///< "NoExchange": no exchange with the sequencer application.
    int pluginReplacementScope = 0;    ///< "PluginReplacementScope"
    int pluginReplacementOpcode = 0;   ///< "PluginReplacementOpcode"
    bool videoThumbnailCache = true;   ///< "VideoThumbnailCache"
    int watchFolderAlwaysDelete = 1;   ///< "WfAlwaysDelete"
    int pluginScan = 0;                ///< "PlugScan"
};

/// Written by the application object's constructor, read afterwards from any thread.
extern TStartupSwitches gStartupSwitches;

#pragma once

#include "base/logging/log.h"

DECLARE_LOG_CATEGORY(LogCategoryAudioStreaming); ///< Devices, playback streaming and audio connections.
DECLARE_LOG_CATEGORY(LogCategoryAudioConnections);
DECLARE_LOG_CATEGORY(LogCategorySampleRate); ///< Changes of the device's sample rate.
DECLARE_LOG_CATEGORY(LogCategoryRendering);  ///< The montage streaming engine.
DECLARE_LOG_CATEGORY(LogCategoryPxn);        ///< Plug-in hosting.
DECLARE_LOG_CATEGORY(LogCategoryPluginScanning);
DECLARE_LOG_CATEGORY(LogCategoryPluginUi);
DECLARE_LOG_CATEGORY(LogCategoryMidi);
DECLARE_LOG_CATEGORY(LogCategoryCd);          ///< Disc writing and CD import.
DECLARE_LOG_CATEGORY(LogCategoryWatchFolder); ///< Also the task-list engine.
DECLARE_LOG_CATEGORY(LogCategoryAudioFileFormat);
DECLARE_LOG_CATEGORY(LogCategoryExchange);    ///< With the companion applications.
DECLARE_LOG_CATEGORY(LogCategoryBrixSharing); ///< Sharing the audio driver with a companion application.
DECLARE_LOG_CATEGORY(LogCategoryAudioQueue);
DECLARE_LOG_CATEGORY(LogCategoryAudioEngine);
DECLARE_LOG_CATEGORY(LogCategoryRecording);
DECLARE_LOG_CATEGORY(LogCategoryRiff);
DECLARE_LOG_CATEGORY(LogCategoryAudioStreamingTiming);
DECLARE_LOG_CATEGORY(LogCategoryAudioStreamingState);
DECLARE_LOG_CATEGORY(LogCategoryAudioCounters);
DECLARE_LOG_CATEGORY(LogCategoryVideoAudioReplacement);

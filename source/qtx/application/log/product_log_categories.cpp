/*
 * Gives each log category of the product its single definition, matching the declarations in the
 * header. Code refers to a category by the first argument, while rule texts name it by the dotted
 * string, so after a change of that string, rules written for the old name no longer match. The
 * third argument sorts the category as Standard or Developer.
 */
#include "qtx/application/log/product_log_categories.h"

DEFINE_LOG_CATEGORY(LogCategoryAudioStreaming, "Log.AudioStreaming", Standard);
DEFINE_LOG_CATEGORY(LogCategoryAudioConnections, "Log.AudioConnections", Standard);
DEFINE_LOG_CATEGORY(LogCategorySampleRate, "Log.SampleRate", Standard);
DEFINE_LOG_CATEGORY(LogCategoryRendering, "Log.Rendering", Standard);
DEFINE_LOG_CATEGORY(LogCategoryPxn, "Log.Pxn", Standard);
DEFINE_LOG_CATEGORY(LogCategoryPluginScanning, "Log.PluginScanning", Standard);
DEFINE_LOG_CATEGORY(LogCategoryPluginUi, "Log.PluginUi", Standard);
DEFINE_LOG_CATEGORY(LogCategoryMidi, "Log.Midi", Standard);
DEFINE_LOG_CATEGORY(LogCategoryCd, "Log.Cd", Standard);
DEFINE_LOG_CATEGORY(LogCategoryWatchFolder, "Log.WatchFolder", Standard);
DEFINE_LOG_CATEGORY(LogCategoryAudioFileFormat, "Log.AudioFileFormat", Standard);
DEFINE_LOG_CATEGORY(LogCategoryExchange, "Log.Exchange", Standard);
DEFINE_LOG_CATEGORY(LogCategoryBrixSharing, "Log.BrixSharing", Standard);
DEFINE_LOG_CATEGORY(LogCategoryAudioQueue, "Log.AudioQueue", Standard);
DEFINE_LOG_CATEGORY(LogCategoryAudioEngine, "Log.AudioEngine", Standard);
DEFINE_LOG_CATEGORY(LogCategoryRecording, "Log.Recording", Standard);
DEFINE_LOG_CATEGORY(LogCategoryRiff, "Log.Riff", Standard);
// Developer sets this category and the next two apart; the last one in the list is Standard again.
DEFINE_LOG_CATEGORY(LogCategoryAudioStreamingTiming, "Log.AudioStreamingTiming", Developer);
DEFINE_LOG_CATEGORY(LogCategoryAudioStreamingState, "Log.AudioStreamingState", Developer);
DEFINE_LOG_CATEGORY(LogCategoryAudioCounters, "Log.AudioCounters", Developer);
DEFINE_LOG_CATEGORY(LogCategoryVideoAudioReplacement, "Log.VideoAudioReplacement", Standard);

/*
 * Answers the command system from constant tables and switches, looked up by context number, group
 * number or command key. Document contexts take their title and icon from the document factory of
 * their kind, while the availability of audio contexts depends on whether a wave view is active.
 * The group methods share one table through FindGroup, so a group's key, caption and area stay
 * together in one row. For commands with an argument, the key is split into its base and its
 * argument: the base selects the rule and the argument selects the text.
 */
#include "app/sonarix_action_informer.h"

#include "plugins/builtin/pi_playback_speed_config.h"
#include "plugins/registry/pi_plugin_table.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_keys.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "wave/document/wave_notification_center.h"

#include <QCoreApplication>
#include <QIcon>

namespace {

// The low byte tells variants of one family apart, and IsContextAvailable masks it off. A context
// that needs its own availability rule therefore needs its own multiple of 0x100.
enum : int {
    kScripts = 0x10000,
    kAudioFiles = 0x10100,
    kAudioFilesVariant = 0x10101,
    kSpectrumEditing = 0x10102,
    kMontages = 0x10200,
    kAudioObjects = 0x10300,
    kPodcasts = 0x10400,
    kMasterSection = 0x10500,
    kBatch = 0x10600,
    kDvdAudio = 0x10800,
};

// Caption, disambiguation and context together form the lookup key of the translation, so changing
// one of them loses the translated text unless the catalogues change too. The defaults let most
// rows stop after the area.
struct TGroupRow {
    int group;
    const char* key;
    const char* caption;
    int area;
    const char* disambiguation = "Group of Commands";
    const char* context = "Audio";
};

constexpr int kLeft = Qt::LeftToolBarArea;
constexpr int kTop = Qt::TopToolBarArea;

// Rows are found by number, not by position, so gaps such as 1016 are harmless: a number without a
// row is passed to the base class.
constexpr TGroupRow kGroups[] = {
    {1000, "Meters", "Audio Meters", kTop},
    {1001, "Transport", "Transport", kTop},
    {1002, "WaveEditTools", "Edit Tools Commands", kTop},
    {1003, "WaveProcess", "Audio File Processing", kTop},
    {1004, "WaveHistory", "Audio File History", kTop},
    {1005, "Markers", "Audio Markers", kTop},
    {1006, "RssFeedEpisodes", "Episode Commands", kTop},
    {1007, "PublishRssFeed", "Publish Commands", kTop},
    {1008, "LevelMeter", "Level Meter Window", kLeft},
    {1009, "Spectrometer", "Spectrometer Window", kLeft},
    {1010, "BitMeter", "Bit Meter Window", kLeft},
    {1011, "Spectroscope", "Spectroscope Window", kLeft},
    {1012, "LiveSpectrogram", "Spectrogram Window", kTop},
    {1013, "Phasescope", "Phasescope Window", kLeft},
    {1014, "Oscilloscope", "Oscilloscope Window", kLeft},
    {1015, "Wavescope", "Wavescope Window", kLeft},
    {1017, "MontageEdit", "Edit Commands", kTop},
    {1018, "ClipList", "Clip List Window", kTop},
    {1019, "ClipEdit", "Clip Editing Window", kTop},
    {1020, "MontageAudioQueue", "Audio Montage Effects Window", kTop},
    {1021, "Inspector", "Audio Montage Inspector Window", kTop},
    {1022, "MontageTrack", "Audio Montage Track", kTop, "Audio montage track command bar"},
    {1023, "AudioModes", "Modes", kTop},
    {1024, "MontageCD", "Audio Montage CD/DVD Window", kTop},
    {1025, "MontageHistory", "Audio Montage History", kTop},
    {1026, "MontageGroups", "Audio Montage Groups Window", kTop},
    {1027, "MontageFiles", "Audio Montage Files", kTop},
    {1028, "MontageZoom", "Wave Matching Window", kTop},
    {1029, "MontageVideo", "Video", kTop},
    {1030, "MontageSnapshots", "Audio Montage Snapshots", kTop},
    {1031, "BatchProcess", "Batch Process", kTop},
    {1032, "LoudnessMeter", "Loudness Meter Window", kLeft},
    {1033, "TimeCode", "Timecode Window", kTop},
    {1034, "WatchFolder", "Watch Folder Window", kTop, "Group of Commands", "UI"},
};

// The result points into the constant table and stays valid for the whole run; null tells the
// caller to ask the base class.
const TGroupRow* FindGroup(int group)
{
    for (const TGroupRow& row : kGroups)
        if (row.group == group)
            return &row;
    return nullptr;
}

// Matched by key in GroupTitleAndIcon. A null disambiguation means that the caption is translated
// without one.
struct TCommandGroupRow {
    const char* key;
    const char* caption;
    const char* context;
    const char* icon;
    const char* disambiguation = nullptr;
};

constexpr TCommandGroupRow kCommandGroups[] = {
    {"GroupActSpmPlayback", "Spectrum Playback", "TWave", "speaker"},
    {"GroupActPlaybackScroll", "Playback Scrolling", "Audio", "speaker"},
    {"GroupActMonitoring", "Meter Monitoring", "Audio", "monitor"},
    {"GroupActRipple", "Ripple", "Audio", "ripple_global"},
    {"GroupActAutoGrouping", "Auto Grouping", "Audio", "auto_grouping_all"},
    {"GroupActSpmSelectionMode", "Selection Mode", "Audio", "selection_mode_new"},
    {"GroupCursorTool", "Tools", "UI", "time_selection_tool", "Group of Commands"},
};

/// The document kind whose factory names the context; null for the others.
const char* KindOfContext(int context)
{
    switch (context) {
    case kScripts: return "Script";
    case kAudioFiles:
    case kAudioFilesVariant: return "Wave";
    case kMontages: return "AudioMontage";
    case kPodcasts: return "Podcast";
    case kBatch: return "Batch";
    case kDvdAudio: return "DvdAudio";
    // Spectrum editing, shared audio objects and the master section also end here, since
    // ContextTitle has fixed titles for them.
    default: return nullptr;
    }
}

bool HasCurrentAudioFileView()
{
    return TWaveNotificationCenter::Instance().GetActiveView() != nullptr;
}

/// The method names of the two corrections of the restoration processes, by number.
QString CorrectionName(int method)
{
    if (method == 2409)
        return QCoreApplication::translate("Audio", "Short Resynthesis");
    if (method == 2500)
        return QCoreApplication::translate("Audio", "Inpainting");
    return {};
}

QString CorrectionDescription(int method)
{
    if (method == 2409)
        return QCoreApplication::translate(
            "Audio", "Replace the corrupted samples with audio synthetized from adjacent samples.");
    if (method == 2500)
        return QCoreApplication::translate(
            "Audio", "Replace the corrupted samples with audio reconstructed from adjacent samples.");
    return {};
}

// Strips the argument before comparing, so the two correction commands match whatever method
// number they carry.
bool IsCorrectionKey(const TActionKey& key)
{
    const TActionKey base = ActionKeyWithoutArgument(key);
    return base == "ActApplyAdvancedCorrection" || base == "ActApplySimpleCorrection";
}

} // namespace

bool TSonarixActionInformer::IsContextAvailable(int context)
{
    // Masking lets variants share the answer of their family: 0x10102 & ~0xFF is 0x10100, so
    // spectrum editing is available exactly when audio files are. Contexts without a case are
    // reported as unavailable and do not reach the base class.
    switch (context & ~0xFF) {
    case 0x100:
    case 0x200:
    case 0x300:
    case 0x400: return true;
    case kAudioFiles: return HasCurrentAudioFileView();
    // TODO(montage): the montage context follows the montage notification centre's current view.
    case kAudioObjects: return HasCurrentAudioFileView();
    // TODO(integration): scripts; TODO(publishing): podcasts; TODO(batch): batch processors; TODO(disc): DVD-Audio.
    default: return false;
    }
}

QString TSonarixActionInformer::ContextTitle(int context, QIcon* icon)
{
    if (const char* kind = KindOfContext(context)) {
        TDocManager* manager = TDocManager::GetInstance();
        TDocFactory* factory = manager ? manager->GetFactory(QByteArray(kind)) : nullptr;
        // Without a document manager or a factory for the kind, the title is empty and the
        // caller's icon is left untouched.
        if (!factory)
            return {};
        if (icon)
            *icon = factory->GetIcon(nullptr);
        return factory->displayName;
    }
    // These titles come without an icon; the icon argument is only passed on in the default case.
    switch (context) {
    case kSpectrumEditing: return QCoreApplication::translate("TWave", "Spectrum Editing");
    case kAudioObjects: return QCoreApplication::translate("TWave", "Shared Audio File and Montage");
    case kMasterSection: return QCoreApplication::translate("TWave", "Master Section");
    default: return TActionInformer::ContextTitle(context, icon);
    }
}

QString TSonarixActionInformer::GroupTitleAndIcon(const TActionKey& alternativesGroup, const char** iconName)
{
    for (const TCommandGroupRow& row : kCommandGroups)
        if (alternativesGroup == row.key) {
            // Written only on a match, and optional. The name is a string constant, so the caller
            // must not free it.
            if (iconName)
                *iconName = row.icon;
            return QCoreApplication::translate(row.context, row.caption, row.disambiguation);
        }
    return {};
}

QList<QByteArray> TSonarixActionInformer::ContextDocumentTypes(int context)
{
    // Matches the full number, unlike the masked test in IsContextAvailable, so each variant needs
    // a case of its own here.
    switch (context) {
    case 0x200: return {"Wave", "AudioMontage", "Podcast", "Batch", "DvdAudio", "Script"};
    case kSpectrumEditing:
    case kAudioFiles:
    case kAudioFilesVariant: return {"Wave"};
    case kMontages: return {"AudioMontage"};
    case kAudioObjects:
    case kMasterSection: return {"Wave", "AudioMontage"};
    case kPodcasts: return {"Podcast"};
    case kBatch: return {"Batch"};
    case kDvdAudio: return {"DvdAudio"};
    case kScripts: return {"Script"};
    default: return TActionInformer::ContextDocumentTypes(context);
    }
}

bool TSonarixActionInformer::GroupIdentifier(int group, int index, TActionKey& identifier)
{
    if (const TGroupRow* row = FindGroup(group)) {
        identifier = TActionKey(row->key);
        return true;
    }
    // The base's return value is not used; whether the identifier ends up filled decides the
    // result.
    TActionInformer::GroupIdentifier(group, index, identifier);
    return !identifier.IsEmpty();
}

QString TSonarixActionInformer::GroupName(int group, int index)
{
    if (const TGroupRow* row = FindGroup(group))
        return QCoreApplication::translate(row->context, row->caption, row->disambiguation);
    return TActionInformer::GroupName(group, index);
}

int TSonarixActionInformer::GroupToolBarArea(int group, int index)
{
    if (const TGroupRow* row = FindGroup(group))
        return row->area;
    return TActionInformer::GroupToolBarArea(group, index);
}

int TSonarixActionInformer::GroupBarStyle(int group, int index, const QString&, bool* out)
{
    // The flag is written for the transport group alone, so the caller must set its own starting
    // value. The returned number is simply the group's tool-bar area.
    if (group == 1001 && out)
        *out = true;
    return GroupToolBarArea(group, index);
}

Qt::ShortcutContext TSonarixActionInformer::ShortcutContext(int context)
{
    // An application shortcut works from any active window of the program, a window shortcut only
    // while the window that holds the action is active.
    return context == 0x100 ? Qt::ApplicationShortcut : Qt::WindowShortcut;
}

QString TSonarixActionInformer::ArgumentCommandText(const TActionKey& key, const TAction::TGerm& germ,
                                                    bool argumentInBrackets, QObject* context)
{
    // Tested before the special commands, so a descriptor with this flag wins over them. The text
    // is copied because replace changes the string in place: "Zoom %1" with the argument text "5"
    // gives "Zoom 5".
    if (germ.descriptor && (germ.descriptor->flags & EActionFlag::ArgumentInText))
        return QString(germ.text).replace(QLatin1String("%1"), ActionKeyArgumentText(key));
    const TActionKey base = ActionKeyWithoutArgument(key);
    if (base == "ActMsInsertPlugin") {
        TPluginDescription row;
        // The row is read only when the lookup succeeds; an unknown plug-in shows as "?" after the
        // command's text. Both strings go into a single arg call, so a "%2" inside the first is
        // not taken for a placeholder.
        const bool found = FindPluginDescription(ActionKeyArgumentText(key).toUtf8(), row);
        return QStringLiteral("%1 (%2)").arg(germ.text, found ? row.key.Name() : QStringLiteral("?"));
    }
    // TODO(integration): "ActRunExternalTool" is named after the external tool of its argument.
    if (base == "ActRunExternalTool")
        return {};
    // An argument that is not a number converts to 0, which has no correction name, so the text is
    // then empty.
    if (IsCorrectionKey(key))
        return CorrectionName(ActionKeyArgument(key).toInt());
    return TActionInformer::ArgumentCommandText(key, germ, argumentInBrackets, context);
}

QString TSonarixActionInformer::ArgumentCommandDescription(const TActionKey& key, const TAction::TGerm& germ,
                                                           bool withFallback)
{
    if (IsCorrectionKey(key))
        return CorrectionDescription(ActionKeyArgument(key).toInt());
    return TActionInformer::ArgumentCommandDescription(key, germ, withFallback);
}

QString TSonarixActionInformer::ComputedText(const QString& text, const TAction::TGerm& germ, QObject* context)
{
    const QString key = germ.key.ToQString();
    const int at = key.indexOf(QLatin1String("ActSpeedPreset"));
    if (at < 0)
        return TActionInformer::ComputedText(text, germ, context);
    bool ok = false;
    // 14 is the length of "ActSpeedPreset", so "ActSpeedPreset3" leaves "3". This relies on the
    // name standing at the start of the key.
    const int number = key.mid(14).toInt(&ok);
    // A missing or non-numeric ending clears ok. The range check keeps the index below within the
    // kCount entries.
    if (!ok || number < 1 || number > TAutoSetting_PlaybackSpeed::kCount)
        return {};
    // Keys count from 1 and entries from 0, so preset 3 reads entry 2.
    return TAutoSetting_PlaybackSpeed::Instance().Entry(number - 1).name;
}

void TSonarixActionInformer::ActionCreated(TActionRegistry* registry, TAction* action)
{
    // Keeps the command's check mark in step with the application's What's This mode. The action
    // is the receiver, so Qt drops the connection when the action is destroyed.
    if (action && action->Descriptor() && qstrcmp(action->Descriptor()->key, "ActWhatsThis") == 0)
        if (TGuiApplication* application = TGuiApplication::GetInstance())
            QObject::connect(application, &TGuiApplication::signalWhatsThisActivated, action, &QAction::setChecked);
    // Runs for every action, including the one connected above, so the base's own handling is not
    // lost.
    TActionInformer::ActionCreated(registry, action);
}

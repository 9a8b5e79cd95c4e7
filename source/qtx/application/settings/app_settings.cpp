/*
 * Decides in which folder the program's settings live and hands out the store of that place as the
 * active one. Init opens the stores, reads the chosen location from the start-up file beside the
 * application or else from the user's, and ends in ChooseActiveSettings, which falls back to the
 * user's folder when the choice is not writable. GetFolder and the preset functions answer from
 * members that Init fills, so Init has to come first. SetSettingLocation writes a new choice into
 * the stores that the next Init reads and leaves the active store as it is.
 */
#include "qtx/application/settings/app_settings.h"

#include "base/files/file.h"
#include "qtx/application/application.h"
#include "qtx/application/run_modes.h"
#include "qtx/dialogs/message_boxes.h"

#include <QDir>
#include <QSet>
#include <QSettings>

namespace {

constexpr char kScopeKey[] = "SettingScope";
constexpr char kPathKey[] = "SettingPath";
constexpr char kPresetsFolderName[] = "Presets";

std::unique_ptr<QSettings> OpenStore(const TFileName& file)
{
    const QString path = file.ToQString();
    // Opening a store creates no file by itself, so Init can still ask afterwards whether the file
    // was there.
    return std::make_unique<QSettings>(path, path.endsWith(".plist") ? QSettings::NativeFormat : QSettings::IniFormat);
}

bool FileOfStoreExists(const QSettings& store)
{
    return TFile::Exists(store.fileName());
}

/// Completes the tester name from the start-up file; true when there is one.
bool SettleTesterName(QString& name, const QSettings& source)
{
    if (name.isEmpty())
        name = source.value("AcceptanceTestingId").toString().trimmed();
    name = name.toLower().replace(u' ', u'_');
    return !name.isEmpty();
}

} // namespace

TAppSettings::TAppSettings(QObject* parent) : QObject(parent) {}

TAppSettings::~TAppSettings()
{
    // Without a user interface the explicit sync is skipped; the QSettings destructors still write
    // pending changes.
    if (!RunsWithUserInterface())
        return;
    for (const TLocation* location : {&m_shared, &m_user, &m_application, &m_custom}) {
        if (location->store)
            location->store->sync();
    }
}

void TAppSettings::Init(const QString& displayName, bool* firstRun, int defaultScope, QString* testerName,
                        const QString& startupName)
{
    m_factoryPresetsFolder = GetShippedDataPath("Factory Presets");
    m_application.folder = TFileName::ResolveFromApplicationFolder("Settings");
    m_application.store = OpenStore(TFileName::ResolveFromApplicationFolder(startupName));
    m_user.folder = m_unsuffixedUserFolder = GetVersionSettingsFolder(kUserSettingsFolder, displayName);
    m_user.store = OpenStore(TFileName(m_user.folder, startupName));
    m_shared.folder = GetVersionSettingsFolder(kSharedSettingsFolder, displayName);
    m_shared.store = OpenStore(TFileName(m_shared.folder, startupName));

    const bool besideApplication = FileOfStoreExists(*m_application.store);
    // The caller's value stays untouched when a start-up file lies beside the application and
    // nothing was imported. Otherwise the result is true after an import or when the user has no
    // start-up file yet.
    if (firstRun && (m_flags.startupFileImported || !besideApplication))
        *firstRun = m_flags.startupFileImported || !FileOfStoreExists(*m_user.store);

    const QSettings& source = besideApplication ? *m_application.store : *m_user.store;
    if (testerName && SettleTesterName(*testerName, source)) {
        m_scope = kCustomSettingsFolder;
        // A folder "Name" becomes "NameT", used as both the user's and the custom folder. The
        // user's store was opened above and keeps its file in the unsuffixed folder.
        m_storedCustomPath = m_user.folder = m_user.folder.ToQString() + u'T';
    } else {
        m_scope = ReadScope(source, defaultScope);
        // A file beside the application that says "user" passes the decision on to the user's own
        // file, which may name another place.
        if (m_scope == kUserSettingsFolder)
            m_scope = ReadScope(*m_user.store, defaultScope);
        m_storedCustomPath = source.value(kPathKey).toString();
    }

    // Unknown codes become the user's folder. This also keeps kActiveSettingsFolder out of
    // m_activeCode, where GetFolder would call itself without end.
    if (m_scope != kSharedSettingsFolder && m_scope != kCustomSettingsFolder && m_scope != kApplicationSettingsFolder)
        m_scope = kUserSettingsFolder;
    m_custom.folder = m_storedCustomPath;
    ChooseActiveSettings(startupName);
}

int TAppSettings::ReadScope(const QSettings& source, int defaultScope) const
{
    const int scope = source.value(kScopeKey, defaultScope).toInt();
    const bool belongsToVersion = scope == kUserSettingsFolder || scope == kSharedSettingsFolder;
    // After an import only the two scopes tied to a version's own folder are kept. With a default
    // of 0, a stored 1000 (custom) gives 0, while a stored 1 (shared) stays 1.
    return m_flags.reinitialisedAfterImport && !belongsToVersion ? defaultScope : scope;
}

void TAppSettings::ChooseActiveSettings(const QString& startupName)
{
    m_activeCode = m_scope;
    // The exchange puts the refused code into m_failedCode for the later warning and makes the
    // user's folder active. m_scope keeps the user's choice, so a folder that is only temporarily
    // unwritable is tried again at the next start.
    if (m_activeCode != kUserSettingsFolder && !TFile::CheckFolderWritable(GetFolder(m_activeCode)))
        m_failedCode = std::exchange(m_activeCode, kUserSettingsFolder);

    switch (m_activeCode) {
    case kSharedSettingsFolder: m_active = m_shared.store.get(); break;
    case kApplicationSettingsFolder: m_active = m_application.store.get(); break;
    case kCustomSettingsFolder:
        // The other three stores are opened by Init; this one exists only while the custom
        // location is in use.
        m_custom.store = OpenStore(TFileName(m_custom.folder, startupName));
        m_active = m_custom.store.get();
        break;
    default: m_active = m_user.store.get(); break;
    }
}

TFileName TAppSettings::GetFolder(int code) const
{
    switch (code) {
    case kUserSettingsFolder: return m_user.folder;
    case kSharedSettingsFolder: return m_shared.folder;
    case kCustomSettingsFolder: return m_custom.folder;
    case kApplicationSettingsFolder: return m_application.folder;
    case kActiveSettingsFolder: return GetFolder(m_activeCode);
    case kFactoryPresetsFolder: return m_factoryPresetsFolder;
    case kUnsuffixedUserSettingsFolder: return m_unsuffixedUserFolder;
    default: return {};
    }
}

void TAppSettings::SetSettingLocation(int code, const TFileName& folder)
{
    m_scope = code;
    if (code == kCustomSettingsFolder)
        m_storedCustomPath = folder;

    // The set drops the duplicate when the active store is the user's own. The store beside the
    // application joins only if its file exists, because writing would create that file and the
    // next Init would then prefer it to the user's.
    QSet<QSettings*> stores{m_active, m_user.store.get()};
    if (FileOfStoreExists(*m_application.store))
        stores.insert(m_application.store.get());
    for (QSettings* store : std::as_const(stores)) {
        store->setValue(kScopeKey, code);
        store->setValue(kPathKey, m_storedCustomPath.ToQString());
    }
}

void TAppSettings::WarnIfLocationNotWritable() const
{
    if (!m_failedCode)
        return;

    const auto quoted = [this](int code) { return u'"' + GetFolder(code).ToQString().toHtmlEscaped() + u'"'; };
    // Both paths go into one arg call, so a "%2" inside the first path is not taken for a
    // placeholder.
    ShowInformationMessage(tr("Your chosen setting location is not writable: \n\n%1\n\nThe following path will be used "
                              "instead:\n\n%2\n\nIf you want to change it, open the application preferences.")
                               .arg(quoted(*m_failedCode), quoted(kActiveSettingsFolder)));
}

TFileName TAppSettings::GetUserPresetsFolder() const
{
    return {GetFolder(kActiveSettingsFolder), kPresetsFolderName};
}

TFileName TAppSettings::ResolvePresetFile(const QString& relative, bool* fromFactory) const
{
    const TFileName userFile(GetUserPresetsFolder(), relative);
    const TFileName factoryFile(m_factoryPresetsFolder, kPresetsFolderName, relative);
    // The user's file wins when both exist. When neither does, the result is the user's path and
    // `fromFactory` is set to false.
    const bool useFactory = !TFile::Exists(userFile) && TFile::Exists(factoryFile);
    if (fromFactory)
        *fromFactory = useFactory;
    return useFactory ? factoryFile : userFile;
}

TFileName GetVersionSettingsFolder(int scope, const QString& name)
{
    const QString organization = QCoreApplication::organizationName();
    if (scope == kSharedSettingsFolder)
        return {GetSharedPreferencesFolder(), organization, name};

    // Serves only to learn where the platform keeps the user's settings: a native file
    // "Org/Name.conf" leads to the folder "Org/Name".
    const QSettings native(QSettings::NativeFormat, QSettings::UserScope, organization, name);
    return {TFileName(native.fileName()).GetParent(), name};
}

QString GetSharedPreferencesFolder()
{
    const QString first = qEnvironmentVariable("XDG_CONFIG_DIRS").section(u':', 0, 0);
    // Only the first entry counts: "/opt/xdg:/etc/xdg" gives "/opt/xdg". An unset variable or a
    // relative first entry gives "/etc/xdg".
    return QDir::isAbsolutePath(first) ? QDir::cleanPath(first) : QStringLiteral("/etc/xdg");
}

TFileName GetShippedDataPath(const QString& relative)
{
    return {TFileName::ResolveFromApplicationFolder("share/sonarix"), relative};
}

TFileName ExpandFactoryPresetsMacro(const TFileName& name)
{
    static const QString macro = QStringLiteral("@PathFactoryPresets@");
    QString path = name.ToQString();
    const TApplication* application = TApplication::GetInstance();
    if (!application || !path.contains(macro, Qt::CaseInsensitive))
        return name;

    // Stored names have a separator in front of the macro; one that lacks it is still meant to be absolute.
    if (path.startsWith(macro, Qt::CaseInsensitive))
        path.prepend(u'/');
    const QString folder = application->GetSettings().GetFolder(kFactoryPresetsFolder).ToQString();
    // The folder is inserted without its outer slashes, since the path already has a separator
    // before the macro: "/@PathFactoryPresets@/a" with the folder "/opt/f" becomes "/opt/f/a", not
    // "//opt/f/a".
    return path.replace(macro, folder.split(u'/', Qt::SkipEmptyParts).join(u'/'), Qt::CaseInsensitive);
}

#pragma once

#include "base/file_names/file_name.h"

#include <QObject>

#include <memory>
#include <optional>

class QSettings;

/// The program's folders. The first four are also the places where the user can keep the settings.
enum EAppFolder : int {
    kUserSettingsFolder = 0,
    kSharedSettingsFolder = 1,
    kCustomSettingsFolder = 1000,
    kApplicationSettingsFolder = 1002,
    kActiveSettingsFolder = 1001,
    kFactoryPresetsFolder = 1003,
    kUnsuffixedUserSettingsFolder = 1004, ///< The user's own, even during acceptance tests.
};

inline constexpr char kStartupFileName[] = "Startup.ini";

/// Finds the start-up files, reads from them where the settings live, and opens the start-up file of that place as
/// the active settings. The folders may be read on any thread; everything else belongs to the main thread.
class TAppSettings : public QObject {
    Q_OBJECT

public:
    /// Set before Init.
    struct TFlags {
        bool dpiAware = true;
        bool highDpiPassThrough = true;
        bool startupFileImported = false;
        /// An imported start-up file may name the older version's own folder, which must not be shared with it.
        bool reinitialisedAfterImport = false;
    };

    explicit TAppSettings(QObject* parent = nullptr);
    ~TAppSettings() override;

    const TFlags& GetFlags() const { return m_flags; }
    void SetFlags(const TFlags& flags) { m_flags = flags; }

    /// `firstRun` and `testerName` may be null. An empty tester name is filled from the start-up file; one that is
    /// not empty afterwards moves the settings to a folder for tests.
    void Init(const QString& displayName, bool* firstRun, int defaultScope, QString* testerName,
              const QString& startupName);

    /// By EAppFolder; empty for any other code.
    TFileName GetFolder(int code) const;
    QSettings& GetActiveSettings() const { return *m_active; }
    QSettings& GetUserStartupSettings() const { return *m_user.store; }

    /// The location in use, and the one that is stored for the next start.
    int GetActiveCode() const { return m_activeCode; }
    int GetScope() const { return m_scope; }
    const TFileName& GetStoredCustomPath() const { return m_storedCustomPath; }

    /// Takes effect at the next start. The folder counts for kCustomSettingsFolder only.
    void SetSettingLocation(int code, const TFileName& folder);
    /// Tells the user when the chosen location had to be replaced by the user's own folder.
    void WarnIfLocationNotWritable() const;

    TFileName GetUserPresetsFolder() const;
    /// The user's preset; else the factory's, when only that exists.
    TFileName ResolvePresetFile(const QString& relative, bool* fromFactory = nullptr) const;

private:
    struct TLocation {
        TFileName folder;
        std::unique_ptr<QSettings> store;
    };

    int ReadScope(const QSettings& source, int defaultScope) const;
    void ChooseActiveSettings(const QString& startupName);

    TLocation m_shared;
    TLocation m_user;
    TLocation m_application;
    TLocation m_custom;
    QSettings* m_active = nullptr;
    TFileName m_unsuffixedUserFolder;
    TFileName m_factoryPresetsFolder;
    TFileName m_storedCustomPath;
    int m_activeCode = kUserSettingsFolder;
    int m_scope = kUserSettingsFolder;
    std::optional<int> m_failedCode;
    TFlags m_flags;
};

/// The settings folder of the version with this display name: shared by all users for kSharedSettingsFolder, else the
/// user's own. Needs no application object, only the organisation name.
TFileName GetVersionSettingsFolder(int scope, const QString& name);

/// Where settings for all users are kept.
QString GetSharedPreferencesFolder();

/// A file or folder that is shipped with the program, in the build tree and in an installation alike.
TFileName GetShippedDataPath(const QString& relative);

/// Replaces "@PathFactoryPresets@" by the folder of the factory presets.
TFileName ExpandFactoryPresetsMacro(const TFileName& name);

/*
 * Decides which theme's style files the audio-file views and the montages use, independently of
 * the application theme, and finds those files. Two ids hold the choice; the setting object
 * restores them at start and writes them back, and the getters answer a negative id with the
 * application theme. ResolveThemeFileAtStart may change an id while it looks for a file, whereas
 * ResolveThemeFile leaves it alone. The setters load nothing, so RefreshWaveStyles has to follow a
 * change of the wave style id.
 */
#include "qtx/style/wave/wave_style_theme.h"

#include "base/files/file.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/gui_application.h"
#include "qtx/application/settings/app_settings.h"
#include "qtx/commands/action.h"
#include "qtx/menus/menu.h"
#include "qtx/style/modern/style_properties.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/style/wave/wave_style.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>

namespace {

int gWaveStyleThemeId = -1;
int gMontageStyleThemeId = -1;

/// The product's further factory themes.
constexpr int kFirstProductTheme = 1000;
constexpr int kLastProductTheme = 1002;

bool IsFactoryTheme(int themeId)
{
    // The first range is 0 to 2 and so takes in kFormerLightTheme, whose folder is "Light" too.
    // kCustomTheme (100) and kLegacyTheme (-1) fall outside both ranges.
    return (themeId >= kLightTheme && themeId <= kDarkTheme) ||
           (themeId >= kFirstProductTheme && themeId <= kLastProductTheme);
}

int ApplicationThemeId()
{
    return GetCurrentThemeId();
}

TFileName SettingsFile(const QString& fileName, int themeId)
{
    const TApplication* application = TApplication::GetInstance();
    if (!application)
        return {};
    return TFileName(application->GetSettings().GetFolder(kActiveSettingsFolder), ThemeFilePath(fileName, themeId));
}

bool IsDeveloper()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    return application && application->IsDeveloperUi();
}

TFileName FactoryFile(const QString& fileName, int themeId)
{
    // For a developer the edited copy in the settings folder goes first. Otherwise "AudioFile.dat"
    // in the dark theme gives the resource ":/Preferences/Style/Dark/AudioFile.dat".
    if (IsDeveloper()) {
        const TFileName edited = SettingsFile(fileName, themeId);
        if (TFile::Exists(edited))
            return edited;
    }
    return TFileName(":/" + ThemeFilePath(fileName, themeId));
}

int ReadThemeId(TTaggedInputStream& stream, const char* tag)
{
    // An absent value gives -1, which equals kLegacyTheme. Without a stored choice
    // ResolveThemeFileAtStart therefore looks for an older version's file before it settles on the
    // application theme.
    const int id = stream.ReadInt32(-1, tag);
    return id == kFormerLightTheme ? kLightTheme : id;
}

class TAutoSetting_Theme final : public TAutoSetting {
public:
    TAutoSetting_Theme() : TAutoSetting(200, "Theme") {}

    void ReadFromStream(TTaggedInputStream& stream) override
    {
        gWaveStyleThemeId = ReadThemeId(stream, "waveStyle");
        // The id goes in by reference and is final before the load begins. This matters because
        // the filler entries take their look from it.
        LoadWaveStyleList(ResolveThemeFileAtStart(kWaveStyleFileName, gWaveStyleThemeId));
        gMontageStyleThemeId = ReadThemeId(stream, "montageStyle");
        // Called for its effect on the id and for the copy it may make of an older file; the path
        // is not used.
        ResolveThemeFileAtStart("AudioMontage.dat", gMontageStyleThemeId);
        // TODO(qtx): load the montage colour style from that file.
    }

    void WriteToStream(TTaggedOutputStream& stream) override
    {
        stream.WriteInt32(gWaveStyleThemeId, "waveStyle");
        stream.WriteInt32(gMontageStyleThemeId, "montageStyle");
        // Style changes not saved by now are dropped, so SaveEditableWaveStyles has to run
        // earlier. A later GetWaveStyle loads the list again.
        GetWaveStyleList().clear();
    }
};

TAutoSetting_Theme gThemeSetting;

} // namespace

int GetWaveStyleThemeId()
{
    return gWaveStyleThemeId < 0 ? ApplicationThemeId() : gWaveStyleThemeId;
}

void SetWaveStyleThemeId(int themeId)
{
    gWaveStyleThemeId = themeId == kFormerLightTheme ? kLightTheme : themeId;
}

int GetMontageStyleThemeId()
{
    return gMontageStyleThemeId < 0 ? ApplicationThemeId() : gMontageStyleThemeId;
}

void SetMontageStyleThemeId(int themeId)
{
    gMontageStyleThemeId = themeId == kFormerLightTheme ? kLightTheme : themeId;
}

void FollowApplicationTheme(int previousThemeId)
{
    // The application's new theme must be set before this call. On a change from 2 to 0, a style
    // theme of 2 becomes 0, while one of 100 stays.
    if (gMontageStyleThemeId == previousThemeId)
        gMontageStyleThemeId = ApplicationThemeId();
    // TODO(qtx): reload the montage colour style, refresh the open montages and tell their views.
    if (GetWaveStyleThemeId() == previousThemeId) {
        gWaveStyleThemeId = ApplicationThemeId();
        LoadWaveStyleList(ResolveThemeFile(kWaveStyleFileName, gWaveStyleThemeId));
    }
}

TFileName ResolveThemeFileAtStart(const QString& fileName, int& themeId)
{
    const TFileName custom = SettingsFile(fileName, kCustomTheme);
    const TFileName legacy = SettingsFile(fileName, kLegacyTheme);
    if (themeId == kCustomTheme) {
        if (TFile::Exists(custom))
            return custom;
        // The id stays custom although the older file is read, so an ordinary user's next save
        // goes to the "Custom" folder.
        if (TFile::Exists(legacy))
            return legacy;
        themeId = ApplicationThemeId();
    } else if (themeId == kLegacyTheme) {
        if (TFile::Exists(legacy)) {
            // An older version kept the user's styles there: they become the custom set, used from the next start.
            themeId = kCustomTheme;
            if (!TFile::Exists(custom)) {
                // QFile::copy does not create folders, so the target's folder has to be made
                // first.
                TFileName folder = custom;
                folder.RemoveFileName();
                TFile::CreateFolder(folder, false);
                QFile::copy(legacy.ToQString(), custom.ToQString());
            }
            // The older file itself is returned, so this start does not depend on whether the copy
            // succeeded.
            return legacy;
        }
        themeId = ApplicationThemeId();
    }
    return FactoryFile(fileName, themeId);
}

TFileName ResolveThemeFile(const QString& fileName, int themeId)
{
    // Ids outside the factory themes share the one custom file. Without that file the application
    // theme's is used, but the caller's id still names the old choice.
    if (!IsFactoryTheme(themeId)) {
        const TFileName custom = SettingsFile(fileName, kCustomTheme);
        return TFile::Exists(custom) ? custom : ResolveThemeFile(fileName, ApplicationThemeId());
    }
    return FactoryFile(fileName, themeId);
}

void SetupThemeSelector(QComboBox* comboBox, QToolButton* button,
                        const std::function<void(int themeId, const QString& text)>& reset)
{
    const auto text = [](const char* source) { return QCoreApplication::translate("ThemeSelector", source); };
    // The item data holds the theme id, so look an entry up by its data and not by its row: row 0
    // is id 2.
    comboBox->addItem(text("Dark Theme"), int(kDarkTheme));
    comboBox->addItem(text("Light Theme"), int(kLightTheme));
    comboBox->addItem(text("Sonarix 8 Theme"), kFirstProductTheme);
    comboBox->addItem(text("Custom"), int(kCustomTheme));

    // The button owns the menu and the menu owns its actions, so nothing here needs deleting by
    // hand.
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, button);
    auto* title = new TAction(text("Reset From Factory Theme"), menu);
    title->setSeparator(true);
    menu->addAction(title);
    button->setMenu(menu);
    button->setProperty(kForceNoPopupMenuArrowProperty, true);
    for (const auto& [source, themeId] : {std::pair("Dark Theme", int(kDarkTheme)),
                                          {"Light Theme", int(kLightTheme)},
                                          {"Sonarix 8 Theme", kFirstProductTheme}}) {
        auto* entry = new TAction(text(source), menu);
        // The lambda holds copies of the callback and the label, because it runs after this
        // function has returned. With the menu as context, the connection ends when the menu is
        // destroyed.
        QObject::connect(entry, &QAction::triggered, menu,
                         [reset, themeId, label = entry->text()] { reset(themeId, label); });
        menu->addAction(entry);
    }
}

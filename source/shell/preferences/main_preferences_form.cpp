// The widgets of the general preferences: pages, layouts, ranges and item lists. Their help texts are in
// main_preferences_texts.cpp, the Diagnostics page in main_preferences_diagnostics.cpp.

#include "shell/preferences/main_preferences_dialog.h"

#include "audio/values/fade_shape.h"
#include "audio/widgets/frequency/frequency_spin_box.h"
#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/buttons/hyperlink_control.h"
#include "qtx/controls/edits/file_name_edit_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/style/icons/named_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The lookup context is fixed to "MainPreferencesDialog", so a translation is found only under
// that context and only while the source text and the disambiguation match exactly. Rewording a
// literal therefore drops its translation, and the English source text is shown instead.
QString Tr(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("MainPreferencesDialog", text, disambiguation);
}

// The parent passed here owns the widget and deletes it with itself, so the members that keep the
// pointer must not delete it. The object name is read as Latin-1 and matches the member name at
// each call here; anything that finds widgets by name depends on that, so rename both together.
template <class Widget>
Widget* Make(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Works for widget classes that have setText, such as labels, check boxes, radio buttons and push
// buttons. A group box has a title instead, which is why Group exists beside it.
template <class Widget>
Widget* MakeWithText(QWidget* parent, const char* name, const QString& text)
{
    auto* widget = Make<Widget>(parent, name);
    widget->setText(text);
    return widget;
}

// The group comes back without a layout. The caller installs one by passing the group as the
// layout's parent, and creates the controls as children of the group.
QGroupBox* Group(QWidget* parent, const char* name, const QString& title)
{
    auto* group = Make<QGroupBox>(parent, name);
    group->setTitle(title);
    return group;
}

// A buddy receives the focus when the label's mnemonic key is pressed, so the control has to exist
// before its label. That is why the pages create the field first and the label second, even where
// the label is placed above or to the left. Pass false for right when the label stands above its
// field or should line up with the left edge.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QWidget* buddy, bool right = true)
{
    auto* label = MakeWithText<QLabel>(parent, name, text);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// The limits are set through properties looked up by name at run time. Qt does not reject a
// misspelt name at compile time: it adds a dynamic property and the range stays as it was. Zero
// decimals make the box count in whole units, and the suffix is left alone when no unit is given.
TNumericSpinBox* Spin(QWidget* parent, const char* name, double minimum, double maximum, const QString& unit = {})
{
    auto* box = Make<TNumericSpinBox>(parent, name);
    box->setProperty("min", minimum);
    box->setProperty("max", maximum);
    box->setProperty("NumDecimals", 0);
    if (!unit.isEmpty())
        box->SetSuffix(unit);
    return box;
}

// addTab appends, so a page's index is the number of pages created before it. The page has no
// layout yet; each setup method adds its own.
QWidget* Page(QTabWidget* tabs, const char* name, const QString& title, bool margins)
{
    auto* page = Make<QWidget>(tabs, name);
    tabs->addTab(page, title);
    Q_UNUSED(margins);
    return page;
}

// The number is stored as the item's user data, separate from its position. Read it with
// currentData and select it with findData; then entries can be reordered or inserted without
// changing what a number stands for.
void AddItems(QComboBox* combo, std::initializer_list<std::pair<QString, int>> items)
{
    for (const auto& [text, value] : items)
        combo->addItem(text, value);
}

// Only the left and top margins change. The layout must already be installed on its page, because
// a top-level layout reports the style's default margins and the right and bottom values are
// written back from there.
void SetPageMargins(QLayout* layout)
{
    QMargins margins = layout->contentsMargins();
    margins.setLeft(20);
    margins.setTop(20);
    layout->setContentsMargins(margins);
}

} // namespace

// Builds the widget tree under the dialog and has to run before any member widget is used. It
// creates the tab widget first because the pages attach to it, then the pages, then the help texts
// and the tab order, which need the finished widgets. The page methods set up ranges, item lists
// and layout; stored settings are put into the controls later, for instance by LoadLocationGroup
// and LoadSyncGroup.
void Ui::MainPreferencesDialog::setupUi(QDialog* dialog)
{
    // A name already given by the caller is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("MainPreferencesDialog"));
    dialog->resize(810, 605);
    dialog->setSizeGripEnabled(true);
    dialog->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    dialog->setWindowTitle(Tr("Global preferences"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_tabs = Make<QTabWidget>(dialog, "m_tabs");
    // The tabs sit in row 3 and the buttons in row 4. The rows above are empty and take no height,
    // so widgets can be placed over the tabs without renumbering.
    gridLayout->addWidget(m_tabs, 3, 0);
    m_buttonBox = Make<QDialogButtonBox>(dialog, "m_buttonBox");
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 4, 0);

    // The call order is the tab order: General 0, Display 1, Audio 2, Formats 3, Options 4,
    // External Applications 5. A page added in between moves the later ones up by one, which
    // matters to code that selects a page by a fixed index.
    SetupGeneralPage();
    SetupDisplayPage();
    SetupAudioPage();
    SetupFormatsPage();
    // TODO(disc): the CD Writing page (index 4) with the burn-proof, overflow, maximum size and DDP options, once
    // disc writing keeps them.
    SetupOptionsPage();
    SetupExternalApplicationsPage();
    SetupDiagnosticsPage();
    SetWhatsThisTexts();

    // Needs the pages to be in place, since setCurrentWidget only accepts a widget that is already
    // a page of the tab widget.
    m_tabs->setCurrentWidget(tab_4);
    // Each call puts its second widget directly after its first, so the chain must be written from
    // front to back. Without it the focus would follow creation order and reach the language list
    // before the location buttons; here the language list comes after the folder field.
    QWidget::setTabOrder(m_tabs, m_allUsers);
    QWidget::setTabOrder(m_allUsers, m_currentUser);
    QWidget::setTabOrder(m_currentUser, m_portableSettings);
    QWidget::setTabOrder(m_portableSettings, m_specificFolder);
    QWidget::setTabOrder(m_specificFolder, m_settingFolder);
    QWidget::setTabOrder(m_settingFolder, m_language);
}

// The three groups are stacked in one grid. The location buttons get their codes in
// LoadLocationGroup, and the two synchronisation lists are filled in LoadSyncGroup, so those
// controls are not usable until both have run.
void Ui::MainPreferencesDialog::SetupGeneralPage()
{
    tab = Page(m_tabs, "tab", Tr("General"), true);
    auto* grid = new QGridLayout(tab);
    SetPageMargins(grid);

    m_languageBox = Group(tab, "m_languageBox", Tr("Language"));
    auto* languageLayout = new QVBoxLayout(m_languageBox);
    m_language = Make<QComboBox>(m_languageBox, "m_language");
    // Each entry holds an icon name, an English language name and a number. The name is translated
    // when the list is filled, so it appears in the current interface language. The number is the
    // item data and not the position: French is at index 1 but carries 37. Keep the numbers
    // unique, or findData will stop at the first match.
    const std::pair<const char*, std::pair<const char*, int>> languages[] = {
        {"flag_england 16", {"English", 31}}, {"flag_france 16", {"French", 37}},  {"flag_germany 16", {"German", 42}},
        {"flag_italy 16", {"Italian", 58}},   {"flag_spain 16", {"Spanish", 111}}, {"flag_japan 16", {"Japanese", 59}}};
    for (const auto& [icon, entry] : languages)
        m_language->addItem(GetNamedIcon(QString::fromLatin1(icon)), Tr(entry.first), entry.second);
    languageLayout->addWidget(m_language);
    grid->addWidget(m_languageBox, 0, 0);
    // The expanding spacer takes the spare width of column 1, so the language box stays narrow
    // while the groups below span both columns.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);

    m_prefLocation = Group(tab, "m_prefLocation", Tr("Setting Location"));
    auto* locationColumn = new QVBoxLayout(m_prefLocation);
    auto* locationGrid = new QGridLayout;
    locationGrid->setVerticalSpacing(9);
    // Radio buttons with the same parent exclude each other, so the four choices must all remain
    // direct children of m_prefLocation.
    m_allUsers = MakeWithText<QRadioButton>(m_prefLocation, "m_allUsers", Tr("Common for All Users"));
    m_currentUser = MakeWithText<QRadioButton>(m_prefLocation, "m_currentUser", Tr("Independent for Each User"));
    m_portableSettings = MakeWithText<QRadioButton>(m_prefLocation, "m_portableSettings",
                                                    Tr("Application Folder (Portable Installation)"));
    m_specificFolder = MakeWithText<QRadioButton>(m_prefLocation, "m_specificFolder", Tr("Specific Folder"));
    m_settingFolder = Make<TFolderNameEditBox>(m_prefLocation, "m_settingFolder");
    m_settingFolder->setMinimumWidth(400);
    AddBrowseButton(m_settingFolder);
    locationGrid->addWidget(m_allUsers, 0, 0);
    locationGrid->addWidget(m_currentUser, 1, 0);
    locationGrid->addWidget(m_portableSettings, 2, 0);
    locationGrid->addWidget(m_specificFolder, 3, 0);
    locationGrid->addWidget(m_settingFolder, 4, 0);
    locationColumn->addLayout(locationGrid);
    m_openActiveSettingFolder = Make<THyperLinkControl>(m_prefLocation, "m_openActiveSettingFolder");
    m_openActiveSettingFolder->setText(Tr("Open Setting Folder"));
    locationColumn->addWidget(m_openActiveSettingFolder);
    grid->addWidget(m_prefLocation, 2, 0, 1, 2);

    m_settingSynchro = Group(tab, "m_settingSynchro", Tr("Synchronization Settings"));
    auto* syncGrid = new QGridLayout(m_settingSynchro);
    auto* masterColumn = new QVBoxLayout;
    masterColumn->setSpacing(2);
    m_settingMasterFolder = Make<TFolderNameEditBox>(m_settingSynchro, "m_settingMasterFolder");
    m_settingMasterFolder->setMinimumWidth(400);
    AddBrowseButton(m_settingMasterFolder);
    label_10 = Label(m_settingSynchro, "label_10", Tr("Master Folder"), m_settingMasterFolder, false);
    masterColumn->addWidget(label_10);
    masterColumn->addWidget(m_settingMasterFolder);
    syncGrid->addLayout(masterColumn, 0, 0, 1, 2);
    // Check boxes do not exclude each other by themselves. _SyncAlways and _SyncNextLaunch clear
    // the opposite box, so at most one of these two stays ticked after a click.
    m_syncSettingsAlways =
        MakeWithText<QCheckBox>(m_settingSynchro, "m_syncSettingsAlways", Tr("Synchronize at Every Launch"));
    // Left empty on purpose of the load step: LoadSyncGroup adds the entries together with their
    // mode numbers. Adding entries here as well would show them twice.
    m_syncPreferences = Make<QComboBox>(m_settingSynchro, "m_syncPreferences");
    m_syncSettingsNext =
        MakeWithText<QCheckBox>(m_settingSynchro, "m_syncSettingsNext", Tr("Synchronize at Next Launch"));
    m_syncPresets = Make<QComboBox>(m_settingSynchro, "m_syncPresets");
    syncGrid->addWidget(m_syncSettingsAlways, 1, 0);
    syncGrid->addWidget(m_syncPreferences, 1, 1);
    syncGrid->addWidget(m_syncSettingsNext, 2, 0);
    syncGrid->addWidget(m_syncPresets, 2, 1);
    auto* ignoredColumn = new QVBoxLayout;
    ignoredColumn->setSpacing(1);
    // Kept as a member, unlike a purely decorative caption, because _SyncModeChange enables and
    // disables it together with the field below.
    m_labIgnoredSettingFolders =
        MakeWithText<QLabel>(m_settingSynchro, "m_labIgnoredSettingFolders",
                             Tr("Ignore the following Preset Folders (Separate Them with a Semicolon)"));
    m_ignoredSettingFolders = Make<QLineEdit>(m_settingSynchro, "m_ignoredSettingFolders");
    ignoredColumn->addWidget(m_labIgnoredSettingFolders);
    ignoredColumn->addWidget(m_ignoredSettingFolders);
    syncGrid->addLayout(ignoredColumn, 3, 0, 1, 2);
    m_updateMaster = Make<QToolButton>(m_settingSynchro, "m_updateMaster");
    m_updateMaster->setIcon(QIcon(QStringLiteral(":/icons/arrow_act_up 16.png")));
    m_updateMaster->setText(Tr("Update Master"));
    // A tool button shows only its icon by default, so without this style the text would not be
    // visible.
    m_updateMaster->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_updateMaster->setAutoRaise(true);
    syncGrid->addWidget(m_updateMaster, 4, 0);
    grid->addWidget(m_settingSynchro, 3, 0, 1, 2);
    // The stretch on the empty row below the groups takes the surplus height and keeps them at the
    // top when the dialog grows.
    grid->setRowStretch(4, 1);
}

// The groups share a grid of four columns. Theme takes column 0, Workspace columns 1 and 2, and
// Tool Windows column 3; below them, Miscellaneous Options takes columns 0 and 1 and History
// columns 2 and 3. This lets three boxes stand over two, so a changed span in one row has to be
// matched in the other.
void Ui::MainPreferencesDialog::SetupDisplayPage()
{
    Style = Page(m_tabs, "Style", Tr("Display"), false);
    auto* grid = new QGridLayout(Style);

    m_themeBox = Group(Style, "m_themeBox", Tr("Theme"));
    auto* themeLayout = new QVBoxLayout(m_themeBox);
    m_theme = Make<QComboBox>(m_themeBox, "m_theme");
    // The data values are not consecutive: Dark is at index 1 and carries 2. Select by findData; a
    // stored value of 1 matches no entry and gives index -1, which leaves the list without a
    // selection.
    AddItems(m_theme, {{Tr("Light"), 0}, {Tr("Dark"), 2}});
    themeLayout->addWidget(m_theme);
    themeLayout->addStretch();
    grid->addWidget(m_themeBox, 0, 0);

    m_workspaceOptions = Group(Style, "m_workspaceOptions", Tr("Workspace"));
    auto* workspace = new QVBoxLayout(m_workspaceOptions);
    m_filePathInTitleBar = MakeWithText<QCheckBox>(m_workspaceOptions, "m_filePathInTitleBar",
                                                   Tr("Display Active File Path in Title Bar"));
    m_afterClosingActiveTab = Make<QComboBox>(m_workspaceOptions, "m_afterClosingActiveTab");
    AddItems(m_afterClosingActiveTab, {{Tr("Activate the Previously Active Tab"), 0},
                                       {Tr("Activate the Tab at Its Left"), 1},
                                       {Tr("Activate the Tab at Its Right"), 2}});
    label_8 = Label(m_workspaceOptions, "label_8", Tr("When Closing the Active Tab"), m_afterClosingActiveTab, false);
    workspace->addWidget(m_filePathInTitleBar);
    workspace->addWidget(label_8);
    workspace->addWidget(m_afterClosingActiveTab);
    workspace->addStretch();
    grid->addWidget(m_workspaceOptions, 0, 1, 2, 2);

    m_globalStyle = Group(Style, "m_globalStyle", Tr("Tool Windows"));
    auto* tools = new QGridLayout(m_globalStyle);
    m_showTabOfIsolatedToolWindows = MakeWithText<QCheckBox>(m_globalStyle, "m_showTabOfIsolatedToolWindows",
                                                             Tr("Show Title for Single Tool Windows"));
    m_canAnimateAutoHideWindows =
        MakeWithText<QCheckBox>(m_globalStyle, "m_canAnimateAutoHideWindows", Tr("Animate Slide-Out Windows"));
    // The range of 10 to 90 percent excludes both ends, so neither 0 nor 100 can be entered.
    m_windowTransparency = Spin(m_globalStyle, "m_windowTransparency", 10, 90, QStringLiteral("%"));
    m_styleLabel_3 = Label(m_globalStyle, "m_styleLabel_3", Tr("Window Transparency"), m_windowTransparency);
    tools->addWidget(m_showTabOfIsolatedToolWindows, 0, 0, 1, 2);
    tools->addWidget(m_canAnimateAutoHideWindows, 1, 0, 1, 2);
    tools->addWidget(m_styleLabel_3, 3, 0);
    tools->addWidget(m_windowTransparency, 3, 1);
    tools->setRowStretch(4, 1);
    grid->addWidget(m_globalStyle, 0, 3, 2, 1);

    groupBox_2 = Group(Style, "groupBox_2", Tr("Miscellaneous Options"));
    auto* misc = new QVBoxLayout(groupBox_2);
    m_useStandarOpenDialog =
        MakeWithText<QCheckBox>(groupBox_2, "m_useStandarOpenDialog", Tr("Use the System File Selector to Open Files"));
    m_useSaveDialogForShortcuts = MakeWithText<QCheckBox>(groupBox_2, "m_useSaveDialogForShortcuts",
                                                          Tr("Open Quick File Selector When Saving Files"));
    m_hideUnusedRibbonTabs =
        MakeWithText<QCheckBox>(groupBox_2, "m_hideUnusedRibbonTabs", Tr("Hide Unused Ribbon Tabs"));
    m_undoRedoWithoutSnasphot =
        MakeWithText<QCheckBox>(groupBox_2, "m_undoRedoWithoutSnasphot", Tr("Undo/Redo Does Not Scroll/Zoom Audio"));
    m_startupSplashScreen =
        MakeWithText<QCheckBox>(groupBox_2, "m_startupSplashScreen", Tr("Show $APP_NAME$ Logo on Startup"));
    m_showTips = MakeWithText<QCheckBox>(groupBox_2, "m_showTips", Tr("Show Tooltips"));
    // The order in this list is the order on the page, from top to bottom. A new check box has to
    // be added here too, otherwise it exists as a child of the group without being placed by the
    // layout.
    for (QWidget* row :
         std::initializer_list<QWidget*>{m_useStandarOpenDialog, m_useSaveDialogForShortcuts, m_hideUnusedRibbonTabs,
                                         m_undoRedoWithoutSnasphot, m_startupSplashScreen, m_showTips})
        misc->addWidget(row);
    misc->addStretch();
    grid->addWidget(groupBox_2, 2, 0, 1, 2);

    groupBox_3 = Group(Style, "groupBox_3", Tr("History"));
    auto* history = new QVBoxLayout(groupBox_3);
    // The three history limits share a minimum of 4, so none of the lists can be switched off
    // here. The two menus stop at 40 entries, while the window may hold up to 200.
    m_numLruFiles = Spin(groupBox_3, "m_numLruFiles", 4, 40);
    // The bold tags work because a label detects rich text by itself. They are part of the source
    // text, so a translation has to keep them in valid pairs.
    label_2 =
        Label(groupBox_3, "label_2", Tr("Maximum Number of Items in <b>Recent File</b> Menus"), m_numLruFiles, false);
    m_numLruFilesEx = Spin(groupBox_3, "m_numLruFilesEx", 4, 200);
    m_labNumLruFilesEx = Label(groupBox_3, "m_labNumLruFilesEx",
                               Tr("Maximum Number of Items in <b>Recent Files</b> Window"), m_numLruFilesEx, false);
    m_numRecentFolders = Spin(groupBox_3, "m_numRecentFolders", 4, 40);
    m_labNumRecentFolders =
        Label(groupBox_3, "m_labNumRecentFolders", Tr("Maximum Number of Items in the <b>Recent Folders</b> Menu"),
              m_numRecentFolders, false);
    // The element type is spelled out because the list mixes labels and spin boxes, and a plain
    // braced list of different pointer types has no type that could be deduced. Each label comes
    // directly before its field.
    for (QWidget* row : std::initializer_list<QWidget*>{label_2, m_numLruFiles, m_labNumLruFilesEx, m_numLruFilesEx,
                                                        m_labNumRecentFolders, m_numRecentFolders})
        history->addWidget(row);
    history->addStretch();
    grid->addWidget(groupBox_3, 2, 2, 1, 2);
    grid->setRowStretch(3, 1);
}

// Resampling quality and default fade share a nested column in row 0, and the precision group
// follows in row 1. The stretches on row 2 and column 1 take the remaining space, so the groups
// keep their size in the top left corner.
void Ui::MainPreferencesDialog::SetupAudioPage()
{
    tab_5 = Page(m_tabs, "tab_5", Tr("Audio"), false);
    auto* grid = new QGridLayout(tab_5);
    auto* column = new QVBoxLayout;

    m_sampleRateQualityGroupBox = Group(tab_5, "m_sampleRateQualityGroupBox", Tr("Resample Conversion Quality"));
    auto* quality = new QVBoxLayout(m_sampleRateQualityGroupBox);
    m_sampleRateQuality = Make<QComboBox>(m_sampleRateQualityGroupBox, "m_sampleRateQuality");
    // The quality names are looked up in the "Audio" context with this disambiguation, not through
    // Tr. Context, text and disambiguation together form the key, so changing one of them loses
    // the translations.
    const char* const processQuality = "Audio Process Quality";
    const auto audio = [processQuality](const char* text) {
        return QCoreApplication::translate("Audio", text, processQuality);
    };
    AddItems(m_sampleRateQuality,
             {{audio("Standard"), 0}, {audio("High"), 1}, {audio("Very High"), 2}, {audio("Best"), 3}});
    quality->addWidget(m_sampleRateQuality);
    column->addWidget(m_sampleRateQualityGroupBox);

    m_defFade = Group(tab_5, "m_defFade", Tr("Default Fade/Crossfade"));
    auto* fade = new QHBoxLayout(m_defFade);
    m_defFadeTime = Make<TTimeSpinBox>(m_defFade, "m_defFadeTime");
    m_defFadeTime->SetPredefinedFormat(TTimeSpinBox::k_clock_ms);
    // The limits are in milliseconds and run from 1 to 500, so a fade of zero length cannot be
    // entered. The default of 10 lies inside the range and has to stay there if the limits change.
    m_defFadeTime->SetMinMilliseconds(1);
    m_defFadeTime->SetMaxMilliseconds(500);
    m_defFadeTime->SetDefaultMilliseconds(10);
    m_defFadeshape = Make<QComboBox>(m_defFade, "m_defFadeshape");
    m_defFadeshape->setIconSize(QSize(24, 24));
    FillCrossfadeShapeCombo(m_defFadeshape);
    fade->addWidget(m_defFadeTime);
    fade->addWidget(m_defFadeshape);
    fade->addStretch();
    column->addWidget(m_defFade);
    grid->addLayout(column, 0, 0);

    m_pluginProcessingResolutionBox = Group(tab_5, "m_pluginProcessingResolutionBox", Tr("Processing Precision"));
    auto* precision = new QGridLayout(m_pluginProcessingResolutionBox);
    m_pluginProcessingResolution = Make<QComboBox>(m_pluginProcessingResolutionBox, "m_pluginProcessingResolution");
    // The item data is the bit count itself, so 64 bit float carries 64.
    AddItems(m_pluginProcessingResolution, {{Tr("32 bit float"), 32}, {Tr("64 bit float"), 64}});
    label =
        Label(m_pluginProcessingResolutionBox, "label", Tr("Plug-in Processing"), m_pluginProcessingResolution, false);
    m_tempFileResolution = Make<QComboBox>(m_pluginProcessingResolutionBox, "m_tempFileResolution");
    // These entries have the same texts as the list above but negative data, -32 and -64. The two
    // lists are not interchangeable: looking up 32 here finds nothing and gives index -1.
    AddItems(m_tempFileResolution, {{Tr("32 bit float"), -32}, {Tr("64 bit float"), -64}});
    label_15 = Label(m_pluginProcessingResolutionBox, "label_15", Tr("Temporary Files"), m_tempFileResolution, false);
    precision->addWidget(label, 0, 0);
    precision->addWidget(m_pluginProcessingResolution, 0, 1);
    precision->addWidget(label_15, 1, 0);
    precision->addWidget(m_tempFileResolution, 1, 1);
    grid->addWidget(m_pluginProcessingResolutionBox, 1, 0);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}

// Builds a single column in which the level and pitch fields, the MIDI group and the CSV group are
// stacked. The inner grids stretch their empty third column, which keeps the fields next to their
// labels instead of at the far edge.
void Ui::MainPreferencesDialog::SetupFormatsPage()
{
    tab_2 = Page(m_tabs, "tab_2", Tr("Formats"), true);
    auto* column = new QVBoxLayout(tab_2);
    SetPageMargins(column);

    m_aes17 = MakeWithText<QCheckBox>(tab_2, "m_aes17", Tr("Use AES17 Standard for RMS Values"));
    column->addWidget(m_aes17);

    auto* values = new QGridLayout;
    m_loudnessRef = Make<TAudioLevelSpinBox>(tab_2, "m_loudnessRef");
    // The reference can be set between -30.0 and -6.0 in tenths, for example -23.5. The limits are
    // negative, so the minimum is the value with the larger magnitude.
    m_loudnessRef->setProperty("min", -30.0);
    m_loudnessRef->setProperty("max", -6.0);
    m_loudnessRef->setProperty("NumDecimals", 1);
    m_loudnessRef->SetSuffix(QStringLiteral("LUFS"));
    m_labLoudnessRef = Label(tab_2, "m_labLoudnessRef", Tr("Loudness Analysis Reference"), nullptr);
    m_freqA3 = Make<TFrequencySpinBox>(tab_2, "m_freqA3");
    // The range is one octave either side of 440 Hz: 440 / 2 = 220 and 440 * 2 = 880. A3 is the
    // 440 Hz note when middle C is called C3, which is the first choice in the key offset list
    // below.
    m_freqA3->setProperty("min", 220.0);
    m_freqA3->setProperty("max", 880.0);
    m_freqA3->setProperty("NumDecimals", 2);
    m_labPitchA3 = Label(tab_2, "m_labPitchA3", Tr("Pitch of A3 (Used in Frequency to Note Conversions)"), m_freqA3);
    values->addWidget(m_labLoudnessRef, 0, 0);
    values->addWidget(m_loudnessRef, 0, 1);
    values->addWidget(m_labPitchA3, 1, 0);
    values->addWidget(m_freqA3, 1, 1);
    values->setColumnStretch(2, 1);
    column->addLayout(values);

    m_midiNoteFormat = Group(tab_2, "m_midiNoteFormat", Tr("MIDI Note Display"));
    auto* midi = new QGridLayout(m_midiNoteFormat);
    m_midiNoteNumStyle = Make<QComboBox>(m_midiNoteFormat, "m_midiNoteNumStyle");
    AddItems(m_midiNoteNumStyle, {{Tr("0-127"), 0}, {Tr("000-127"), 1}});
    label_6 = Label(m_midiNoteFormat, "label_6", Tr("Numeric Style"), m_midiNoteNumStyle);
    m_midiNoteKeyOffset = Make<QComboBox>(m_midiNoteFormat, "m_midiNoteKeyOffset");
    // The data is the octave number of middle C minus one, so C3 carries 2. The ranges in the
    // texts follow from the note numbers: note 60 is five octaves above note 0, so with C3 the
    // lowest note is C-2, and note 127 is ten octaves and seven semitones above it, which gives
    // G8. A further entry has to keep text, range and data in step.
    AddItems(m_midiNoteKeyOffset,
             {{Tr("C3 (Range: C-2 / G8)"), 2}, {Tr("C4 (Range: C-1 / G9)"), 3}, {Tr("C5 (Range: C0 / G10)"), 4}});
    label_5 = Label(m_midiNoteFormat, "label_5", Tr("Middle C (Note #60)"), m_midiNoteKeyOffset);
    m_midiNoteDisplay = Make<QComboBox>(m_midiNoteFormat, "m_midiNoteDisplay");
    // The tab character separates the name from its sample within one text, so a translation has
    // to contain it too. The samples are fixed and call note 60 C4, whatever is chosen for middle
    // C.
    AddItems(m_midiNoteDisplay, {{Tr("Key\teg. C4"), 0},
                                 {Tr("Number\teg. 60"), 1},
                                 {Tr("Key + Number\teg. C4 (60)"), 2},
                                 {Tr("Number + Key\teg. 60 (C4)"), 3}});
    label_7 = Label(m_midiNoteFormat, "label_7", Tr("Display"), m_midiNoteDisplay);
    midi->addWidget(label_6, 0, 0);
    midi->addWidget(m_midiNoteNumStyle, 0, 1);
    midi->addWidget(label_5, 1, 0);
    midi->addWidget(m_midiNoteKeyOffset, 1, 1);
    midi->addWidget(label_7, 2, 0);
    midi->addWidget(m_midiNoteDisplay, 2, 1);
    midi->setColumnStretch(2, 1);
    column->addWidget(m_midiNoteFormat);

    m_windowsCharCompatibility =
        MakeWithText<QCheckBox>(tab_2, "m_windowsCharCompatibility", Tr("Create Windows-Compatible File Names"));
    column->addWidget(m_windowsCharCompatibility);

    m_csv = Group(tab_2, "m_csv", Tr("CSV Delimiter"));
    auto* csv = new QHBoxLayout(m_csv);
    m_csvDelimiter = Make<QComboBox>(m_csv, "m_csvDelimiter");
    m_csvDelimiter->setMinimumWidth(60);
    // The data is the delimiter's character code stored as an int: 59 for the semicolon, 44 for
    // the comma and 9 for the tab. Convert it back to a character when reading it. Only the tab
    // needs a translated name, as the other two show themselves.
    AddItems(m_csvDelimiter, {{QStringLiteral(";"), ';'}, {QStringLiteral(","), ','}, {Tr("Tab"), '\t'}});
    csv->addWidget(m_csvDelimiter);
    csv->addStretch();
    column->addWidget(m_csv);
    column->addStretch();
}

// The groups are stacked from row 1 down. The stretches on row 5 and column 1 take the free space,
// so the groups keep their natural width and stay at the top.
void Ui::MainPreferencesDialog::SetupOptionsPage()
{
    tab_3 = Page(m_tabs, "tab_3", Tr("Options"), true);
    auto* grid = new QGridLayout(tab_3);
    SetPageMargins(grid);

    m_autoTaskMonitor =
        MakeWithText<QCheckBox>(tab_3, "m_autoTaskMonitor", Tr("Make Tasks Monitor Visible When Task Starts"));
    grid->addWidget(m_autoTaskMonitor, 1, 0);

    m_alarm = Group(tab_3, "m_alarm", Tr("Play a Sound When a Long Task Completes"));
    // The check box in the group's title is the on/off switch for the alarm. Qt disables the
    // children while it is cleared, so the fields need no enabling code of their own.
    m_alarm->setCheckable(true);
    auto* alarm = new QGridLayout(m_alarm);
    m_alarmTime = Make<TTimeSpinBox>(m_alarm, "m_alarmTime");
    m_alarmTime->SetPredefinedFormat(TTimeSpinBox::k_clock_sec);
    // The limits are in milliseconds: 4000 is 4 seconds and 7200000 is 2 hours. They are set by
    // property name and as doubles, so a misspelt name would leave the range unchanged without an
    // error.
    m_alarmTime->setProperty("minMilliseconds", 4000.0);
    m_alarmTime->setProperty("maxMilliseconds", 7200000.0);
    label_9 = Label(m_alarm, "label_9", Tr("Minimum Duration"), m_alarmTime);
    m_alarmSound = Make<TFileNameEditBox>(m_alarm, "m_alarmSound");
    // The hint is joined from two separately translated parts with a space between them, so their
    // order is the same in every language.
    m_alarmSound->GetLineEdit()->setPlaceholderText(Tr("Path and Name of Audio File") + u' ' +
                                                    Tr("(.wav/.aiff format)"));
    m_alarmForBlockingTasksOnly =
        MakeWithText<QCheckBox>(m_alarm, "m_alarmForBlockingTasksOnly", Tr("Only Play the Sound for Blocking Tasks"));
    alarm->addWidget(label_9, 0, 0);
    alarm->addWidget(m_alarmTime, 0, 1);
    alarm->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    alarm->addWidget(m_alarmSound, 1, 0, 1, 2);
    alarm->addWidget(m_alarmForBlockingTasksOnly, 2, 0, 1, 2);
    grid->addWidget(m_alarm, 2, 0);

    m_zoomStepGroup = Group(tab_3, "m_zoomStepGroup", Tr("Interval for Zoom Key Command"));
    auto* zoom = new QHBoxLayout(m_zoomStepGroup);
    // The interval starts at 1, so a step of zero cannot be chosen.
    m_zoomStep = Spin(m_zoomStepGroup, "m_zoomStep", 1, 20);
    zoom->addWidget(m_zoomStep);
    zoom->addStretch();
    grid->addWidget(m_zoomStepGroup, 3, 0);

    m_resetDefaults = MakeWithText<QPushButton>(tab_3, "m_resetDefaults", Tr("Reset Default Answers"));
    m_resetDefaults->setIcon(QIcon(QStringLiteral(":/icons/reset 16.png")));
    // The button gets a row of its own with a stretch behind it; placed directly in the grid, it
    // could be widened to the full column.
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(m_resetDefaults);
    resetRow->addStretch();
    grid->addLayout(resetRow, 4, 0);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
}

// Puts the editor paths and the alternative file browser in two groups, one above the other. The
// browser group is checkable, so its title switches the feature and Qt disables the path and
// command line while it is off.
void Ui::MainPreferencesDialog::SetupExternalApplicationsPage()
{
    tab_6 = Page(m_tabs, "tab_6", Tr("External Applications"), false);
    auto* column = new QVBoxLayout(tab_6);

    m_externalEditorGroupBox = Group(tab_6, "m_externalEditorGroupBox", Tr("External Editors"));
    auto* editors = new QGridLayout(m_externalEditorGroupBox);
    // The array holds the addresses of the member pointers, so the loop can assign the members
    // themselves. The position in the array decides both the row and the number in the object
    // name; a sixth editor needs only a member and an entry here.
    TFileNameEditBox** boxes[] = {&m_externalEditor1, &m_externalEditor2, &m_externalEditor3, &m_externalEditor4,
                                  &m_externalEditor5};
    int row = 0;
    // Make takes a literal name, so the boxes are created directly and get a name built from the
    // row. Rows count from 0 and names from 1: row 0 becomes m_externalEditor1.
    for (TFileNameEditBox** box : boxes) {
        *box = new TFileNameEditBox(m_externalEditorGroupBox);
        (*box)->setObjectName(QStringLiteral("m_externalEditor%1").arg(row + 1));
        // The row is advanced here, after the name has used it. Moving this above the naming would
        // shift the numbers by one.
        editors->addWidget(*box, row++, 0);
    }
    column->addWidget(m_externalEditorGroupBox);

    m_useAltFileBrowser = Group(tab_6, "m_useAltFileBrowser", Tr("Alternative External File Browser"));
    m_useAltFileBrowser->setCheckable(true);
    auto* browser = new QGridLayout(m_useAltFileBrowser);
    m_altFileBrowser = Make<TFileNameEditBox>(m_useAltFileBrowser, "m_altFileBrowser");
    label_11 = MakeWithText<QLabel>(m_useAltFileBrowser, "label_11", Tr("Command Line"));
    m_altFileBrowserCmdLine = Make<QLineEdit>(m_useAltFileBrowser, "m_altFileBrowserCmdLine");
    browser->addWidget(m_altFileBrowser, 0, 0, 1, 2);
    browser->addWidget(label_11, 1, 0);
    browser->addWidget(m_altFileBrowserCmdLine, 1, 1);
    column->addWidget(m_useAltFileBrowser);
    column->addStretch();
}

/*
 * Offers the ways to create a document: choosing a kind in the navigator runs ShowKind, which
 * lists that kind's sub-entries, and choosing one of those runs SubEntryChosen, which brings up
 * one page of the stack. The pages are a template list, an editor for an empty audio file and a
 * list of commands. The template helper always has to match the checked kind, so the template
 * slots call EnsureTemplateHelper before using it. The last audio format and the last sub-entry
 * per kind live in static storage, which the settings functions read and write and the page
 * updates.
 */
#include "shell/backstage/backstage_new_page.h"

#include "shell/backstage/backstage_entry_map.h"

#include "base/files/file.h"
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "qtx/application/gui/gui_parts.h"
#include "qtx/application/gui_application.h"
#include "qtx/backstage/backstage_view.h"
#include "qtx/commands/action.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/buttons/caption.h"
#include "qtx/controls/lists/action_list_box.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/documents/doc_view.h"
#include "qtx/documents/doc_view_placement.h"
#include "qtx/documents/document.h"
#include "qtx/documents/template_helper.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_entries.h"
#include "qtx/project/project.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/deferred/single_shot_timer.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

/// The template list of the kind whose entry is checked.
class TNewPageTemplates : public TTemplateHelper {
public:
    // The factory is fixed for the life of the helper, so a change of kind needs a new helper;
    // EnsureTemplateHelper sees to that.
    explicit TNewPageTemplates(TDocFactory* factory) { m_factory = factory; }
    TDocFactory* Factory() const { return m_factory; }
};

namespace {

// Indexes into m_stack. They must match the order in which setupUi adds the pages.
enum EStackPage : int { kTemplatePage = 0, kWaveCustomPage = 1, kMenuPage = 2 };

// The last chosen sub-entry of each kind, shared by the settings functions and the page. The
// constructor passes it to the navigator, and hideEvent copies it back. Being a local static, it
// is created on first use, whichever side comes first.
QMap<QByteArray, QVariant>& StoredSubEntries()
{
    static QMap<QByteArray, QVariant> entries;
    return entries;
}

// The tags and their order mirror WriteSetting; a tag changed in only one of the two would lose
// the stored value.
void ReadSetting(TTaggedInputStream& stream)
{
    TBackstageNewPage::StoredWavePattern().Read(stream, "Wsp");
    ReadEntryMap(stream, "his", StoredSubEntries());
}

void WriteSetting(TTaggedOutputStream& stream)
{
    TBackstageNewPage::StoredWavePattern().Write(stream, "Wsp");
    // TODO(montage): the properties of the last empty audio montage ("mos").
    WriteEntryMap(stream, "his", StoredSubEntries());
}

// Registers the two functions during static initialisation, so the stored values do not depend on
// the page having been created.
const TAutoSetting gNewPageSetting(200, "zBackstageNew", &ReadSetting, &WriteSetting);

// Ties a navigator tag to its label and document kind. ShowKind, RefreshTemplateList and others
// compare the tag literally, so renaming one means changing those places too. The text is only
// marked for translation in the table; tr() translates it when the entry is added.
struct TKindEntry {
    const char* tag;
    const char* text;
    int kind;
};

// TODO(montage): the audio montage entry ("AudioMontage") with its Custom, From Current File and Templates.
// TODO(batch): the batch processor entry ("Batch") with Create Empty, From Current File and Templates.
constexpr TKindEntry kKindEntries[] = {
    {"Wave", QT_TRANSLATE_NOOP("TBackstageNewPage", "Audio File"), kDocWave},
    {"FileGroup", QT_TRANSLATE_NOOP("TBackstageNewPage", "File Group"), kDocFileGroup},
    {"Project", QT_TRANSLATE_NOOP("TBackstageNewPage", "Project"), kDocProject},
};
// TODO(disc): the command entry "Create DVD-Audio". TODO(publishing): "Create RSS Feed".
// TODO(integration): "Create Script".

const QList<QByteArray> kWaveCopyCommands = {"ActWaveEmptyCopy",        "ActWaveCopyAsIs",     "ActWaveLeftChannelCopy",
                                             "ActWaveRightChannelCopy", "ActWaveCopyToStereo", "ActWaveCopyToMono",
                                             "ActWaveCopyToMonoAlt"};
// The order here is the order of the rows in the list. Keys for which no command can be found or
// created are skipped by ShowCommandList.
const QList<QByteArray> kFileGroupCommands = {"ActNewFileGroupAsActiveFileGroup",  "ActNewFileGroupSingleTabGroup",
                                              "ActNewFileGroupTwoTabGroupsHorz",   "ActNewFileGroupTwoTabGroupsVert",
                                              "ActNewFileGroupThreeTabGroupsHorz", "ActNewFileGroupThreeTabGroupsVert",
                                              "ActNewFileGroupThreeTabGroupsExt"};

// Null if there is no document manager or if it has no factory for the kind; callers treat both as
// a kind that is unavailable.
TDocFactory* FactoryOfKind(int kind)
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? manager->GetFactory(kind) : nullptr;
}

// Finds a main window command, creating and connecting it on first use if a descriptor for the key
// exists. Returns null for an unknown key or without a registry.
TAction* Command(const QByteArray& key)
{
    TActionRegistry* registry = TActionRegistry::MainWindowRegistry();
    if (!registry)
        return nullptr;
    TAction* action = registry->FindAction(key);
    if (!action && FindActionDescriptor(key) && (action = registry->CreateAction(key)))
        registry->ConnectAction(action, key, true);
    return action;
}

// Shared by the audio file page and the command page, so that both Create buttons look alike. The
// constructor widens them later, once their size hints are known.
QPushButton* CreateButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(QIcon(QStringLiteral(":/icons/new 24.png")),
                                   QCoreApplication::translate("Backstage_New", "Create"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumHeight(45);
    button->setIconSize(QSize(32, 32));
    return button;
}

QLabel* FormLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QCoreApplication::translate("Backstage_New", text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox* FormCombo(QWidget* parent, const char* name, const char* whatsThis, int visibleItems)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setWhatsThis(QCoreApplication::translate("Backstage_New", whatsThis));
    combo->setMaxVisibleItems(visibleItems);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

} // namespace

// Builds the navigator area on the left and the stack of three pages on the right. It fixes
// structure and static texts only; lists, captions and combo boxes are filled when a sub-entry is
// chosen.
void Ui::Backstage_New::setupUi(QWidget* page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("Backstage_New"));
    page->resize(637, 591);
    page->setMinimumSize(637, 445);
    auto* grid = new QGridLayout(page);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_menuParentWidget = new QWidget(page);
    m_menuParentWidget->setObjectName(QStringLiteral("m_menuParentWidget"));
    m_menuParentWidget->setMinimumWidth(100);
    auto* menuGrid = new QGridLayout(m_menuParentWidget);
    menuGrid->setObjectName(QStringLiteral("_2"));
    m_menuPlaceHolder = new QWidget(m_menuParentWidget);
    m_menuPlaceHolder->setObjectName(QStringLiteral("m_menuPlaceHolder"));
    menuGrid->addWidget(m_menuPlaceHolder, 0, 0);
    // Aligned to the top, so the menu keeps its natural height instead of being stretched to that
    // of the page.
    grid->addWidget(m_menuParentWidget, 0, 0, Qt::AlignTop);

    auto* global = new QWidget(page);
    global->setObjectName(QStringLiteral("m_globalSubPage"));
    auto* globalLayout = new QHBoxLayout(global);
    globalLayout->setContentsMargins(8, 10, 0, 0);
    m_stack = new QStackedWidget(global);
    m_stack->setObjectName(QStringLiteral("m_stack"));
    globalLayout->addWidget(m_stack, 1);
    grid->addWidget(global, 0, 1);
    // Gives all extra width to the stack, while the menu column keeps its own width.
    grid->setColumnStretch(1, 1);

    // Templates.
    auto* templatePage = new QWidget;
    templatePage->setObjectName(QStringLiteral("m_templatePage"));
    auto* templateLayout = new QVBoxLayout(templatePage);
    templateLayout->setContentsMargins(0, 0, 0, 9);
    templateLayout->setSpacing(6);
    m_templateCaption = new TCaption(templatePage);
    m_templateCaption->setObjectName(QStringLiteral("m_templateCaption"));
    m_templateCaption->setText(QCoreApplication::translate("Backstage_New", "Templates"));
    templateLayout->addWidget(m_templateCaption);
    m_templates = new QListWidget(templatePage);
    m_templates->setObjectName(QStringLiteral("m_templates"));
    m_templates->setFrameShape(QFrame::NoFrame);
    m_templates->setIconSize(QSize(24, 24));
    m_templates->setMovement(QListView::Static);
    m_templates->setFlow(QListView::TopToBottom);
    // With the top-to-bottom flow, wrapping continues the list in a further column when the height
    // is used up, and the Adjust mode lays the items out again when the list is resized.
    m_templates->setWrapping(true);
    m_templates->setResizeMode(QListView::Adjust);
    m_templates->setSpacing(4);
    m_templates->setMinimumWidth(400);
    templateLayout->addWidget(m_templates, 1);
    m_useTemplateName = new QCheckBox(
        QCoreApplication::translate("Backstage_New", "Use Template Name as Default File Name"), templatePage);
    m_useTemplateName->setObjectName(QStringLiteral("m_useTemplateName"));
    m_useTemplateName->setWhatsThis(QCoreApplication::translate(
        "Backstage_New", "If this option is activated, the new document will be assigned the template name. If not, "
                         "the name will be \"Untitled\"."));
    templateLayout->addWidget(m_useTemplateName);
    m_stack->addWidget(templatePage);

    // An empty audio file.
    auto* wavePage = new QWidget;
    wavePage->setObjectName(QStringLiteral("m_waveCreateBlank"));
    auto* waveLayout = new QVBoxLayout(wavePage);
    waveLayout->setSpacing(6);
    waveLayout->setContentsMargins(0, 0, 0, 0);
    m_captionWaveProperties = new TCaption(wavePage);
    m_captionWaveProperties->setObjectName(QStringLiteral("m_captionWaveProperties"));
    m_captionWaveProperties->setText(QCoreApplication::translate("Backstage_New", "Properties"));
    m_captionWaveProperties->setMaximumWidth(560);
    waveLayout->addWidget(m_captionWaveProperties);
    auto* properties = new QWidget(wavePage);
    properties->setObjectName(QStringLiteral("m_audioPropertiesWave"));
    properties->setMinimumWidth(400);
    properties->setMaximumWidth(560);
    auto* form = new QGridLayout(properties);
    form->setObjectName(QStringLiteral("formLayout"));
    form->setContentsMargins(0, 0, 0, 0);
    form->setColumnStretch(0, 2);
    form->setColumnStretch(1, 3);
    m_labModelWave = FormLabel(properties, "m_labModelWave", "Channel Configuration");
    m_mediaModelWaveComboBox =
        FormCombo(properties, "m_mediaModelWaveComboBox", "List of the channel layout categories.", 20);
    m_labChannelLayoutWave = FormLabel(properties, "m_labChannelLayoutWave", "Layout");
    m_channelLayoutWaveComboBox =
        FormCombo(properties, "m_channelLayoutWaveComboBox", "The way the audio channels are arranged.", 80);
    m_labSampleRateWave = FormLabel(properties, "m_labSampleRateWave", "Sample Rate");
    m_sampleRateWaveComboBox =
        FormCombo(properties, "m_sampleRateWaveComboBox", "The number of audio samples per second.", 30);
    m_labBitsWave = FormLabel(properties, "m_labBitsWave", "Bit Depth");
    m_bitsWaveComboBox =
        FormCombo(properties, "m_bitsWaveComboBox", "The accuracy of samples in the audio stream.", 20);
    const std::pair<QLabel*, QComboBox*> rows[] = {{m_labModelWave, m_mediaModelWaveComboBox},
                                                   {m_labChannelLayoutWave, m_channelLayoutWaveComboBox},
                                                   {m_labSampleRateWave, m_sampleRateWaveComboBox},
                                                   {m_labBitsWave, m_bitsWaveComboBox}};
    int row = 0;
    // Label and combo share a row, and row is raised after the combo has been placed. After four
    // pairs it is 4, which is where the Create button goes.
    for (const auto& [label, combo] : rows) {
        // The buddy lets a mnemonic in the label focus the combo. The links have to exist before
        // the constructor calls ShareWhatsThisWithBuddies.
        label->setBuddy(combo);
        form->addWidget(label, row, 0);
        form->addWidget(combo, row++, 1);
    }
    auto* createRow = new QHBoxLayout;
    createRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    createRow->addStretch(1);
    m_customWave = CreateButton(properties, "m_customWave");
    createRow->addWidget(m_customWave);
    form->addLayout(createRow, row, 1);
    waveLayout->addWidget(properties);
    waveLayout->addStretch(1);
    m_stack->addWidget(wavePage);

    // A list of commands.
    auto* menuPage = new QWidget;
    menuPage->setObjectName(QStringLiteral("m_menuPage"));
    auto* menuLayout = new QVBoxLayout(menuPage);
    menuLayout->setSpacing(6);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    m_listCaption = new TCaption(menuPage);
    m_listCaption->setObjectName(QStringLiteral("m_listCaption"));
    m_listCaption->setText(QCoreApplication::translate("Backstage_New", "Label"));
    m_listCaption->setMaximumWidth(560);
    menuLayout->addWidget(m_listCaption);
    m_list = new QListWidget(menuPage);
    m_list->setObjectName(QStringLiteral("m_list"));
    m_list->setMinimumWidth(400);
    m_list->setMaximumWidth(560);
    // Without scroll bars, rows beyond the height of the list could not be reached, so
    // ShowCommandList sets the height to fit all rows.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(1);
    m_list->setWhatsThis(QCoreApplication::translate("Backstage_New", "List of the folders that can be edited."));
    menuLayout->addWidget(m_list);
    auto* listRow = new QHBoxLayout;
    listRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    listRow->addStretch(1);
    m_create = CreateButton(menuPage, "m_create");
    listRow->addWidget(m_create);
    // A layout has no maximum width, so the button row sits in a widget that is limited to 560
    // pixels, in line with the list above. Setting the layout makes this widget the parent of the
    // button.
    auto* listRowHolder = new QWidget(menuPage);
    listRowHolder->setMaximumWidth(560);
    listRowHolder->setLayout(listRow);
    listRow->setContentsMargins(0, 0, 0, 0);
    menuLayout->addWidget(listRowHolder);
    menuLayout->addStretch(1);
    m_stack->addWidget(menuPage);
    m_stack->setCurrentIndex(kTemplatePage);
}

// The format offered for an empty audio file. It starts as kFloatSamplePattern, is replaced by the
// stored setting when that is read, and follows the user's edits. Callers get a reference and
// write through it.
TSamplePattern& TBackstageNewPage::StoredWavePattern()
{
    static TSamplePattern pattern = kFloatSamplePattern;
    return pattern;
}

// Order matters here: the form comes first, then the navigator is installed in the form's
// placeholder, then it receives the remembered sub-entries, and only then the entries that may
// make use of them.
TBackstageNewPage::TBackstageNewPage(QWidget* view) : TBackstagePage(view, true)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    setWindowTitle(tr("New"));
    SetIcon(GetNamedIcon(QStringLiteral("new 16")));
    m_commandList = new TActionListBox(this, m_list, m_create);

    InstallNavigator(&Navigator(), m_menuPlaceHolder, 202);
    Navigator().SetRememberedSubEntries(StoredSubEntries());
    setupNavigatorMenu();

    connect(m_customWave, &QPushButton::clicked, this, &TBackstageNewPage::_NewCustomWave);
    connect(m_templates, &QListWidget::currentItemChanged, this, &TBackstageNewPage::_CurrentTemplateItemChanged);
    // Queued, so that the list has finished handling its mouse event before the slot runs. The
    // slot may refill this same list through _NewTemplate or open a document.
    connect(m_templates, &QListWidget::itemClicked, this, &TBackstageNewPage::_NewFromCurrentTemplate,
            Qt::QueuedConnection);
    connect(m_templates, &QListWidget::itemPressed, this, &TBackstageNewPage::_TemplateItemPressed);
    // Uses clicked, which reports only user actions, so setting the initial state below does not
    // write the option back.
    connect(m_useTemplateName, &QCheckBox::clicked, this, [](bool on) { gUseTemplateName = on; });
    // Adds a fifth to the natural width: a button that needs 100 pixels gets at least 120.
    for (QPushButton* button : {m_customWave, m_create})
        button->setMinimumWidth(int(button->sizeHint().width() * 1.2));
    m_templates->installEventFilter(this);
    m_useTemplateName->setChecked(gUseTemplateName);
    // The model must have its widgets before setupWaveSampleEditor calls setup() on it.
    m_waveModel.SetWidgets(m_mediaModelWaveComboBox, m_channelLayoutWaveComboBox, m_sampleRateWaveComboBox,
                           m_bitsWaveComboBox, m_labModelWave, m_labChannelLayoutWave, m_labSampleRateWave,
                           m_labBitsWave);
}

// Defined here rather than inline because destroying the template helper needs the full definition
// of TNewPageTemplates, which only this place has.
TBackstageNewPage::~TBackstageNewPage() = default;

// Adds one main entry for each kind that the program supports. Choosing an entry calls ShowKind
// with its tag, which replaces the sub-entries.
void TBackstageNewPage::setupNavigatorMenu()
{
    const TGroupSpec mainLook{0, 0, 21, 1};
    for (const TKindEntry& entry : kKindEntries) {
        TDocFactory* factory = FactoryOfKind(entry.kind);
        // A kind without a factory could not create anything, so it gets no entry.
        if (!factory)
            continue;
        Navigator().AddEntry(entry.tag, factory->GetIcon(this), tr(entry.text), mainLook,
                             [this](const QByteArray& tag) { ShowKind(tag); });
    }
    TMenu* menu = Navigator().Menu();
    // The menu may grow but never shrink: with a hint of 180 and a minimum of 200 it stays at 200,
    // and the widget around it gets 216.
    const int width = std::max(menu->sizeHint().width(), menu->minimumWidth());
    menu->setMinimumWidth(width);
    if (QWidget* holder = menu->parentWidget())
        holder->setMinimumWidth(width + 16);
}

// Creates one sub-entry, connects it and appends it to entries. Checkable entries stand for a page
// that stays in view; the others run once, like a command. The id is captured by value, so the
// connection does not depend on the caller's variables.
QAction* TBackstageNewPage::AddSubEntry(QList<QAction*>& entries, int id, const QString& text, bool checkable)
{
    const TGroupSpec look = checkable ? TGroupSpec{0, 0, 41, 1} : TGroupSpec{0, 0, 2, 1};
    QAction* action = Navigator().MakeSubEntry(id, GetNamedIcon(QStringLiteral("nil 16")), text, look, checkable);
    connect(action, &QAction::triggered, this, [this, id] { SubEntryChosen(id); });
    entries.append(action);
    return action;
}

// Replaces the sub-entries with those of the given kind and lets the navigator select one. An
// unknown tag leaves an empty set.
void TBackstageNewPage::ShowKind(const QByteArray& tag)
{
    QList<QAction*> entries;
    if (tag == "Wave") {
        AddSubEntry(entries, kWaveCustom, tr("Custom"), true);
        AddSubEntry(entries, kWaveFromCurrent, tr("From Current File"), true);
        AddSubEntry(entries, kWaveTemplates, tr("Templates"), true);
    } else if (tag == "FileGroup") {
        AddSubEntry(entries, kFileGroupCustom, tr("Custom"), true);
        AddSubEntry(entries, kFileGroupTemplates, tr("Templates"), true);
    } else if (tag == "Project") {
        //: Note: Create Empty Project
        AddSubEntry(entries, kProjectEmpty, tr("Create Empty"), false);
        AddSubEntry(entries, kProjectTemplates, tr("Templates"), true);
    }
    Navigator().SetSubEntries(tag, entries);
    // Only after SetSubEntries does "From Current File" exist, so its enabled state is set here,
    // before a sub-entry is selected. SetDocument ignores its argument, which is why null will do.
    if (tag == "Wave")
        SetDocument(nullptr);
    // The invalid QVariant names no particular sub-entry and leaves the choice to the navigator.
    Navigator().SelectSubEntry(QVariant());
    TMenu* menu = Navigator().Menu();
    // The new sub-entries may be wider than the earlier ones. Taking the larger value keeps the
    // page from jumping when the user switches between kinds.
    menu->setMinimumWidth(std::max(menu->sizeHint().width(), menu->minimumWidth()));
    if (QWidget* holder = menu->parentWidget())
        holder->setMinimumWidth(menu->minimumWidth() + 16);
}

// Shows the page that belongs to a sub-entry, or runs its command. Cases that end in break are
// remembered for the next visit; those that return are not.
void TBackstageNewPage::SubEntryChosen(int id)
{
    switch (id) {
    case kWaveTemplates:
    case kFileGroupTemplates:
    case kProjectTemplates:
        EnsureTemplateHelper();
        RefreshTemplateList();
        m_stack->setCurrentIndex(kTemplatePage);
        m_templates->setFocus(Qt::OtherFocusReason);
        // Selects the current item again, so that the highlight and the keyboard position agree
        // after the list was refilled.
        if (QListWidgetItem* current = m_templates->currentItem())
            m_templates->setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
        break;
    case kWaveCustom: setupWaveSampleEditor(); break;
    case kWaveFromCurrent: ShowCommandList(tr("Create from Current Audio File"), kWaveCopyCommands, false); break;
    case kFileGroupCustom: ShowCommandList(tr("Layout"), kFileGroupCommands, true); break;
    case kProjectEmpty:
        if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
            registry->TriggerAction("ActNewProject1");
        // Leaves without remembering: coming back to the project kind must not lead to creating
        // another project.
        return;
    default: return;
    }
    Navigator().RememberSubEntry(id);
}

// Loads the stored format into the editors and brings up their page. Every later edit is written
// straight to the stored format, so it survives even if no file is created.
void TBackstageNewPage::setupWaveSampleEditor()
{
    m_waveModel.onChanged = [this] { StoredWavePattern() = m_waveModel.Pattern(); };
    TSamplePatternEditorCaps caps;
    caps.context = 0;
    caps.mediaModels = {kMediaModelMono, kMediaModelStereo, kMediaModelSurround, kMediaModelAmbisonics,
                        kMediaModelMultiMono};
    m_waveModel.setup(StoredWavePattern(), caps);
    m_stack->setCurrentIndex(kWaveCustomPage);
    m_customWave->setFocus();
}

// Fills the command page from a list of keys, sizes the list to its rows and shows it. The Create
// button and the list work through m_commandList, which receives the actions.
void TBackstageNewPage::ShowCommandList(const QString& caption, const QList<QByteArray>& keys, bool tintIcons)
{
    m_listCaption->setText(caption);
    m_listCaption->show();
    QList<QAction*> actions;
    for (const QByteArray& key : keys)
        if (TAction* action = Command(key)) {
            // The mnemonics belong to menus.
            QString text = action->text();
            // Removes the mnemonic markers but keeps real ampersands, which menus write doubled.
            // "Left && &Right" first has its pair replaced by a control character, then loses the
            // single marker, and ends as "Left & Right".
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
            action->setText(text);
            actions.append(action);
        }
    // The layout icons are already tinted by the theme's icon colours.
    Q_UNUSED(tintIcons);
    m_commandList->SetActions(actions);
    // The scroll bars are off, so the list shows all its rows.
    int height = 2 * m_list->frameWidth();
    // Spacing lies on both sides of each row. Seven rows of 24 pixels with spacing 1 and a frame
    // of 1 need 2 + 7 * 26 = 184 pixels.
    for (int row = 0; row < m_list->count(); ++row)
        height += m_list->sizeHintForRow(row) + 2 * m_list->spacing();
    m_list->setFixedHeight(height);
    // Deferred to the event loop, so the list takes the focus after the click on the menu has been
    // dealt with and the page below is in front. With m_list as context, the call is dropped if
    // the list is destroyed first.
    QTimer::singleShot(0, m_list, qOverload<>(&QWidget::setFocus));
    m_stack->setCurrentIndex(kMenuPage);
}

// The tag of the checked main entry, or an empty array if none is checked. The cast is needed only
// because Navigator() is not const; nothing is changed.
QByteArray TBackstageNewPage::CheckedTag() const
{
    QAction* checked = const_cast<TBackstageNewPage*>(this)->Navigator().CheckedEntry();
    return checked ? checked->data().toByteArray() : QByteArray();
}

// Goes from the checked tag through the table to the factory. Null if nothing is checked or the
// kind has no factory.
TDocFactory* TBackstageNewPage::CheckedFactory() const
{
    const QByteArray tag = CheckedTag();
    for (const TKindEntry& entry : kKindEntries)
        if (tag == entry.tag)
            return FactoryOfKind(entry.kind);
    return nullptr;
}

// Makes the helper fit the checked kind and tells whether there is one to use. If no factory can
// be determined, an existing helper is kept and still counts as usable.
bool TBackstageNewPage::EnsureTemplateHelper()
{
    TDocFactory* factory = CheckedFactory();
    if (!factory)
        return m_templateHelper != nullptr;
    // Comparing factories avoids building a new helper on each call, which matters because nearly
    // every template slot calls this.
    if (!m_templateHelper || m_templateHelper->Factory() != factory)
        m_templateHelper = std::make_unique<TNewPageTemplates>(factory);
    return true;
}

// Refills the list for the checked kind and adapts the check box. Without a helper the list is
// left as it was.
void TBackstageNewPage::RefreshTemplateList()
{
    if (!EnsureTemplateHelper())
        return;
    m_templateHelper->FillTemplateList(m_templates, true, true);
    const QByteArray tag = CheckedTag();
    // Projects have no such choice: _NewFromCurrentTemplate ignores the check box for them, so it
    // is hidden.
    m_useTemplateName->setVisible(tag != "Project");
    m_useTemplateName->setText(tag == "FileGroup" ? tr("Use Template Name as File Group Name")
                                                  : tr("Use Template Name as Default File Name"));
}

void TBackstageNewPage::_CurrentTemplateItemChanged(QListWidgetItem*, QListWidgetItem*)
{
    EnsureTemplateHelper();
}

// Creates a document from the clicked item. The item's user data is either a template path or one
// of the words "add" and "explore", which mark the two special rows.
void TBackstageNewPage::_NewFromCurrentTemplate(QListWidgetItem* item)
{
    // One click is enough to create a document, so a habitual second click could land in the new
    // window. The deadline lies 1000 ms ahead: a click handled at 5000 sets it to 6000.
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        application->Input().doubleClickSwallowDeadline = GuiClockMs() + 1000;
    if (!EnsureTemplateHelper() || !item)
        return;
    const QVariant data = item->data(Qt::UserRole);
    if (data.toByteArray() == "add") {
        _NewTemplate();
        return;
    }
    if (data.toByteArray() == "explore") {
        _ExploreTemplates();
        return;
    }
    const TFileName file(data.toString());
    // The template may have been deleted since the list was filled, so its existence is checked at
    // the moment of use.
    if (data.toString().isEmpty() || !TFile::Exists(file, EPathKind::File))
        return;
    const bool project = CheckedTag() == "Project";
    // Mode 2 applies only with the option checked and a kind other than project; in every other
    // case it is 1.
    const int nameMode = m_useTemplateName->isChecked() && !project ? 2 : 1;
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return;
    const TRef<TDocument> document = manager->CreateDocument(this, m_templateHelper->Factory(), nameMode, file, false,
                                                             1, TDocViewPlacement::Ordinary());
    // The view is hidden only if a document was created, and not until this slot has returned,
    // since the page running it belongs to that view.
    if (document && View())
        TSingleShotTimer::CallLater(View(), "_Hide", kDelayQueued);
    // TODO(montage): mark a montage made from a template as created from one.
}

// Saves the active document as a template of the checked kind. File groups and projects return
// without doing anything.
void TBackstageNewPage::_NewTemplate()
{
    if (!EnsureTemplateHelper())
        return;
    TDocFactory* factory = m_templateHelper->Factory();
    TDocument* document = nullptr;
    if (CheckedTag() == "FileGroup" || CheckedTag() == "Project") {
        // TODO(qtx): save the active file group, or a pseudo project, as a template.
        return;
    }
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const TDocView* view = application ? application->GetActiveView() : nullptr;
    // The active document qualifies only if it comes from the same factory; otherwise the user is
    // asked to open a file of that kind first.
    if (view && view->GetDocument() && view->GetDocument()->GetFactory() == factory)
        document = view->GetDocument();
    if (!document) {
        const QString text =
            tr("To be able to create a template of type <b>\"%1\"</b>, please first open a file of that type.")
                .arg(factory->displayName);
        PostTempInfoMessage(text, 5000);
        return;
    }
    // The list is refilled only after a successful save, so that the new template appears at once.
    if (document->SaveAsTemplate(this, nullptr))
        RefreshTemplateList();
}

void TBackstageNewPage::_ExploreTemplates()
{
    if (EnsureTemplateHelper())
        m_templateHelper->ExploreTemplates();
}

// Opens a context menu on a right press over a real template, where it can be made the default of
// its kind. Other presses and the two special rows do nothing more here.
void TBackstageNewPage::_TemplateItemPressed(QListWidgetItem* item)
{
    EnsureTemplateHelper();
    if (!item || !m_templateHelper || !(QApplication::mouseButtons() & Qt::RightButton))
        return;
    const QByteArray special = item->data(Qt::UserRole).toByteArray();
    if (special == "add" || special == "explore")
        return;
    TDocFactory* factory = m_templateHelper->Factory();
    // Copied before the menu opens, because the menu runs its own event loop and the item is not
    // needed afterwards.
    const QString name = item->text();
    TMenu menu(TMenuLook::kOrdinaryMenu, this);
    QAction* setDefault = menu.addAction(tr("Set as Default"));
    setDefault->setCheckable(true);
    setDefault->setChecked(name == factory->defaultTemplateName);
    // TODO(qtx): "Define Shortcut..." once templates can be bound to the explicit open-template command.
    QAction* chosen = menu.QMenu::exec(QCursor::pos());
    // A dismissed menu returns null, which also ends here and leaves the default as it was.
    if (chosen != setDefault)
        return;
    // Qt has already toggled the action when exec returns, so this is the new state: checked makes
    // the template the default, unchecked removes the default.
    if (setDefault->isChecked()) {
        factory->defaultTemplateName = name;
        TPreferredAnswer answer;
        answer.kind = kPrefAnswerDontShowMessage;
        answer.key = "DefTemplate";
        ShowInformationMessageOnce(
            answer,
            tr("From now on, the command \"New\" <i>directly</i> creates a document based on the template \"%1\"")
                .arg(name));
    } else {
        factory->defaultTemplateName.clear();
    }
}

// Creates an empty audio file in the edited format and inserts it into the project. The format is
// stored once more first, so that the next visit starts from what was actually used.
void TBackstageNewPage::_NewCustomWave()
{
    StoredWavePattern() = m_waveModel.Pattern();
    TDocFactory* factory = FactoryOfKind(kDocWave);
    if (!factory)
        return;
    // The factory gets a pointer to a local copy, so changes to the shared stored format cannot
    // affect the one in use during creation.
    const TSamplePattern pattern = StoredWavePattern();
    const TRef<TDocument> document = factory->NewDocument(this, &pattern, false, 0);
    if (!document)
        return;
    if (TProject* project = TProject::GetInstance())
        project->InsertDoc(document.get(), 2, TDocViewPlacement::Ordinary(), true);
}

// Hands the name of the new kind to the base page, or an empty key if there is no document
// manager.
void TBackstageNewPage::DocKindChanged(int kind)
{
    TDocManager* manager = TDocManager::GetInstance();
    SetDocKindKey(manager ? manager->GetKindName(kind) : QByteArray());
}

// The argument is ignored: what counts is whether an audio file view is active, as only then is
// there a file to create from.
void TBackstageNewPage::SetDocument(TDocument*)
{
    const bool wave = TWaveNotificationCenter::Instance().GetActiveView() != nullptr;
    Navigator().SetSubEntryEnabled(int(kWaveFromCurrent), wave);
}

// Return clicks the first Create button in view. Only widgets on the current stack page are
// visible, so at most one qualifies, and on the template page neither does.
void TBackstageNewPage::_bp_userHasPressedReturn()
{
    for (QPushButton* button : {m_create, m_customWave})
        if (button->isVisible()) {
            button->click();
            return;
        }
}

void TBackstageNewPage::showEvent(QShowEvent* event)
{
    // Selects the audio file entry only if nothing is checked, so a later visit keeps the kind
    // that was chosen before.
    if (!Navigator().CheckedEntry())
        Navigator().Select("Wave", false);
    TBackstagePage::showEvent(event);
}

void TBackstageNewPage::hideEvent(QHideEvent* event)
{
    // Copies the navigator's memory to the static map, which is where WriteSetting finds it;
    // without this the choices would last only as long as the page.
    StoredSubEntries() = Navigator().RememberedSubEntries();
    RememberSubPage();
    TBackstagePage::hideEvent(event);
}

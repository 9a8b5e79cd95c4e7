/*
 * Turns one selected list entry into the caller's TStartupSetup. Run() constructs the dialog with
 * its fixed controls; the first showEvent() collects the entries, installs the models, builds the
 * button and search rows, and 50 ms later makes the first selection. From then on a selected row
 * goes through ApplySelection(), while a switch of tab, kind or filter text goes through
 * resetSelection(). Both write to the setup at once, so OK has nothing left to copy. The group on
 * show is shared with the item model through CurrentGroupIndex(), and SetupList() has to come
 * before BuildRows(), whose handlers use the models.
 */
#include "shell/startup/startup_dialog.h"

#include "qtx/application/gui_application.h"
#include "qtx/controls/buttons/big_tool_button.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/dialog_properties.h"
#include "qtx/dialogs/form.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/windows/startup_setup.h"
#include "shell/startup/startup_dialog_items.h"
#include "shell/workspace/main_workspace.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace Ui {
struct NewStartupDialog {
    void setupUi(QWidget* form);

    QLabel* m_logo = nullptr;
    QHBoxLayout* m_horz_tabButton_layout = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* listViewPage = nullptr;
    QListView* m_listView = nullptr;
    QCheckBox* m_dontShowMessageAgain = nullptr;
    QToolButton* m_browse = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;

    Q_DECLARE_TR_FUNCTIONS(NewStartupDialog)
};
} // namespace Ui

// Builds the frame with a still empty inner column, then fills that column by hand. Afterwards
// verticalLayout holds the tab row at index 0 and the stacked widget at index 1, positions that
// BuildRows() counts on when it inserts its own rows.
void Ui::NewStartupDialog::setupUi(QWidget* form)
{
    using namespace Form;
    m_horz_tabButton_layout = new QHBoxLayout;
    m_horz_tabButton_layout->setSpacing(4);
    verticalLayout = new QVBoxLayout;
    Build(form, {.name = "NewStartupDialog", .title = tr("Dialog"), .size = {649, 511}, .sizeGrip = true},
          Row{
              Column{
                  Row{
                      Column{
                          CONTROL(m_logo).MinSize(160, 160).Align(Qt::AlignHCenter),
                          Spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      }
                          .Named("verticalLayout_2"),
                      TItem(verticalLayout).Named("verticalLayout").Spacing(0).Grow(),
                  }
                      .Named("horizontalLayout_7")
                      .Grow(),
                  Row{
                      CONTROL(m_dontShowMessageAgain)
                          .Text(tr("Use as Default (Do Not Show This Dialog Again)"))
                          .WhatsThis(tr("Activate this option if you do not want to see this message again. The "
                                        "default behavior can be restored by clicking <b>Reset Default Answers</b> on "
                                        "the Options tab of the global preferences."))
                          .Policy(QSizePolicy::Maximum, QSizePolicy::Fixed),
                      CONTROL(m_browse).Text(tr("Browse...")).MinSize(150),
                      CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Help)
                          .Policy(QSizePolicy::Preferred, QSizePolicy::Fixed),
                  }
                      .Named("horizontalLayout_8"),
              }
                  .Named("verticalLayout_3"),
          }
              .Named("horizontalLayout"));
    m_logo->setMaximumSize(160, 160);
    m_logo->setPixmap(QPixmap(QStringLiteral(":/icons/sonarix_big.png")));
    m_logo->setScaledContents(true);
    m_logo->setAlignment(Qt::AlignCenter);
    m_browse->setIcon(QIcon(QStringLiteral(":/icons/open 24.png")));
    m_browse->setIconSize({24, 24});
    m_browse->setPopupMode(QToolButton::InstantPopup);
    m_browse->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    m_stackedWidget = new QStackedWidget(form);
    m_stackedWidget->setObjectName(QStringLiteral("m_stackedWidget"));
    listViewPage = new QWidget;
    listViewPage->setObjectName(QStringLiteral("listViewPage"));
    auto* pageLayout = new QVBoxLayout(listViewPage);
    pageLayout->setObjectName(QStringLiteral("m_listViewPageLayout"));
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_listView = new QListView(listViewPage);
    m_listView->setObjectName(QStringLiteral("m_listView"));
    m_listView->setAutoFillBackground(true);
    m_listView->setSelectionRectVisible(false);
    pageLayout->addWidget(m_listView);
    m_stackedWidget->addWidget(listViewPage);
    m_stackedWidget->setCurrentIndex(0);
    m_horz_tabButton_layout->setObjectName(QStringLiteral("m_horz_tabButton_layout"));
    verticalLayout->addLayout(m_horz_tabButton_layout);
    verticalLayout->addWidget(m_stackedWidget, 1);
}

namespace StartupDialog {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("TStartupDialog", text);
}

// The table is built on the first call and kept, so its captions stay in the language installed at
// that time. The third value is the button id, which selectGroup() looks up with a group number;
// the two must therefore agree.
const std::vector<TButtonConfig>& GroupButtons()
{
    static const std::vector<TButtonConfig> buttons{
        {Tr("Recent"), QStringLiteral("startup_window_icon_recent 48"), 0, kRecentGroup},
        {Tr("Podcast"), QStringLiteral("startup_window_icon_podcast 48"), 1, kPodcastGroup},
        {Tr("Music"), QStringLiteral("startup_window_icon_music 48"), 2, kMusicGroup},
        {Tr("Templates"), QStringLiteral("startup_window_icon_empty 48"), 3, kTemplateGroup},
    };
    return buttons;
}

// The filter kinds in button order. As a bit mask, -1 has all bits set and so lets any kind
// through. It has to stay first, because BuildRows() checks the button with id 0 at the start.
const std::array<int, 6>& FilterKinds()
{
    static const std::array<int, 6> kinds{-1, kDocProject, kDocAudioMontage, kDocWave, kDocBatch, kDocPodcast};
    return kinds;
}

const QColor kButtonBlue(52, 91, 120);

} // namespace

// Hands over a flat table with three colours per group; slots without a value, such as 2 and 5,
// stay invalid colours. The window colour is taken from the parent, so the button should already
// sit in its layout when this runs. Without a parent its own palette is used.
void ButtonColors(TBigToolButton* button)
{
    std::array<QColor, TBigToolButtonPrivate::kGroups * 3> colours;
    const QColor accent = ThemeAccentColor();
    const QColor window = button->parentWidget() ? button->parentWidget()->palette().color(QPalette::Window)
                                                 : button->palette().color(QPalette::Window);
    if (GetCurrentThemeId() == kLightTheme) {
        for (const int slot : {0, 3, 6, 9, 12})
            colours[size_t(slot)] = kButtonBlue;
        colours[6] = colours[9] = accent;
        colours[1] = window;
        colours[4] = button->palette().color(QPalette::Base);
    } else {
        for (const int slot : {0, 3, 6, 9, 12})
            colours[size_t(slot)] = accent;
        colours[1] = window;
        colours[4] = window.lighter(150);
    }
    colours[7] = kButtonBlue;
    colours[10] = colours[7].lighter(125);
    button->Private().SetColors(colours);
}

} // namespace StartupDialog

using namespace StartupDialog;

// Keeps the state of one dialog and does its work. It writes through setup, the caller's object,
// while initial is a copy that later changes do not touch. The models, added rows and button
// groups are null until the first showEvent().
class TStartupDialogPrivate : public Ui::NewStartupDialog {
public:
    TStartupDialogPrivate(TStartupDialog* dialog, TStartupSetup* setup, TMainWorkspace* workspace)
        : dialog(dialog), setup(setup), initial(*setup), workspace(workspace)
    {
    }

    void setupBrowseControl();
    void UpdateUseAsDefault(const TItemProperties& item);
    void resetSelection();
    void selectGroup(int group);
    void ApplySelection(const QItemSelection& selected);
    void MoveIntoList();
    void SetupList();
    TBigToolButton* createTabButton(const TButtonConfig& config);
    TBigToolButton* createFilterButton(int kind);
    TBigToolButton* MakeButton(const QString& caption, const QString& iconName, int fontPixels, int bottomMargin);
    void BuildRows();
    void MakeInitialSelection();
    QPushButton* OkButton() const { return m_buttonBox->button(QDialogButtonBox::Ok); }

    TStartupDialog* dialog;
    TStartupSetup* setup;
    const TStartupSetup initial;
    TMainWorkspace* workspace;
    TStartupDialogItemModel* itemModel = nullptr;
    TStartupDialogItemFilterModel* filterModel = nullptr;
    QHBoxLayout* filterRow = nullptr;
    QButtonGroup* groupButtons = nullptr;
    QButtonGroup* filterButtons = nullptr;
    TLineEdit* filterEdit = nullptr;
    TItemProperties currentItem = TItemProperties::EmptyFilesItem();
    bool shown = false;
};

// The callback fills the setup itself and accepts the dialog, bypassing the list and the OK
// button. An empty file choice leaves the dialog open, and without a workspace no menu is
// attached.
void TStartupDialogPrivate::setupBrowseControl()
{
    if (!workspace)
        return;
    const auto chosen = [this](const QVector<TFileName>& files, const QByteArray& kindName) {
        setup->opcode = kindName == "Project" ? EStartupOpcode::OpenProject : EStartupOpcode::OpenFiles;
        setup->factoryKey = kindName;
        setup->files.assign(files.begin(), files.end());
        setup->showBackstage = false;
        if (!files.isEmpty())
            dialog->accept();
    };
    m_browse->setMenu(workspace->CreateOpenByKindMenu(m_browse, chosen));
}

// Decides whether the present choice may be repeated at the next start. It reads the opcode from
// the setup, so the item has to be applied first. For example, a recent audio file sets OpenFiles,
// which disables and unticks the box, while the last-files entry sets Ask and enables it.
void TStartupDialogPrivate::UpdateUseAsDefault(const TItemProperties& item)
{
    currentItem = item;
    const EStartupOpcode code = setup->opcode;
    const bool repeatable =
        code == EStartupOpcode::Ask || code == EStartupOpcode::EmptyProject || code == EStartupOpcode::DefaultProject;
    // The placeholder for a missing default project writes EmptyProject, which counts as
    // repeatable, so it has to be excluded by comparing the item.
    const bool enabled = !(item == TItemProperties::NoUserDefaultItem()) && repeatable;
    m_dontShowMessageAgain->setEnabled(enabled);
    if (!enabled)
        m_dontShowMessageAgain->setChecked(false);
}

// Goes back to having no selected row, which means creating an empty window. Clearing a real
// selection emits selectionChanged, which calls ApplySelection() with nothing selected and so
// comes back here once; the nested call finds nothing to clear and the recursion ends.
void TStartupDialogPrivate::resetSelection()
{
    if (m_listView->selectionModel())
        m_listView->selectionModel()->clearSelection();
    OkButton()->setText(TStartupDialog::tr("Create Empty"));
    TItemProperties::EmptyFilesItem().apply(TItemProperties::EmptyFilesItem(), setup);
    UpdateUseAsDefault(TItemProperties::EmptyFilesItem());
}

void TStartupDialogPrivate::selectGroup(int group)
{
    // Also ends a recursion: setChecked() below emits toggled, whose handler calls this method
    // again with the group that is already current.
    if (group == CurrentGroupIndex())
        return;
    if (m_listView->model() == filterModel && filterModel->sourceModel() == itemModel) {
        // The model reads its rows directly from the current group, so a new index replaces them
        // all at once. The reset makes the proxy and the view drop their old indexes, which would
        // otherwise point into the former group.
        itemModel->BeginReset();
        CurrentGroupIndex() = group;
        itemModel->EndReset();
    }
    // A model reset empties the selection without a selectionChanged signal, so the setup and the
    // OK text have to be put back explicitly.
    resetSelection();
    if (QAbstractButton* button = groupButtons->button(group); button && groupButtons->checkedButton() != button)
        button->setChecked(true);
}

// Turns a newly selected row into the setup. The argument holds only what this change added:
// moving from row 2 to row 3 delivers row 3, and a plain deselection delivers nothing and falls
// back to the empty window.
void TStartupDialogPrivate::ApplySelection(const QItemSelection& selected)
{
    // The view works on filtered rows, but the group is indexed by source rows. If the filter
    // hides the first two entries, view row 0 maps to source row 2 and group[2] is applied.
    const QModelIndexList indexes = filterModel->mapSelectionToSource(selected).indexes();
    if (indexes.isEmpty()) {
        resetSelection();
        return;
    }
    const QModelIndex first = indexes.first();
    const TItemGroup& group = CurrentGroup();
    if (!first.isValid() || group.empty() || first.row() >= int(group.size()))
        return;
    const TItemProperties item = group[size_t(first.row())];
    item.apply(item, setup);
    if (item == TItemProperties::EmptyFilesItem())
        OkButton()->setText(TStartupDialog::tr("Create Empty"));
    else
        OkButton()->setText(CurrentGroupIndex() == kRecentGroup ? TStartupDialog::tr("Open")
                                                                : TStartupDialog::tr("Create"));
    UpdateUseAsDefault(item);
}

// Selects the next row and gives the list the focus. Typing a filter text has already selected row
// 0, so the first press goes to row 1; with nothing selected it starts at row 0. Past the last row
// the index is invalid, nothing gets selected and the empty window stays chosen.
void TStartupDialogPrivate::MoveIntoList()
{
    QItemSelectionModel* selection = m_listView->selectionModel();
    const QModelIndexList current = selection->selectedIndexes();
    int row = 0;
    if (!current.isEmpty())
        row = current.first().isValid() ? current.first().row() + 1 : 0;
    selection->clearSelection();
    const QModelIndex target = filterModel->index(row, 0);
    selection->select(target, QItemSelectionModel::Select);
    // select() does not move the current index. Setting it here lets keyboard movement continue
    // from this row, and eventFilter() finds a valid index when the focus arrives.
    selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    QTimer::singleShot(50, m_listView, [list = m_listView] { list->setFocus(Qt::OtherFocusReason); });
}

TBigToolButton* TStartupDialogPrivate::MakeButton(const QString& caption, const QString& iconName, int fontPixels,
                                                  int bottomMargin)
{
    auto* button = new TBigToolButton;
    TBigToolButtonPrivate& state = button->Private();
    state.borderWidth = 0;
    state.cornerRadius = 6;
    state.text = caption;
    state.iconName = iconName;
    state.fontHook = [fontPixels](const QFont& font) {
        QFont bold = font;
        bold.setWeight(75);
        bold.setPixelSize(fontPixels);
        return bold;
    };
    state.layoutHook = [bottomMargin](QLayout* layout) {
        QMargins margins = layout->contentsMargins();
        margins.setBottom(margins.bottom() + bottomMargin);
        layout->setContentsMargins(margins);
        return TBigToolButtonLayoutHookResult{true, 9};
    };
    return button;
}

// Adding the button to the row comes first, since the layout gives it the parent from which
// ButtonColors() takes the window colour.
TBigToolButton* TStartupDialogPrivate::createTabButton(const TButtonConfig& config)
{
    TBigToolButton* button = MakeButton(config.caption, config.iconName, 16, 5);
    m_horz_tabButton_layout->addWidget(button);
    ButtonColors(button);
    button->Private().minimumWidth = 100;
    button->Private().minimumHeight = 100;
    button->Private().Build();
    button->Private().UpdateAppearance();
    const int group = config.group;
    QObject::connect(button, &QAbstractButton::toggled, dialog, [this, group](bool on) {
        if (on)
            selectGroup(group);
    });
    groupButtons->addButton(button, config.buttonId);
    return button;
}

// The kind id serves directly as the filter mask. The id within the button group is the number of
// buttons already there, so the ids run 0, 1, 2 without gaps even when a kind was left out.
TBigToolButton* TStartupDialogPrivate::createFilterButton(int kind)
{
    TBigToolButton* button = MakeButton(DocTypeLabel(kind), DocTypeIconName(kind, 24), 9, 3);
    filterRow->addWidget(button);
    ButtonColors(button);
    button->Private().minimumWidth = 90;
    button->Private().minimumHeight = 50;
    button->Private().Build();
    button->Private().UpdateAppearance();
    button->setMinimumWidth(90);
    QObject::connect(button, &QAbstractButton::toggled, dialog, [this, kind](bool on) {
        if (!on)
            return;
        filterModel->SetKindMask(kind);
        resetSelection();
    });
    filterButtons->addButton(button, filterButtons->buttons().size());
    return button;
}

void TStartupDialogPrivate::SetupList()
{
    itemModel = new TStartupDialogItemModel(m_listView);
    filterModel = new TStartupDialogItemFilterModel(m_listView);
    filterModel->setSourceModel(itemModel);
    filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_listView->setItemDelegate(new TItemDelegate(m_listView));
    m_listView->setModel(filterModel);
    m_listView->setProperty("_cm_NoFocusRect", true);
    if (GetCurrentThemeId() == kLightTheme)
        m_listView->setProperty("_cm_FrameCustomColor", dialog->palette().color(QPalette::Mid).lighter(110));
    // setModel() creates the selection model, so this connection can only be made after it.
    QObject::connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, dialog,
                     [this](const QItemSelection& selected) { ApplySelection(selected); });
    // The first click of the double click has already selected the row and filled the setup, so
    // accepting is enough.
    QObject::connect(m_listView, &QAbstractItemView::doubleClicked, dialog, &QDialog::accept);
}

void TStartupDialogPrivate::BuildRows()
{
    groupButtons = new QButtonGroup(dialog);
    for (const TButtonConfig& config : GroupButtons())
        if (config.group != kPodcastGroup && config.group != kMusicGroup)
            createTabButton(config);
    m_horz_tabButton_layout->addStretch();

    filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horz_filterButton_layout"));
    filterRow->setSpacing(4);
    // The row has to join the dialog's layout before it receives buttons; only then does
    // addWidget() give them a parent. Index 1 places it between the tabs and the list, and the
    // search row follows at index 2.
    verticalLayout->insertLayout(1, filterRow);
    filterButtons = new QButtonGroup(dialog);
    // A kind that this program does not have gets no button.
    for (const int kind : FilterKinds())
        if (kind == -1 || !DocTypeLabel(kind).isEmpty())
            createFilterButton(kind);
    filterRow->addStretch();

    auto* searchRow = new QHBoxLayout;
    searchRow->setObjectName(QStringLiteral("horz_search_section_layout"));
    searchRow->setSpacing(4);
    searchRow->addStretch();
    auto* label = new QLabel(TStartupDialog::tr("Filter:"));
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPixelSize(11);
    label->setFont(bold);
    searchRow->addWidget(label);
    filterEdit = new TLineEdit;
    filterEdit->setObjectName(QStringLiteral("m_filterEdit"));
    filterEdit->setMinimumWidth(100);
    filterEdit->setMaximumWidth(300);
    searchRow->addWidget(filterEdit);
    verticalLayout->insertLayout(2, searchRow);
    // Typing selects the first match, so that OK acts on it. The proxy is refiltered first,
    // because index(0, 0) has to mean the first row of the new result; without a match it is
    // invalid and the empty window stays chosen. In the Recent group a folder name matches too,
    // being part of the display text.
    QObject::connect(filterEdit, &TLineEdit::signalTextChanged, dialog, [this](const QString& text) {
        filterModel->setFilterFixedString(text);
        resetSelection();
        if (!text.isEmpty())
            m_listView->selectionModel()->select(filterModel->index(0, 0), QItemSelectionModel::Select);
    });
    QObject::connect(filterEdit, &TLineEdit::signalArrowDown, dialog, [this] { MoveIntoList(); });

    // Checking comes last because it fires the toggled handlers, which need the models in place.
    // Button 0 is Recent in one group and All in the other, so the kind mask starts at -1.
    for (QButtonGroup* group : {groupButtons, filterButtons})
        if (QAbstractButton* first = group->button(0))
            first->setChecked(true);
}

// Selects the entry that fits the setup as it was passed in. Selecting runs ApplySelection() just
// as a click does. Opcodes other than Ask and DefaultProject leave row at -1 and the empty window
// chosen.
void TStartupDialogPrivate::MakeInitialSelection()
{
    resetSelection();
    int group = -1;
    int row = -1;
    if (initial.opcode == EStartupOpcode::Ask) {
        group = kRecentGroup;
        row = 0;
    } else if (initial.opcode == EStartupOpcode::DefaultProject) {
        group = kTemplateGroup;
        // Row 0 of the templates is the empty window; row 1 is the placeholder or, when the
        // default project was found, the first sorted template.
        row = 1;
    }
    if (row >= 0) {
        selectGroup(group);
        m_listView->selectionModel()->select(filterModel->index(row, 0), QItemSelectionModel::Select);
    }
    filterEdit->setFocus(Qt::OtherFocusReason);
}

TStartupDialog::TStartupDialog(TStartupSetup* setup, TMainWorkspace* workspace)
    : TDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      d(std::make_unique<TStartupDialogPrivate>(this, setup, workspace))
{
    setObjectName(QStringLiteral("StartupDialog"));
    d->setupUi(this);
    setProperty(kNoAutoWhatsThisProperty, true);
    connect(d->m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    InitButtonBox(d->m_buttonBox);
    setWindowIcon(GetIconFromSpec("Sonarix"));
    d->setupBrowseControl();
    // clicked is emitted for the user's clicks but not for setChecked(), so unticking the box in
    // UpdateUseAsDefault() does not call this slot.
    if (TGuiApplication* application = TGuiApplication::GetInstance())
        connect(d->m_dontShowMessageAgain, &QAbstractButton::clicked, application,
                &TGuiApplication::_InfoAboutPreferredAnswers, Qt::QueuedConnection);
    d->UpdateUseAsDefault(TItemProperties::LastFilesItem());
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* projects = manager ? manager->GetFactory(kDocProject) : nullptr;
    // Without a project factory or a default template, DefaultProject is replaced with
    // EmptyProject. The copy in initial still says DefaultProject, so MakeInitialSelection() opens
    // the Templates tab all the same.
    if ((!projects || projects->GetDefaultTemplateFile().IsEmpty()) && setup->opcode == EStartupOpcode::DefaultProject)
        setup->opcode = EStartupOpcode::EmptyProject;
}

// Defined here because unique_ptr needs the complete type of TStartupDialogPrivate to delete it.
TStartupDialog::~TStartupDialog() = default;

// OK writes both flags; cancelling leaves useAsDefault at the caller's value. The setup may have
// changed in either case, so the caller has to look at cancelled before using it.
void TStartupDialog::Run(TStartupSetup& setup, TMainWorkspace* workspace, bool& useAsDefault, bool& cancelled)
{
    TStartupDialog dialog(&setup, workspace);
    if (dialog.Exec() == QDialog::Accepted) {
        cancelled = false;
        useAsDefault = dialog.d->m_dontShowMessageAgain->isChecked();
    } else {
        cancelled = true;
    }
}

void TStartupDialog::showEvent(QShowEvent* event)
{
    TDialog::showEvent(event);
    // A window can be shown more than once, and building again would add the rows a second time.
    if (d->shown)
        return;
    d->shown = true;
    if (TMainWorkspace* workspace = d->workspace)
        setWindowTitle(workspace->windowTitle());
    CollectItems(false);
    d->SetupList();
    d->BuildRows();
    d->m_stackedWidget->setCurrentIndex(0);
    QPalette palette = d->m_listView->palette();
    if (GetCurrentThemeId() == kDarkTheme) {
        const QColor base = this->palette().color(QPalette::Window).darker(110);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::AlternateBase, base);
    }
    // The same blue as kButtonBlue; change the two together to keep list and buttons alike.
    palette.setColor(QPalette::Highlight, QColor(52, 91, 120));
    palette.setColor(QPalette::HighlightedText, ThemeAccentColor());
    d->m_listView->setPalette(palette);
    d->m_listView->installEventFilter(this);
    QTimer::singleShot(50, this, [this] { d->MakeInitialSelection(); });
}

// Keeps the list from choosing a row by itself. A Qt item view that gets the focus without a
// current index makes its first row current; swallowing the event prevents that. Once
// MoveIntoList() has set an index, the event goes through as usual.
bool TStartupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->m_listView && event->type() == QEvent::FocusIn && d->m_listView->selectionModel() &&
        !d->m_listView->selectionModel()->currentIndex().isValid()) {
        TDialog::eventFilter(watched, event);
        d->m_listView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return true;
    }
    return TDialog::eventFilter(watched, event);
}

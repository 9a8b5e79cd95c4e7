/*
 * Builds the file browser and runs it in three settings: as a dialog, as a tool window and inside
 * the backstage view. The file view shows the file model through a sorting and filtering proxy, so
 * each view index has to be mapped to the source before the model is asked about it. A selection
 * change enables the buttons at once and leaves the region list and playback to RunSelectionWork,
 * which runs once per change. Accepting ends in done, which sends the selected files to the main
 * window or, when saving, only announces the press. The document type of the filter combo decides
 * the favourites, the selection mode and whether the model is reset.
 */
#include "shell/filebrowser/file_browser.h"

#include "shell/backstage/sonarix_backstage_view.h"

#include "audio_io/connections/audio_device_mediator.h"
#include "qtx/application/gui_application.h"
#include "qtx/controls/buttons/tool_button_group.h"
#include "qtx/dialogs/dialog_buttons.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_types.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/windows/main_window.h"
#include "shell/filebrowser/audio_region_widget.h"
#include "shell/filebrowser/favorite_folders_widget.h"
#include "shell/filebrowser/file_browser_file_view.h"
#include "shell/filebrowser/file_browser_folders.h"
#include "shell/filebrowser/file_browser_type_states.h"
#include "shell/filebrowser/file_system_model.h"
#include "shell/filebrowser/file_system_sort_filter_proxy.h"
#include "shell/filebrowser/filter_combo_widget.h"
#include "shell/filebrowser/look_in_combo_widget.h"
#include "shell/filebrowser/path_tool_button.h"
#include "wave/document/audio_file_info_cache.h"
#include "wave/panels/wave_preview_widget.h"

#include <QApplication>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The closing of a file concerns the browser only if its open flags share a bit with this mask, 28
// in all.
constexpr int kOpenFlagsForWriting = 4 | 8 | 16;
// Lies inside kOpenFlagsForWriting (4 & 28 is 4), so that a renamed file passes the flag test of
// _OnClosedFile like a written one.
constexpr int kRenamedOpenFlags = 4;
// A pane of the region splitter narrower than this counts as collapsed when a layout is restored.
constexpr int kMinimumSplitterSize = 10;
constexpr int kFilterComboMinimumWidth = 150;
constexpr int kFilterComboMaximumWidth = 350;
constexpr int kBigButtonIconSize = 32;
constexpr uint32_t kWaveType = 1;
const QList<int> kDefaultRegionSplitterSizes{400, 200};
// A selection change at most this long after an arrow key counts as made by the user: 250 ms after
// the key does, 400 ms does not.
constexpr int64_t kArrowKeyWindowMs = 300;

// The pointer turns null by itself when the browser is destroyed, so GetSharedBrowser can then
// make a new one.
QPointer<TFileBrowser>& SharedBrowser()
{
    static QPointer<TFileBrowser> browser;
    return browser;
}

QToolButton* MakeToolButton(QWidget* parent, const char* objectName)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

// Makes the button half as high again as its size hint, so 24 becomes 36. The hint is read before
// the large icon is set, since the icon would enlarge the hint itself.
void MakeBigDialogButton(QAbstractButton* button, const QIcon& icon)
{
    button->setMinimumHeight(button->sizeHint().height() * 3 / 2);
    button->setIconSize(QSize(kBigButtonIconSize, kBigButtonIconSize));
    button->setIcon(icon);
}

// Without an application object the answer is false.
bool IsQuitting()
{
    const TApplication* application = TApplication::GetInstance();
    return application && application->IsIrreversiblyQuitting();
}

} // namespace

// Creates the fixed widgets and layouts, without models or connections. BuildForm calls it first
// and then puts the browser's own views into the splitters made here, so the members are valid
// only after this call.
void Ui::FileBrowser::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("FileBrowser"));
    dialog->resize(916, 484);
    dialog->setSizeGripEnabled(false);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    verticalLayout->setSizeConstraint(QLayout::SetMinimumSize);

    topHorizontalLayout = new QHBoxLayout;
    topHorizontalLayout->setObjectName(QStringLiteral("topHorizontalLayout"));
    topHorizontalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    useMasterSection = MakeToolButton(dialog, "useMasterSection");
    autoPlayButton = MakeToolButton(dialog, "autoPlayButton");
    playButton = MakeToolButton(dialog, "playButton");
    searchButton = MakeToolButton(dialog, "searchButton");
    searchButton->setContextMenuPolicy(Qt::NoContextMenu);
    topHorizontalLayout->addWidget(useMasterSection);
    topHorizontalLayout->addWidget(autoPlayButton);
    topHorizontalLayout->addWidget(playButton);
    topHorizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    topHorizontalLayout->addWidget(searchButton);
    verticalLayout->addLayout(topHorizontalLayout);

    mainSplitter = new QSplitter(Qt::Horizontal, dialog);
    mainSplitter->setObjectName(QStringLiteral("mainSplitter"));
    mainSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayoutWidget_2 = new QWidget(mainSplitter);
    verticalLayoutWidget_2->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    leftVerticalLayout = new QVBoxLayout(verticalLayoutWidget_2);
    leftVerticalLayout->setObjectName(QStringLiteral("leftVerticalLayout"));
    leftVerticalLayout->setContentsMargins(0, 0, 0, 0);
    leftSplitter = new QSplitter(Qt::Vertical, verticalLayoutWidget_2);
    leftSplitter->setObjectName(QStringLiteral("leftSplitter"));
    leftSplitter->setHandleWidth(4);
    // A splitter takes in a widget created as its child, so the tree becomes the first pane
    // without an addWidget call, and the favourites list added later comes below it.
    folderTreeView = new QTreeView(leftSplitter);
    folderTreeView->setObjectName(QStringLiteral("folderTreeView"));
    leftVerticalLayout->addWidget(leftSplitter);
    mainSplitter->addWidget(verticalLayoutWidget_2);
    wavePreviewSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    wavePreviewSplitter->setObjectName(QStringLiteral("wavePreviewSplitter"));
    wavePreviewSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    wavePreviewSplitter->setMinimumSize(100, 100);
    audioRegionSplitter = new QSplitter(Qt::Horizontal, wavePreviewSplitter);
    audioRegionSplitter->setObjectName(QStringLiteral("audioRegionSplitter"));
    audioRegionSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    audioRegionSplitter->setMinimumSize(100, 100);
    wavePreviewSplitter->addWidget(audioRegionSplitter);
    // The order of adding is the order on screen: the folder side was added before, so it is pane
    // 0 and the file side pane 1. The default and saved sizes rely on that.
    mainSplitter->addWidget(wavePreviewSplitter);
    verticalLayout->addWidget(mainSplitter);

    m_bottomHorizontalLayout = new QHBoxLayout;
    m_bottomHorizontalLayout->setObjectName(QStringLiteral("m_bottomHorizontalLayout"));
    const QMargins margins = m_bottomHorizontalLayout->contentsMargins();
    m_bottomHorizontalLayout->setContentsMargins(margins.left(), 0, 0, 0);
    comment = new QLabel(QStringLiteral("comment"), dialog);
    comment->setObjectName(QStringLiteral("comment"));
    comment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setMinimumHeight(45);
    buttonBox->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_extraSaveButton = MakeToolButton(dialog, "m_extraSaveButton");
    m_extraSaveButton->setMinimumHeight(45);
    m_extraSaveButton->setIconSize(QSize(32, 32));
    m_extraSaveButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_extraSaveButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_extraSaveButton->setProperty("SplitButtonHorzLayout", true);
    m_bottomHorizontalLayout->addWidget(comment);
    m_bottomHorizontalLayout->addWidget(buttonBox);
    m_bottomHorizontalLayout->addWidget(m_extraSaveButton);
    verticalLayout->addLayout(m_bottomHorizontalLayout);

    // Hides QObject's tr, so that these texts are looked up in the "FileBrowser" context.
    const auto tr = [](const char* text) { return QCoreApplication::translate("FileBrowser", text); };
    dialog->setWindowTitle(tr("File Browser"));
    useMasterSection->setWhatsThis(tr("If this option is activated and you play back the selected audio file, the "
                                      "audio file is played back through the Master Section plug-ins."));
    autoPlayButton->setToolTip(tr("Auto-Play mode"));
    autoPlayButton->setWhatsThis(tr("Playback will start automatically, a short time after you select a file."));
    playButton->setToolTip(tr("Play selected audio file"));
    playButton->setWhatsThis(tr("Play the selected audio file."));
    m_extraSaveButton->setText(tr("Save"));
}

// The child widgets and models are made first, because BuildForm places and connects them. The
// connections below it depend on BuildForm in turn: the file view gets its selection model only
// when it is given the proxy there.
TFileBrowser::TFileBrowser(QWidget* parent, TMainWindow* mainWindow, int docTypes, EContext context,
                           EFileAction fileAction)
    : QDialog(parent, context == kDialog ? Qt::Dialog : Qt::SubWindow), m_mainWindow(mainWindow),
      m_fileAction(fileAction), m_ui(std::make_unique<Ui::FileBrowser>()), m_context(context)
{
    m_folderModel = new TStyledFileSystemModel(this);
    m_proxy = new TFileSystemSortFilterProxy(this);
    m_fileModel = new TFileSystemModel(this);
    m_fileView = new TFileBrowserFileView(this);
    m_regionWidget = new TAudioRegionWidget(this);
    m_forwardButton = new QToolButton(this);
    m_treeSyncButton = new QToolButton(this);
    m_filterCombo = new TFilterComboWidget(this, docTypes, context == kToolWindow);
    m_lookInCombo = new TLookInComboWidget(this, m_fileModel);
    m_playback = std::make_unique<TFileBrowserPlayback>();
    m_volumesPath = QStringLiteral("/Volumes");
    m_topPath = QStringLiteral("/");
    // The list keeps this function and calls it when needed, so it sees the folder current at that
    // moment.
    m_favorites = new TFavoriteFoldersWidget(this, [this] { return GetCurrentFolder(); });
    m_parentButton = new TPathToolButton(this, m_volumesPath);
    m_backButton = new TPathToolButton(this, m_volumesPath);
    BuildForm();
    setProperty("_cm_NoWorkspaceDrop", true);
    setProperty("_cm_UseXMouseButton", true);

    connect(m_fileView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFileBrowser::OnSelectionChanged);
    connect(m_fileView, &TFileBrowserFileView::signalUserStartsDragging, this, &TFileBrowser::signalUserStartsDragging);
    connect(m_fileView, &QWidget::customContextMenuRequested, this, [this] { ShowFolderContextMenu(true); });
    connect(m_ui->folderTreeView, &QWidget::customContextMenuRequested, this, [this] { ShowFolderContextMenu(false); });
    if (TApplication* application = TApplication::GetInstance()) {
        // Queued, so that the refresh runs from the event loop and not inside the code that closes
        // the file. The connection is recorded because OnQuit has to cut it before the browser is
        // destroyed.
        m_appConnections.append(connect(application, &TApplication::signalClosedFile, this,
                                        &TFileBrowser::_OnClosedFile, Qt::QueuedConnection));
        m_appConnections.append(connect(
            application, &TApplication::signalRenamedFile, this,
            [this](const QString& name) { _OnClosedFile(name, kRenamedOpenFlags); }, Qt::QueuedConnection));
        // Direct, because OnQuit has to drop the queued calls before the signal returns and
        // shutdown goes on.
        connect(application, &TApplication::signalAboutToQuit_1, this, &TFileBrowser::OnQuit, Qt::DirectConnection);
    }
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this, &TFileBrowser::OnFolderLoaded);
}

TFileBrowser::~TFileBrowser()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_appConnections))
        disconnect(connection);
}

// Puts the form together in an order that matters: models before views, views before their
// selection models are used, and the filter combo's signals before its first document type is set.
// UpdateForFileAction comes after the proxy is set, since it asks the file view for its selection.
void TFileBrowser::BuildForm()
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FileBrowser"));
    m_folderModel->setRootPath(m_volumesPath);
    m_fileModel->setRootPath(m_volumesPath);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_fileModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Dirs | QDir::Files | QDir::Drives);
    // Files that do not match the name filters are hidden; by default the model would show them
    // greyed out.
    m_fileModel->setNameFilterDisables(false);
    m_proxy->setSourceModel(m_fileModel);

    QTreeView* tree = m_ui->folderTreeView;
    tree->setModel(m_folderModel);
    tree->setHeaderHidden(true);
    // Leaves only the first column, the folder name, in the tree.
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        tree->hideColumn(column);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    tree->expand(m_folderModel->index(m_topPath));
    m_fileView->setModel(m_proxy);
    // eventFilter serves the file view, the look-in combo and the browser itself, and tells them
    // apart by the watched object.
    m_fileView->installEventFilter(this);
    m_ui->audioRegionSplitter->insertWidget(0, m_fileView);
    m_ui->leftSplitter->addWidget(m_favorites);
    SetBackgroundIcon(m_favorites->viewport(), GetNamedIcon(QStringLiteral("folder_drop 32")),
                      kDefaultBackgroundDisplayOptions, tr("Drop Folders Here"));
    // Pane 0 is the file view and pane 1 the region list; kDefaultRegionSplitterSizes and the
    // check in RestoreLayoutState follow that order.
    m_ui->audioRegionSplitter->insertWidget(1, m_regionWidget);
    m_regionWidget->hide();

    connect(tree, &QTreeView::clicked, this, &TFileBrowser::OnTreeClicked);
    connect(m_fileView, &QAbstractItemView::activated, this,
            QOverload<const QModelIndex&>::of(&TFileBrowser::_ShowDirectory));
    connect(m_favorites, &TFavoriteFoldersWidget::signalFavoriteFolderClicked, this,
            QOverload<const QUrl&>::of(&TFileBrowser::_ShowDirectory));
    connect(m_regionWidget, &QTreeWidget::itemClicked, this, [this] { PlayFromRegionList(true); });
    connect(m_regionWidget, &QTreeWidget::itemDoubleClicked, this, [this] { PlayFromRegionList(false); });
    // Direct, so that the row is selected and the delayed selection work is done before the move
    // of the current row returns.
    connect(m_fileView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFileBrowser::OnCurrentRowChanged, Qt::DirectConnection);
    ApplyDefaultSplitterSizes();
    BuildTopRow();
    ConnectForm();

    _SetAutoPlayButtonAndPreviewEnabled(m_filterCombo->CurrentState().flt);
    // BuildTopRow has left navigation, playback, spacer and search in the row. Inserting at 1
    // gives navigation, look-in, playback, spacer and search, and the filter combo is appended
    // after them.
    m_ui->topHorizontalLayout->insertWidget(1, m_lookInCombo);
    connect(m_lookInCombo, &TLookInComboWidget::signalLookInActivated, this, &TFileBrowser::_LookInActivated);
    m_lookInCombo->installEventFilter(this);
    m_filterCombo->setMinimumWidth(kFilterComboMinimumWidth);
    m_filterCombo->setMaximumWidth(kFilterComboMaximumWidth);
    m_filterCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ui->topHorizontalLayout->addWidget(m_filterCombo);
    // Slots run in the order of their connection, so the audio controls are set before the model
    // changes its type.
    connect(m_filterCombo, &TFilterComboWidget::signalNameFilterSetSelected, this,
            &TFileBrowser::_SetAutoPlayButtonAndPreviewEnabled);
    connect(m_filterCombo, &TFilterComboWidget::signalNameFilterSetSelected, this,
            &TFileBrowser::_UpdateModelWithDocumentType);
    connect(m_filterCombo, &TFilterComboWidget::signalSelectedNameFilter, this, &TFileBrowser::_SelectNameFilter);
    connect(m_filterCombo, &QComboBox::editTextChanged, this, &TFileBrowser::_Searched);
    setTabOrder(m_filterCombo, m_fileView);

    // The remembered type is used only if it is not 0 and the combo offers types at all; otherwise
    // the combo's own type stays.
    const uint32_t remembered = m_filterCombo->CurrentState().flt;
    const uint32_t first =
        m_filterCombo->OfferedTypes() != 0 && remembered != 0 ? remembered : m_filterCombo->DocumentType();
    m_filterCombo->SetDocumentType(first, kFileActionOpen);
    // Read back from the combo, not taken from `first`. From here on, _UpdateModelWithDocumentType
    // returns at once for this type.
    m_documentType = m_filterCombo->DocumentType();
    m_favorites->m_factory = FindFactoryOfType(m_filterCombo->DocumentType());
    m_favorites->Reload();
    for (int column = 0; column < m_proxy->columnCount(); ++column)
        if (!m_fileView->isColumnHidden(column))
            m_fileView->resizeColumnToContents(column);
    UpdateForFileAction();

    m_preview = new TWavePreviewWidget(this);
    // Lets go of the previewed file before it is opened. The files are compared as QFileInfo
    // objects, so two spellings of the path to one existing file count as equal.
    if (TDocManager* manager = TDocManager::GetInstance())
        connect(manager, &TDocManager::signalAboutToOpenMultipleFiles, this, [this](const TFileNameList& files) {
            if (!m_preview || m_preview->Path().isEmpty())
                return;
            for (const TFileName& file : files)
                if (QFileInfo(file.ToQString()) == QFileInfo(m_preview->Path())) {
                    ClearPreview();
                    return;
                }
        });
    // The file side cannot be dragged shut, but the preview below it can. Opening it again by the
    // handle raises splitterMoved, and the picture is then brought up to date.
    m_ui->wavePreviewSplitter->setCollapsible(0, false);
    m_ui->wavePreviewSplitter->addWidget(m_preview);
    m_preview->setVisible(m_audioControlsEnabled);
    connect(
        m_ui->wavePreviewSplitter, &QSplitter::splitterMoved, this,
        [this] {
            if (IsPreviewShown())
                UpdatePreview();
        },
        Qt::DirectConnection);
    if (m_context == kToolWindow)
        m_ui->m_bottomHorizontalLayout->setContentsMargins(0, 0, 0, 0);
    // The browser filters its own events, so that F5, Escape and F are handled in eventFilter
    // before QDialog sees them.
    installEventFilter(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Without an existing mediator the play button follows only the browser's own playback object.
    if (TAudioDeviceMediator* mediator = TAudioDeviceMediator::Existing())
        connect(mediator, &TAudioDeviceMediator::signalPlaybackStartOrStopped, this,
                &TFileBrowser::_SetPlayButtonState);
    connect(m_playback.get(), &TFileBrowserPlayback::signalPlaybackChanged, this, &TFileBrowser::_SetPlayButtonState);
}

// The numbers act as proportions, since a splitter spreads its real width by them: 200 to 600
// gives the folder side a quarter, 400 to 200 gives the region list a third.
void TFileBrowser::ApplyDefaultSplitterSizes()
{
    m_ui->mainSplitter->setSizes({200, 600});
    m_ui->audioRegionSplitter->setSizes(kDefaultRegionSplitterSizes);
}

// Gives the buttons their icons and tool tips and regroups them. It expects the row as setupUi
// left it and has to run before BuildForm inserts the look-in combo by position.
void TFileBrowser::BuildTopRow()
{
    struct TButtonRow {
        QToolButton* button;
        const char* icon;
        const char* toolTip;
        // The translation context. The three navigation texts use "QFileDialog", where Qt has its
        // own translations of them.
        const char* context;
    };
    const TButtonRow rows[] = {
        {m_treeSyncButton, "tree_sync 16", "Show Current Folder in Folder Tree", "TFileBrowser"},
        {m_backButton, "arrow_nav_left 16", "Back", "QFileDialog"},
        {m_forwardButton, "arrow_nav_right 16", "Forward", "QFileDialog"},
        {m_parentButton, "arrow_nav_up 16", "Parent Directory", "QFileDialog"},
        {m_ui->useMasterSection, "master_section 12", "Play through Master Section", "TFileBrowser"},
        {m_ui->autoPlayButton, "speaker 16", "Auto-Play Mode", "TFileBrowser"},
        {m_ui->searchButton, "zoom 16", "Search", "TFileBrowser"},
    };
    for (const TButtonRow& row : rows) {
        row.button->setIcon(GetNamedIcon(QLatin1String(row.icon)));
        row.button->setToolTip(QCoreApplication::translate(row.context, row.toolTip));
        // Everything in the table starts disabled; the search button alone is enabled again below.
        row.button->setEnabled(false);
    }
    m_ui->playButton->setIcon(GetNamedIcon(QStringLiteral("play 16")));
    m_ui->playButton->setToolTip(tr("Play Selected Audio File"));
    m_ui->playButton->setEnabled(false);
    m_ui->useMasterSection->setIconSize(QSize(12, 12));
    m_ui->searchButton->setEnabled(true);
    m_backButton->m_useHighlighting = true;
    m_ui->useMasterSection->setCheckable(true);
    m_ui->autoPlayButton->setCheckable(true);
    m_ui->searchButton->setCheckable(true);

    QHBoxLayout* top = m_ui->topHorizontalLayout;
    // Takes the buttons out of the row but does not delete them; they remain children of the
    // dialog and go into the playback group.
    top->removeWidget(m_ui->useMasterSection);
    top->removeWidget(m_ui->autoPlayButton);
    top->removeWidget(m_ui->playButton);
    auto* navigation = new TToolButtonGroup;
    // A braced list needs one element type, hence the casts of the two path buttons to their base
    // class.
    for (QToolButton* button : {m_treeSyncButton, static_cast<QToolButton*>(m_backButton), m_forwardButton,
                                static_cast<QToolButton*>(m_parentButton)})
        navigation->AddButton(button);
    auto* playback = new TToolButtonGroup;
    for (QToolButton* button : {m_ui->useMasterSection, m_ui->autoPlayButton, m_ui->playButton})
        playback->AddButton(button);
    for (TToolButtonGroup* group : {navigation, playback}) {
        group->setContentsMargins(0, 0, 0, 0);
        group->setSpacing(0);
    }
    top->insertLayout(0, navigation);
    top->insertLayout(1, playback);
}

// Connects the buttons of the top row. The user's actions use `clicked`, which a change of state
// from code does not raise.
void TFileBrowser::ConnectForm()
{
    connect(m_backButton, &QToolButton::clicked, this, QOverload<>::of(&TFileBrowser::_NavigateBack));
    connect(m_backButton, &TPathToolButton::signalOpenPath, this,
            QOverload<const QString&>::of(&TFileBrowser::_NavigateBack));
    connect(m_backButton, &TPathToolButton::signalIndexChanged, this, &TFileBrowser::_CurrentHistoryChanged);
    connect(m_forwardButton, &QToolButton::clicked, this, &TFileBrowser::_NavigateForward);
    connect(m_treeSyncButton, &QToolButton::clicked, this, &TFileBrowser::SyncTree);
    connect(m_parentButton, &QToolButton::clicked, this, &TFileBrowser::_NavigateToParent);
    connect(m_parentButton, &TPathToolButton::signalOpenPath, this,
            QOverload<const QString&>::of(&TFileBrowser::_ShowDirectory));
    connect(m_ui->playButton, &QToolButton::clicked, this, &TFileBrowser::OnPlayButton);
    connect(m_ui->useMasterSection, &QToolButton::clicked, this, &TFileBrowser::OnMasterSectionButton);
    connect(m_ui->autoPlayButton, &QToolButton::clicked, this, &TFileBrowser::_SetAutoPlayEnabled);
    // `toggled` and not `clicked`: _SelectNameFilter unchecks the button from code, and the search
    // bar has to follow that too.
    connect(m_ui->searchButton, &QToolButton::toggled, m_filterCombo, &TFilterComboWidget::_SetSearchBarActivated);
}

// Gives the one browser of the backstage view. With `create` clear the result can be null. A new
// one has no parent, shows wave files for opening and takes over the saved layout if there is one.
TFileBrowser* TFileBrowser::GetSharedBrowser(bool create)
{
    if (!SharedBrowser() && create) {
        TGuiApplication* application = TGuiApplication::GetInstance();
        auto* mainWindow = application ? qobject_cast<TMainWindow*>(application->GetMainWindow()) : nullptr;
        SharedBrowser() = new TFileBrowser(nullptr, mainWindow, kDocWave, kBackstage, kFileActionOpen);
        SharedBrowser()->layout()->setContentsMargins(0, 0, 0, 0);
        const QByteArray& state = TSonarixBackstageView::BackstageFileBrowserState();
        if (!state.isEmpty())
            SharedBrowser()->RestoreLayoutState(state);
    }
    return SharedBrowser();
}

// Fits buttons, texts, filter and selection mode to m_fileAction and m_context. It may run
// repeatedly. It also cuts the connections of three signals, so whoever listens to those has to
// connect after this call.
void TFileBrowser::UpdateForFileAction()
{
    m_ui->m_extraSaveButton->hide();
    // The unique connection keeps repeated calls from delivering the files twice. Being queued, it
    // lets done finish before the main window handles them.
    if (m_mainWindow)
        connect(this, SIGNAL(signalWantedFiles(int, int, TFileNameList)), m_mainWindow,
                SLOT(_WantedFiles(int, int, TFileNameList)),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    if (m_context == kBackstage) {
        QSizePolicy policy = m_ui->comment->sizePolicy();
        // The hidden label keeps its space, so the buttons beside it stay where they are.
        policy.setRetainSizeWhenHidden(true);
        m_ui->comment->setSizePolicy(policy);
    }
    m_ui->comment->hide();

    // kFileActionSaveAsPage is not included: it has its own button and is handled separately in
    // each step below.
    const bool saving = m_fileAction == kFileActionSave || m_fileAction == kFileActionExport;
    QDialogButtonBox* box = m_ui->buttonBox;
    if (m_context == kDialog) {
        // setStandardButtons deletes the old standard buttons and makes new ones. Pointers to them
        // do not survive this, so each step below asks the box for its button again.
        if (m_fileAction != kFileActionSaveAsPage)
            box->setStandardButtons(saving ? QDialogButtonBox::Save | QDialogButtonBox::Cancel
                                           : QDialogButtonBox::Open | QDialogButtonBox::Cancel);
        box->show();
    } else if (m_context == kBackstage) {
        if (m_fileAction == kFileActionSaveAsPage) {
            QSizePolicy policy = box->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            box->setSizePolicy(policy);
            box->hide();
            m_ui->m_extraSaveButton->setIcon(GetNamedIcon(QStringLiteral("save_as 24")));
            m_ui->m_extraSaveButton->show();
        } else {
            box->setStandardButtons(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open);
            const char* icon = m_fileAction == kFileActionImport   ? "import 24"
                               : m_fileAction == kFileActionSave   ? "save_as 24"
                               : m_fileAction == kFileActionExport ? "export 24"
                                                                   : "open 24";
            if (QPushButton* button = box->button(saving ? QDialogButtonBox::Save : QDialogButtonBox::Open))
                MakeBigDialogButton(button, GetNamedIcon(QLatin1String(icon)));
            box->show();
        }
    } else {
        box->hide();
    }
    m_fileModel->setReadOnly(true);
    m_folderModel->setReadOnly(true);

    const bool hasSelection = !GetSelectedFiles().isEmpty();
    // Only a selected file enables the button here; a selection of folders alone counts as none,
    // because GetSelectedFiles leaves folders out.
    if (saving) {
        if (QPushButton* save = box->button(QDialogButtonBox::Save)) {
            save->setText(m_fileAction == kFileActionExport ? tr("Export") : tr("Save"));
            save->setEnabled(hasSelection);
        }
    } else if (m_fileAction == kFileActionSaveAsPage) {
        m_ui->m_extraSaveButton->setEnabled(false);
    } else if (QPushButton* open = box->button(QDialogButtonBox::Open)) {
        open->setText(m_fileAction == kFileActionImport ? tr("Import") : tr("Open"));
        open->setEnabled(hasSelection);
    }
    // The file type can be chosen only for opening and importing; for the other actions it is
    // fixed.
    m_filterCombo->setEnabled(m_fileAction == kFileActionOpen || m_fileAction == kFileActionImport);
    disconnect(this, &TFileBrowser::signalUserHasPressedSave, nullptr, nullptr);
    disconnect(this, &TFileBrowser::signalUserStartsDragging, nullptr, nullptr);
    disconnect(this, &TFileBrowser::signalFileNameSelected, nullptr, nullptr);
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
        SetStandardButtonIcon(cancel, QDialogButtonBox::Cancel);
    TDocFactory* factory = FindFactoryOfType(m_filterCombo->DocumentType());
    // Several files can be selected only for opening or importing, and only if the factory of the
    // type allows it. Without a factory one file is the limit. SetDocumentType applies the same
    // rule, so change both together.
    const bool several = (m_fileAction == kFileActionOpen || m_fileAction == kFileActionImport) && factory &&
                         factory->flags.multipleSelection;
    m_fileView->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Passes the type to the filter combo, loads the favourites of its factory and sets the selection
// mode again, which depends on that factory. For a type without a factory, Reload returns early
// and the old rows stay.
void TFileBrowser::SetDocumentType(uint32_t docType)
{
    m_filterCombo->SetDocumentType(docType, m_fileAction);
    m_favorites->m_factory = FindFactoryOfType(docType);
    m_favorites->Reload();
    TDocFactory* factory = m_favorites->m_factory;
    const bool several = (m_fileAction == kFileActionOpen || m_fileAction == kFileActionImport) && factory &&
                         factory->flags.multipleSelection;
    m_fileView->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Selects the row of `path`. If the model does not know the path or the proxy filters it out, the
// present selection stays. The current row is not moved, so the follow-up work comes from the
// timer in OnSelectionChanged.
void TFileBrowser::SelectFile(const QString& path)
{
    const QModelIndex source = m_fileModel->index(path);
    const QModelIndex shown = m_proxy->mapFromSource(source);
    if (!source.isValid() || !shown.isValid())
        return;
    m_fileView->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A visible look-in combo with text goes first; otherwise the root of the file model is the
// answer. In a hidden browser the combo is not visible either, so the root counts there.
QString TFileBrowser::GetCurrentFolder() const
{
    if (m_lookInCombo->isVisible() && !m_lookInCombo->currentText().isEmpty())
        return m_lookInCombo->currentText();
    return m_fileModel ? m_fileModel->rootPath() : QString();
}

// Gives the paths of the selected files without the folders: two files and a folder give two
// paths. Only column 0 is asked for, so each row appears once.
QStringList TFileBrowser::GetSelectedFiles() const
{
    QStringList files;
    if (!m_fileModel)
        return files;
    for (const QModelIndex& index : m_fileView->selectionModel()->selectedRows(0)) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (m_fileModel->isDir(source))
            continue;
        const QString path = m_fileModel->filePath(source);
        if (!path.isEmpty())
            files.append(path);
    }
    return files;
}

// The current row need not be selected, and it can be a folder. Without a current row the result
// is an empty QFileInfo.
QFileInfo TFileBrowser::CurrentFileInfo() const
{
    const QModelIndex current = m_fileView->currentIndex();
    if (!current.isValid() || !m_fileModel)
        return {};
    return m_fileModel->fileInfo(m_proxy->mapToSource(current));
}

// Does the cheap part at once, the buttons and the file name, and schedules the rest.
void TFileBrowser::OnSelectionChanged()
{
    const QStringList selected = GetSelectedFiles();
    if (QPushButton* open = m_ui->buttonBox->button(QDialogButtonBox::Open))
        open->setEnabled(!selected.isEmpty());
    if (m_fileAction >= kFileActionSave)
        emit signalFileNameSelected(selected.isEmpty() ? QString() : selected.first());
    // The views select first and move the current row afterwards: what depends on the current file waits for that
    // move, or for the end of the event when the current row stays.
    if (m_selectionWorkPending)
        return;
    m_selectionWorkPending = true;
    // Worked out now and not in RunSelectionWork, because the key's time window or the mouse press
    // may be over by then. Further changes before the work runs keep this first answer.
    m_selectionByUser =
        FileBrowserClockMs() - m_fileView->m_lastArrowKeyTime <= kArrowKeyWindowMs || m_fileView->m_mousePressDepth > 0;
    QTimer::singleShot(0, this, &TFileBrowser::RunSelectionWork);
}

// Reached from the timer and from OnCurrentRowChanged. The first to come clears the flag and does
// the work, the other returns, so playback is not started twice for one change.
void TFileBrowser::RunSelectionWork()
{
    if (!m_selectionWorkPending)
        return;
    m_selectionWorkPending = false;
    UpdatePlayControls();
    if (m_fileModel && m_fileModel->m_docType == kWaveType)
        CheckAudioRegions();
    AfterSelectionPlayback();
}

void TFileBrowser::OnCurrentRowChanged(const QModelIndex& current)
{
    // With Ctrl, Shift or the left button the view arranges the selection itself, and selecting
    // here would destroy a multiple selection. In the other cases, such as an arrow key, the
    // selection follows the current row.
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    // TODO(integration): add the modifiers that a remote-control device emulates.
    if ((modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) == 0 &&
        QApplication::mouseButtons() != Qt::LeftButton && current.isValid())
        m_fileView->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The select call above may just have run OnSelectionChanged and set the pending flag; the
    // work is then done here, with the new current row in place. With nothing pending the call has
    // no effect.
    RunSelectionWork();
}

// Handles both accepting and rejecting. A receiver of the signals may cause another call of done;
// the depth counter makes that inner call return at once, and the guard lowers it again on each
// way out.
void TFileBrowser::done(int result)
{
    ++m_doneDepth;
    const auto leave = qScopeGuard([this] { --m_doneDepth; });
    if (m_doneDepth > 1)
        return;
    if (result == QDialog::Accepted) {
        // When saving, the browser only reports the press and stays open; the signal's receiver
        // has to do the rest.
        if (m_fileAction >= kFileActionSave) {
            emit signalUserHasPressedSave();
            return;
        }
        const QStringList selected = GetSelectedFiles();
        // Accepting without a selected file leaves the dialog open.
        if (selected.isEmpty())
            return;
        TFileNameList files;
        // Files that have vanished from the disk since they were listed are left out.
        for (const QString& path : selected)
            if (QFileInfo::exists(path))
                files.Append(TFileName(path));
        if (m_fileAction == kFileActionOpen || m_fileAction == kFileActionImport)
            emit signalWantedFiles(m_fileAction, int(m_documentType), files);
    }
    // QDialog::done hides the widget, so it is called only for a real dialog. Embedded browsers
    // stay visible after opening files.
    if (m_context == kDialog)
        QDialog::done(result);
}

bool TFileBrowser::event(QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press, so a shortcut
    // on Return or Enter elsewhere in the window does not take it.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

// Tells whether the file view wants a key that could also be a shortcut; the caller accepts the
// event. Ctrl, Alt and Meta combinations are left to shortcuts, except "select all". G is claimed
// and Shift+G is not; F is claimed with Shift too, and Ctrl+F is not.
bool TFileBrowser::HandleShortcutOverride(QKeyEvent* event) const
{
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != 0 && !event->matches(QKeySequence::SelectAll))
        return false;
    const int key = event->key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_F5:
    case Qt::Key_Back:
    case Qt::Key_Forward:
    case Qt::Key_F: return true;
    default: return key >= Qt::Key_A && key <= Qt::Key_Z && !(event->modifiers() & Qt::ShiftModifier);
    }
}

// Order matters here: the mouse's back and forward buttons come first and work on any watched
// object, then the keys of the browser, the look-in combo and the file view. Returning true ends
// the event's way.
bool TFileBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton) {
            HistoryBack();
            return true;
        }
        if (button == Qt::ForwardButton) {
            HistoryForward();
            return true;
        }
    }
    const bool isKey = event->type() == QEvent::KeyPress;
    auto* keyEvent = isKey ? static_cast<QKeyEvent*>(event) : nullptr;
    if (watched == this && keyEvent) {
        const int key = keyEvent->key();
        if (key == Qt::Key_F5) {
            Refresh();
            return true;
        }
        // Escape closes the search if it is open and is consumed in either case, so it does not
        // reach QDialog, which would reject the dialog.
        if (key == Qt::Key_Escape) {
            if (m_ui->searchButton->isChecked())
                m_ui->searchButton->click();
            return true;
        }
        if (key == Qt::Key_F) {
            if (keyEvent->modifiers() & Qt::ControlModifier)
                m_ui->searchButton->click();
            return true;
        }
    }
    // Swallowed, so that the arrow keys do not step through the entries of the combo.
    if (watched == m_lookInCombo && keyEvent && (keyEvent->key() == Qt::Key_Up || keyEvent->key() == Qt::Key_Down))
        return true;
    if (watched == m_fileView) {
        // Only uses the moment of showing; false lets the view handle the event as usual.
        if (event->type() == QEvent::Show) {
            CheckPendingResort();
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride && m_fileView->hasFocus() &&
            HandleShortcutOverride(static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (keyEvent) {
            const int key = keyEvent->key();
            // An exact comparison: Alt+Left goes back, while Alt+Shift+Left remains an ordinary
            // key.
            const bool onlyAlt = keyEvent->modifiers() == Qt::AltModifier;
            if (key == Qt::Key_Backspace || key == Qt::Key_Back || (key == Qt::Key_Left && onlyAlt)) {
                HistoryBack();
                return true;
            }
            if (key == Qt::Key_Forward || (key == Qt::Key_Right && onlyAlt)) {
                HistoryForward();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The focus is then in the name editor, and Enter has to finish the edit there
                // instead of opening the file.
                if (m_fileView->IsEditing() && !m_fileView->hasFocus())
                    return false;
                accept();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs when the filter combo selects a type. Changing between audio and other types resets the
// model and sets up header, root folder and sorting anew. Within one group only the type is
// replaced, and the folder changes only if `relatedPath` is given.
void TFileBrowser::_UpdateModelWithDocumentType(uint docType, const QString& relatedPath)
{
    if (docType == m_documentType)
        return;
    const uint32_t old = m_documentType;
    m_documentType = docType;
    const bool audio = TFileSystemModel::IsAudioDocumentType(docType);
    // Compares with the type the model holds, while the test further down uses the browser's
    // former type; the two are kept separately.
    if (TFileSystemModel::IsAudioDocumentType(m_fileModel->m_docType) != audio) {
        m_fileModel->ResetForDocumentType(docType);
    } else {
        m_fileModel->m_docType = docType;
    }
    if (TFileSystemModel::IsAudioDocumentType(old) != audio) {
        QString folder = relatedPath.isEmpty() ? m_fileModel->rootPath() : relatedPath;
        // Where the volumes folder does not exist the model keeps its relative "." root, which the file view
        // cannot be rooted at: the browser starts in the home folder instead.
        if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).exists())
            folder = QDir::homePath();
        m_fileView->header()->reset();
        m_fileView->ResizeColumnsToSampleTexts();
        SetRootFolder(folder);
        m_fileView->header()->setSortIndicator(0, Qt::AscendingOrder);
        for (int column = 0; column < m_proxy->columnCount(); ++column)
            if (!m_fileView->isColumnHidden(column))
                m_fileView->resizeColumnToContents(column);
    } else if (!relatedPath.isEmpty()) {
        _ShowDirectory(relatedPath);
    }
    if (docType != kWaveType)
        m_regionWidget->hide();
}

// Replaces the model's suffix filters and ends a running search; unchecking the button also closes
// the search bar through its `toggled` signal.
void TFileBrowser::_SelectNameFilter(const QStringList& filterSuffix)
{
    m_fileModel->setNameFilters(filterSuffix);
    m_ui->searchButton->setChecked(false);
}

// Filters in the proxy, on top of the model's name filters, so a file has to pass both. The text
// is a wildcard pattern without regard to case, in which * stands for any characters and ? for
// one.
void TFileBrowser::_Searched(const QString& text)
{
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard));
}

// Brings the row and the preview of a file up to date after it was written or renamed. Early
// returns drop what cannot concern this browser: files opened without a writing flag, files
// outside the root folder and files without a suffix.
void TFileBrowser::_OnClosedFile(const QString& path, int openFlags)
{
    if ((openFlags & kOpenFlagsForWriting) == 0 || IsQuitting() || !m_fileModel)
        return;
    // Both paths get forward slashes, since they are compared as text.
    const QString file = QDir::fromNativeSeparators(path);
    const QString root = QDir::fromNativeSeparators(m_fileModel->rootPath());
    if (!file.startsWith(root, Qt::CaseInsensitive))
        return;
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return;
    const QString extension = file.mid(dot + 1);
    for (const char* skipped : {"gpk", "vs", "$$$", "mrk"})
        if (extension == QLatin1String(skipped))
            return;
    // The filters are matched against the whole path; "*.wav" still fits "/Volumes/a/x.wav",
    // because * also covers slashes. With an empty filter list no file qualifies.
    bool qualifies = false;
    for (const QString& filter : m_fileModel->nameFilters())
        if (QRegExp(filter, Qt::CaseInsensitive, QRegExp::Wildcard).exactMatch(file))
            qualifies = true;
    if (!qualifies)
        return;
    // Has to come before the refresh, which could otherwise be answered with the information kept
    // from before the file changed.
    ForgetAudioFileInfo(TFileName(file));
    m_fileModel->RefreshFile(TFileName(file));
    if (m_preview && !m_preview->Path().isEmpty() && QFileInfo(m_preview->Path()) == QFileInfo(file)) {
        m_preview->rebuildImage();
        m_preview->update();
    }
}

// Cuts the application's signals and also removes calls already posted to this object, because
// disconnecting does not reliably stop those. Without this a late _OnClosedFile could run during
// shutdown. It drops all queued calls to the browser, not only the recorded ones.
void TFileBrowser::OnQuit()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_appConnections))
        disconnect(connection);
    m_appConnections.clear();
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

// Writes four byte arrays: main, left and region splitter, then the file view's header.
// RestoreLayoutState reads them by position, so a new part belongs at the end.
QByteArray TFileBrowser::SaveLayoutState() const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << m_ui->mainSplitter->saveState() << m_ui->leftSplitter->saveState()
           << m_ui->audioRegionSplitter->saveState() << m_fileView->header()->saveState();
    return bytes;
}

// Counterpart of SaveLayoutState. An empty or unreadable state leaves the layout as it is. A part
// is applied only if the splitter before it accepted its own.
void TFileBrowser::RestoreLayoutState(const QByteArray& state)
{
    if (state.isEmpty())
        return;
    QDataStream stream(state);
    QByteArray part;
    stream >> part;
    if (stream.status() != QDataStream::Ok)
        return;
    if (m_ui->mainSplitter->restoreState(part)) {
        stream >> part;
        if (m_ui->leftSplitter->restoreState(part)) {
            stream >> part;
            m_ui->audioRegionSplitter->restoreState(part);
        }
    }
    // A collapsed region list comes back at its default size. Only that splitter is reset: the region list is
    // hidden most of the time, and resetting the others too would lose the folder tree's width on every restore.
    const QList<int> sizes = m_ui->audioRegionSplitter->sizes();
    // For example, sizes of 600 and 0 fail the test for the second pane, and the splitter returns
    // to 400 and 200.
    if (sizes.size() != 2 || sizes[0] < kMinimumSplitterSize || sizes[1] < kMinimumSplitterSize)
        m_ui->audioRegionSplitter->setSizes(kDefaultRegionSplitterSizes);
    stream >> part;
    // A state that ends before the header part leaves the columns as they are.
    if (stream.status() == QDataStream::Ok)
        m_fileView->header()->restoreState(part);
}

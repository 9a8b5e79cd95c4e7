/*
 * Runs the modal metadata editor and hands the result back through the caller's buffer and flags.
 * The constructor sets up the controls of the sections in the mask and fills them from m_contents,
 * which holds the parsed metadata. Most edits stay in the controls until BuildMetaData reads them,
 * but ID3 table edits go into the frames of m_contents at once, and edits of ID3 and iXML also set
 * change marks there. Accepting the dialog leads to Commit, which writes the buffer only if the
 * editable metadata differs. Presets take the same road: saving one builds the data, loading one
 * replaces the buffer in m_contents and fills the controls again.
 */
#include "audio/metadata/editor/riff_metadata_dialog.h"

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/default_metadata.h"
#include "audio/metadata/id3_metadata_text.h"
#include "audio/metadata/picture_label.h"
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/variable_menus.h"
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/presets/preset_box.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/views/delegates/editing_delegates.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

namespace {

// Under this role an ID3 cell carries the bytes of its frame body, by which _Id3TextChanged finds
// the frame that belongs to the row.
constexpr int kPayloadRole = Qt::UserRole;

/// Raises the counter for its life, so that the cell changes the program makes are not taken for the user's.
struct TUpdateGuard {
    // Refers to the counter itself, which therefore has to outlive the guard. Guards may nest: two
    // of them make it 2, and the end of the inner one leaves 1, so changes are still ignored.
    explicit TUpdateGuard(int& counter) : count(++counter) {}
    ~TUpdateGuard() { --count; }
    // A copy would lower the counter at its end without ever having raised it.
    Q_DISABLE_COPY_MOVE(TUpdateGuard)
    int& count;
};

// The recommended category names of cart chunks; "Sound effects" is listed twice, as the broadcast lists do.
const char* const kCartCategories[] = {
    "All",
    "Beds",
    "Sound bits",
    "Commercials",
    "Contests",
    "Daily play lists",
    "Emergency broadcast",
    "Sound effects",
    "Fillers",
    "Station ID",
    "Intros",
    "Jingles",
    "Liners",
    "Logos",
    "Magic call",
    "Music",
    "Network delay",
    "News",
    "Promos",
    "Public service announcements",
    "Segues",
    "Shows",
    "Sound effects",
    "Spots",
    "Sports",
    "Stagers",
    "Announcer stack",
    "Sweeps",
    "Test tones",
    "Temporary",
};

/// The sections whose tab the mask leaves out, in the order in which they are disabled.
struct TSectionTab {
    ERiffMetaDataSection section;
    int tab;
};
// A section without a row here would keep its tab enabled whatever the mask says.
constexpr TSectionTab kSectionTabs[] = {
    {kMetaDataId3, kMetaDataId3Tab},   {kMetaDataExtra, kMetaDataExtraTab}, {kMetaDataCart, kMetaDataCartTab},
    {kMetaDataAxml, kMetaDataAxmlTab}, {kMetaDataIxml, kMetaDataIxmlTab},   {kMetaDataBwf, kMetaDataBwfTab},
    {kMetaDataInfo, kMetaDataInfoTab},
};

// The table must already have its three columns, since modes are set by column index. With
// sizedNames the first two follow their contents; without it the user can drag them. The value
// column takes the remaining width in both cases.
void SetUpValueTable(QTableWidget* table, bool sizedNames)
{
    QHeaderView* header = table->horizontalHeader();
    const QHeaderView::ResizeMode mode = sizedNames ? QHeaderView::ResizeToContents : QHeaderView::Interactive;
    header->setSectionResizeMode(0, mode);
    header->setSectionResizeMode(1, mode);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->setSectionsClickable(false);
    QHeaderView* rows = table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::ResizeToContents);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows take the default height, so rows inserted later are as low as the style permits
    // too.
    rows->setDefaultSectionSize(rows->minimumSectionSize());
}

// Makes a delegate for one column. canVariable is true for the value columns and false for the ID3
// descriptions.
TLineEditItemDelegate* ValueDelegate(QTableWidget* table, const std::shared_ptr<TContextualVariableSet>& variables,
                                     bool canVariable)
{
    auto* delegate = new TLineEditItemDelegate(table, variables);
    delegate->m_canVariable = canVariable;
    return delegate;
}

} // namespace

// Returns a reference to a static, so that a caller can assign to it. The choice lasts from one
// dialog to the next while the program runs and starts as true.
bool& TRiffMetaDataDialog::FitPictureToWindow()
{
    static bool fit = true;
    return fit;
}

// Returns true only if the dialog was accepted and the buffer or the flags differ from before.
// Accepting without an edit gives false, because Commit then leaves the buffer alone.
bool TRiffMetaDataDialog::EditMetaData(QWidget* parent, TAudioFileFormatConfig* format, QByteArray& metadata,
                                       int sectionMask, bool id3Only, TMetaDataProcessFlags& switches, int sampleRate,
                                       std::shared_ptr<TContextualVariableSet> variables)
{
    // The dialog writes through the reference, so the old bytes are needed for the comparison and
    // for cancelling. QByteArray shares its data, which makes this copy cheap.
    const QByteArray given = metadata;
    bool changed = false;
    {
        TRiffMetaDataDialog dialog(parent, format, metadata, sectionMask, id3Only, switches, sampleRate,
                                   std::move(variables));
        // Taken after construction, so that flags which building the dialog may have adjusted do
        // not count as a change by the user.
        const TMetaDataProcessFlags built = switches;
        if (dialog.Exec() == QDialog::Accepted) {
            changed = metadata != given || !(switches == built);
        } else {
            metadata = given;
        }
    }
    return changed;
}

// Keeps references to the caller's buffer and flags, which must outlive the dialog. The order
// matters: setupUi creates the controls, the set-up functions give them lists, limits and
// delegates, and only then does FillControls put values in.
TRiffMetaDataDialog::TRiffMetaDataDialog(QWidget* parent, TAudioFileFormatConfig* format, QByteArray& metadata,
                                         int sectionMask, bool id3Only, TMetaDataProcessFlags& switches, int sampleRate,
                                         std::shared_ptr<TContextualVariableSet> variables)
    : TDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_format(format), m_metadata(metadata), m_switches(switches), m_id3Only(id3Only),
      m_variables(std::move(variables)), m_presetRecord(format, TPseudoConfig::kAttributeBlock),
      m_contents(metadata, switches, sectionMask, id3Only)
{
    setupUi(this);
    ShareWhatsThisWithBuddies(this, false);
    InitButtonBox(m_buttonBox);
    m_boldFont = m_id3v2Table->font();
    m_boldFont.setWeight(75);

    // The dialog owns the label until SetUpId3Controls gives it to the scroll area. Without an ID3
    // section it stays with the dialog and is freed with it.
    m_pictureLabel = new TPictureLabel(this);
    // Makes layouts ignore the size of the picture, which would otherwise keep the label from
    // shrinking; the minimum size below still holds.
    m_pictureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setMinimumSize(16, 16);

    // With ID3 only, the controls of the other tabs get no lists, limits or delegates, and the
    // sample rate is not used.
    if (m_id3Only) {
        m_useAsDefault->hide();
        m_loadDefault->hide();
    } else {
        SetUpFullMode(sampleRate);
    }
    if (m_contents.HasSection(kMetaDataId3))
        SetUpId3Controls();
    // Tabs are disabled and not removed, because removing one would shift the indexes that the tab
    // constants stand for.
    for (const TSectionTab& row : kSectionTabs)
        if (!m_contents.HasSection(row.section))
            m_tabs->setTabEnabled(row.tab, false);
    m_tabs->setTabText(kMetaDataId3Tab, tr("ID3 / iTunes"));
    m_labId3Comment->setText(m_labId3Comment->text() + " (i)");
    if (m_id3Only) {
        // The only tab there is to edit, whichever tab the full editor showed last.
        m_noTabRestore = true;
        m_tabs->setCurrentIndex(kMetaDataId3Tab);
    }

    // True marks the first fill; the fills after a preset pass false.
    FillControls(true);
    // Reset neither accepts nor rejects a button box, so the dialog stays open while the user is
    // asked what to clear.
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, &TRiffMetaDataDialog::_ClearAll);
    if (m_contents.HasSection(kMetaDataInfo))
        m_infoTable->setFocus(Qt::OtherFocusReason);
    // The editor always starts from the metadata that it was given.
    m_loadLastPreset = false;
    Ui::MetadataEditor::m_presetBox->SetPreset(this, &m_presetRecord, true);
    // Connected after SetPreset, so that a signal from that call could not clear the controls just
    // filled.
    connect(Ui::MetadataEditor::m_presetBox, &TPresetBox::signalAboutToLoadPreset, this,
            &TRiffMetaDataDialog::_AboutToLoadPreset);
}

TRiffMetaDataDialog::~TRiffMetaDataDialog() = default;

// Prepares the controls outside ID3. It runs before the first FillControls, so limits and lists
// are in place when values arrive, and it does not look at the mask, as the controls of a disabled
// tab exist too.
void TRiffMetaDataDialog::SetUpFullMode(int sampleRate)
{
    m_labStoredMd5->setWhatsThis(m_generateMd5->whatsThis());

    SetUpValueTable(m_infoTable, true);
    // Queued, so that the view finishes the key press or click that activated the cell before an
    // editor opens in it.
    connect(m_infoTable, &QTableWidget::activated, this, &TRiffMetaDataDialog::_EditListInfo, Qt::QueuedConnection);
    TLineEditItemDelegate* infoValues = ValueDelegate(m_infoTable, m_variables, true);
    m_infoTable->setItemDelegateForColumn(2, infoValues);
    connect(infoValues, &TLineEditItemDelegate::signalWantObjectName, this, &TRiffMetaDataDialog::_ObjectName);

    // These names do not pass through tr, so the entries are the same in every interface language.
    for (const char* category : kCartCategories)
        m_cartCategory->addItem(QString::fromLatin1(category));

    // Each call puts the second control right after the first, so the pairs overlap and have to
    // stay in this order to form one chain.
    QWidget::setTabOrder(m_ebuDesc, m_ebuOriginator);
    QWidget::setTabOrder(m_ebuOriginator, m_usidData);
    QWidget::setTabOrder(m_usidData, m_ebuCodingHistory);
    QWidget::setTabOrder(m_ebuCodingHistory, m_ebuDate);
    QWidget::setTabOrder(m_ebuDate, m_ebuTimeRef);
    const QWidget* const cartOrder[] = {
        m_cartTitle,           m_cartArtist,     m_cartCutNumber,       m_cartClientId,  m_cartCategory,
        m_cartClassification,  m_cartOutCue,     m_cartStartDate,       m_cartStartTime, m_cartEndDate,
        m_cartEndTime,         m_cartProducerId, m_cartProducerVersion, m_cartUserText,  m_cartUrl,
        m_generateCartMarkers, m_cartTags};
    // Links each control to the one before it: 17 entries give 16 pairs, hence the start at 1. The
    // casts are needed because setTabOrder takes pointers to non-const widgets.
    for (size_t i = 1; i < std::size(cartOrder); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(cartOrder[i - 1]), const_cast<QWidget*>(cartOrder[i]));

    // QLineEdit also cuts text that the program sets, so a title of 70 characters would be shown,
    // and read back, with 64.
    for (TLineEdit* edit : {m_cartTitle, m_cartArtist, m_cartCutNumber, m_cartClientId, m_cartClassification,
                            m_cartOutCue, m_cartProducerId, m_cartProducerVersion, m_cartUserText, m_cartUrl})
        edit->GetLineEdit()->setMaxLength(64);
    // lineEdit() is null if the box is not editable.
    if (QLineEdit* category = m_cartCategory->lineEdit())
        category->setMaxLength(64);

    // Pairs each multi-line edit with the slot that opens its variable menu; an edit added here
    // also needs a slot of its own.
    const std::pair<QPlainTextEdit*, void (TRiffMetaDataDialog::*)()> menus[] = {
        {m_ebuDesc, &TRiffMetaDataDialog::_VariableMenuEbuDesc},
        {m_ebuCodingHistory, &TRiffMetaDataDialog::_VariableMenuCodingHistory},
        {m_iXmlUserTextControl, &TRiffMetaDataDialog::_VariableMenuIXml},
        {m_aXmlTextEditor, &TRiffMetaDataDialog::_VariableMenuAXml},
        {m_cartTags, &TRiffMetaDataDialog::_CartMenuComment},
    };
    for (const auto& [edit, slot] : menus)
        connect(edit, &QWidget::customContextMenuRequested, this, slot);

    SetUpUmidControls(sampleRate);
}

// Runs in both modes, provided that there is an ID3 section. It has to come before the first fill,
// which needs the genre and type lists to select from.
void TRiffMetaDataDialog::SetUpId3Controls()
{
    SetUpValueTable(m_id3v2Table, false);
    connect(m_id3v2Table, &QTableWidget::activated, this, &TRiffMetaDataDialog::_EditId3Text, Qt::QueuedConnection);
    // This signal also comes when the program changes a cell, which is why such changes are made
    // under a TUpdateGuard.
    connect(m_id3v2Table, &QTableWidget::cellChanged, this, &TRiffMetaDataDialog::_Id3TextChanged);
    // Columns 1 and 2 need separate delegates, because only values may hold variables.
    m_id3v2Table->setItemDelegateForColumn(1, ValueDelegate(m_id3v2Table, m_variables, false));
    TLineEditItemDelegate* values = ValueDelegate(m_id3v2Table, m_variables, true);
    m_id3v2Table->setItemDelegateForColumn(2, values);
    connect(values, &TLineEditItemDelegate::signalWantObjectName, this, &TRiffMetaDataDialog::_ObjectName);
    {
        // The first item added to an empty box becomes current and emits a change. Without the
        // blockers, filling the lists could pass for an edit by the user.
        const QSignalBlocker genreBlocker(m_genre);
        const QSignalBlocker typeBlocker(m_pictureType);
        // The blank entry stands for no genre and carries 255, a number outside the 0 to 147 added
        // below.
        m_genre->addItem(QString(), 255);
        for (int genre = 0; genre <= 147; ++genre)
            m_genre->addItem(Id3v1GenreName(genre), genre);
        // Type 2 is not offered, so index and type differ from the third entry on: "Cover (Front)"
        // is at index 2 with type 3. Code that needs the type has to read the item's data.
        const std::pair<QString, int> types[] = {
            {tr("Other"), 0},
            {tr("32x32 Pixels File Icon (PNG Only)"), 1},
            {tr("Cover (Front)"), 3},
            {tr("Cover (Back)"), 4},
            {tr("Leaflet Page"), 5},
            {tr("Media (e.g. Label Side of CD)"), 6},
            {tr("Lead Artist"), 7},
            {tr("Artist"), 8},
            {tr("Conductor"), 9},
            {tr("Band/Orchestra"), 10},
            {tr("Composer"), 11},
            {tr("Text Writer"), 12},
            {tr("Recording Location"), 13},
            {tr("During Recording"), 14},
            {tr("During Performance"), 15},
            {tr("Video Screen Capture"), 16},
            {tr("Reserved"), 17},
            {tr("Illustration"), 18},
            {tr("Band/Artist Logo"), 19},
            {tr("Publisher/Studio Logo"), 20},
        };
        for (const auto& [text, value] : types)
            m_pictureType->addItem(text, value);
    }
    m_pictureScrollArea->setBackgroundRole(QPalette::Dark);
    // The scroll area becomes the parent of the label and owns it from here on.
    m_pictureScrollArea->setWidget(m_pictureLabel);
    {
        // Showing the stored choice must not act like a click, which would draw a picture before
        // the controls are filled.
        const QSignalBlocker blocker(m_fitToWindow);
        m_fitToWindow->setChecked(FitPictureToWindow());
    }
    connect(m_pictureLabel, &TPictureLabel::signalResized, this, &TRiffMetaDataDialog::_UpdatePixmap);
    connect(m_pictureLabel, &TPictureLabel::signalDoubleClick, this, &TRiffMetaDataDialog::_SwapPicture);
    connect(m_id3v2Comment, &QWidget::customContextMenuRequested, this, &TRiffMetaDataDialog::_VariableMenuId3Comment);
}

// Only the first four characters count, so a cell that reads "TXXX text" gives "TXXX". A row
// without an item in column 0 gives an empty id, for which callers have to be ready.
QByteArray TRiffMetaDataDialog::FrameIdOfRow(QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, 0);
    return item ? item->text().toLatin1().left(4) : QByteArray();
}

void TRiffMetaDataDialog::PresetToUi()
{
    FillControls(false);
}

void TRiffMetaDataDialog::OnPresetLoaded(ETypePreset, FPresetLoadContexts)
{
    ApplyPresetRecord();
}

// The buffer has to be replaced first, since FillControls shows what m_contents holds.
void TRiffMetaDataDialog::ApplyPresetRecord()
{
    m_contents.ReplaceBuffer(m_presetRecord.data);
    FillControls(false);
}

// Gives the metadata as the controls show it now and leaves the caller's buffer alone. The UMID
// settings are stored before the controls are read. A cell editor that is still open is not
// counted, so Commit and the preset code close it first.
QByteArray TRiffMetaDataDialog::BuildMetaData()
{
    if (m_contents.HasSection(kMetaDataBwf))
        StoreUmidSettings();
    return m_contents.BuildMetaData(ReadControls());
}

// Clears the contents first and then shows the fields that this returns, so data and controls stay
// in step.
void TRiffMetaDataDialog::ClearAll()
{
    ShowFields(m_contents.ClearAll(), false);
}

void TRiffMetaDataDialog::OnAccepted()
{
    Commit();
}

// Writes the caller's buffer if the editable metadata differs from the initial one. If it does
// not, the buffer keeps its exact bytes, even where a fresh build would arrange them differently.
void TRiffMetaDataDialog::Commit()
{
    // Taking the current index away makes the view commit and close an open cell editor. Without
    // this, text still being typed would be lost. The same holds for the ID3 table.
    m_infoTable->setCurrentIndex({});
    m_id3v2Table->setCurrentIndex({});
    const QByteArray built = BuildMetaData();
    if (!EqualEditableMetaData(built, m_contents.InitialBuffer())) {
        m_metadata.clear();
        // A result equal to the cleared state carries no metadata, so the caller gets an empty
        // buffer instead of a shell of empty chunks.
        if (built != m_contents.ClearedSnapshot())
            m_metadata = built;
    }
}

void TRiffMetaDataDialog::_LoadedPreset(ETypePreset type, FPresetLoadContexts context)
{
    OnPresetLoaded(type, context);
}

// Names the edited value after its table and row, so each key gets its own name. The index may be
// in any column, therefore the key is taken from column 0. For an ID3 row only the frame id
// counts: "TIT2 text" in a table named "t" gives "t-TIT2".
void TRiffMetaDataDialog::_ObjectName(QAbstractItemView* itemView, const QModelIndex& index, QString& objectName)
{
    objectName = itemView->objectName() + "-";
    const QString key = index.sibling(index.row(), 0).data().toString();
    if (itemView == m_infoTable)
        objectName += key;
    else if (itemView == m_id3v2Table)
        objectName += key.left(4);
}

// Ends open cell editors as Commit does, so that the preset includes the text just typed. The data
// is stored even if nothing was changed.
void TRiffMetaDataDialog::_AboutToSavePseudoConfig(TPseudoConfig* config)
{
    m_infoTable->setCurrentIndex({});
    m_id3v2Table->setCurrentIndex({});
    config->data = BuildMetaData();
}

// Comes before the preset is read, so that it starts from cleared contents and not on top of the
// previous settings.
void TRiffMetaDataDialog::_AboutToLoadPreset()
{
    ClearAll();
}

void TRiffMetaDataDialog::_EditListInfo(const QModelIndex& index)
{
    // The view refuses to open a second editor while one is open.
    if (index.column() == 2)
        m_infoTable->edit(index);
}

// The frame id is never edited and the value always may be. The description opens only for frames
// whose body has one.
void TRiffMetaDataDialog::_EditId3Text(const QModelIndex& index)
{
    if (index.column() == 0)
        return;
    if (index.column() == 2 || Id3FrameHasDescription(FrameIdOfRow(m_id3v2Table, index.row())))
        m_id3v2Table->edit(index);
}

// Carries an edited description or value into the ID3 frames at once. It builds a new frame body,
// finds the old one by its bytes and replaces it, then stores the new bytes in the cells for the
// next edit.
void TRiffMetaDataDialog::_Id3TextChanged(int row, int)
{
    // Changes made by the program, including those further down in this function, end here.
    if (m_updateGuard > 0)
        return;
    const QByteArray id = FrameIdOfRow(m_id3v2Table, row);
    QTableWidgetItem* valueItem = m_id3v2Table->item(row, 2);
    const QTableWidgetItem* nameItem = m_id3v2Table->item(row, 1);
    // A row that is not complete has no frame to update yet.
    if (id.isEmpty() || !valueItem)
        return;
    const QString description = Id3FrameHasDescription(id) && nameItem ? nameItem->text() : QString();
    const QString value = valueItem->text();
    const QByteArray old = valueItem->data(kPayloadRole).toByteArray();
    QString stored;
    // stored receives the text as the frame body holds it, which can differ from what was typed.
    const QByteArray payload = MakeId3FrameBody(id, description, value, &stored);

    TId3FrameMap& frames = m_contents.Id3Tag().KnownFrames;
    // An id can occur more than once, so the search goes on through its entries until the bytes
    // match. With two TXXX frames, the old body in the cell tells which one was edited. If two
    // bodies are identical, it makes no difference which is replaced.
    auto entry = frames.find(id);
    while (entry != frames.end() && entry.key() == id && entry.value() != old)
        ++entry;
    // Without a matching frame nothing is stored and the tag is not marked as changed.
    if (entry == frames.end() || entry.key() != id)
        return;
    {
        // setText and setData below both emit cellChanged. Without the guard this slot would enter
        // itself while frame and cells do not agree.
        const TUpdateGuard guard(m_updateGuard);
        if (stored != value)
            valueItem->setText(stored);
        // The frame and the cells must end up with the same bytes, as the next edit of either
        // column looks the frame up by them.
        entry.value() = payload;
        valueItem->setData(kPayloadRole, payload);
        if (QTableWidgetItem* name = m_id3v2Table->item(row, 1); name && Id3FrameHasDescription(id))
            name->setData(kPayloadRole, payload);
        m_contents.SetId3v2Changed();
    }
    // TXXX is the user text frame, which a tag may hold many times. The guard has ended by now, so
    // the counter is back at its earlier value.
    if (id == "TXXX")
        KeepBlankUserTextRow();
}

void TRiffMetaDataDialog::_UpdatePixmap()
{
    if (m_contents.HasSection(kMetaDataId3))
        DrawPicture();
}

// With no picture there is nothing to swap, so a double click then adds one, as _AddPicture does.
void TRiffMetaDataDialog::_SwapPicture()
{
    LoadPictureFromFile(m_contents.Id3Tag().Pictures.isEmpty());
}

// The signal does not tell which edit sent it, so each edit has a small slot of its own. The
// position that the signal carries is dropped.
void TRiffMetaDataDialog::_VariableMenuEbuDesc()
{
    ExecVariableInsertionMenu(m_ebuDesc, m_variables);
}

void TRiffMetaDataDialog::_CartMenuComment()
{
    ExecVariableInsertionMenu(m_cartTags, m_variables);
}

void TRiffMetaDataDialog::_VariableMenuCodingHistory()
{
    ExecVariableInsertionMenu(m_ebuCodingHistory, m_variables);
}

void TRiffMetaDataDialog::_VariableMenuId3Comment()
{
    ExecVariableInsertionMenu(m_id3v2Comment, m_variables);
}

void TRiffMetaDataDialog::_VariableMenuAXml()
{
    ExecVariableInsertionMenu(m_aXmlTextEditor, m_variables);
}

void TRiffMetaDataDialog::_VariableMenuIXml()
{
    ExecVariableInsertionMenu(m_iXmlUserTextControl, m_variables);
}

void TRiffMetaDataDialog::_AutoEbuDateTime()
{
    m_ebuDate->setDateTime(QDateTime::currentDateTime());
}

void TRiffMetaDataDialog::_ClearAll()
{
    // These two values only have to differ from each other and from Cancel, so that the answers
    // can be told apart.
    constexpr auto kActiveTab = QMessageBox::StandardButton(0x4000);
    constexpr auto kAllTabs = QMessageBox::StandardButton(0x8000);
    const int answer = AskWithCustomButtons(
        tr("Select whether to reset the settings on the active tab or on all tabs."),
        {{kActiveTab, tr("Active Tab")}, {kAllTabs, tr("All Tabs")}, {QMessageBox::Cancel, tr("Cancel")}},
        QMessageBox::Cancel, {}, this);
    if (answer == kAllTabs) {
        ClearAll();
        // After a full reset the controls no longer match the chosen preset, so its file and title
        // go too. Resetting one tab keeps them.
        Ui::MetadataEditor::m_presetBox->ForgetPresetFile();
        Ui::MetadataEditor::m_presetBox->SetTitle(QString());
    } else if (answer == kActiveTab) {
        ClearActiveTab();
    }
}

// Clears only the controls of the current tab, where BuildMetaData later reads the empty values.
// The MD5 and ID3 tabs also have data in m_contents, which is cleared there as well.
void TRiffMetaDataDialog::ClearActiveTab()
{
    switch (m_tabs->currentIndex()) {
    case kMetaDataInfoTab:
        // The table deletes the old item when a new one takes its place, so data stored in the
        // cell goes with the text. The first two columns stay.
        for (int row = 0; row < m_infoTable->rowCount(); ++row)
            m_infoTable->setItem(row, 2, new QTableWidgetItem);
        break;
    case kMetaDataBwfTab:
        m_ebuDesc->clear();
        m_ebuCodingHistory->clear();
        m_ebuOriginator->SetText(QString());
        m_usidData->clear();
        m_ebuTimeRef->SetValue(0);
        m_ebuDate->setDateTime(NoOriginationDateTime());
        m_umidControl->clear();
        m_autoCreateUsid->setChecked(false);
        for (QLineEdit* edit :
             {m_loudnessValue, m_loudnessRange, m_maxShortTermLoudness, m_maxMomentaryLoudness, m_maxTruePeakLevel})
            edit->clear();
        m_computeLoudness->setChecked(false);
        m_autoCreateUmid->setChecked(false);
        break;
    case kMetaDataIxmlTab:
        m_iXML->setChecked(false);
        m_iXmlUserTextControl->clear();
        m_iXmlOriginal->clear();
        break;
    case kMetaDataAxmlTab: m_aXmlTextEditor->clear(); break;
    case kMetaDataCartTab: ClearCart(); break;
    case kMetaDataExtraTab:
        m_generateMd5->setChecked(false);
        m_contents.ClearMd5();
        break;
    case kMetaDataId3Tab: ClearId3(); break;
    default: break;
    }
}

void TRiffMetaDataDialog::ClearCart()
{
    for (TLineEdit* edit : {m_cartTitle, m_cartArtist, m_cartCutNumber, m_cartClientId, m_cartClassification,
                            m_cartOutCue, m_cartProducerId, m_cartProducerVersion, m_cartUserText, m_cartUrl})
        edit->SetText(QString());
    // Empties only the text of the box; clear() would remove the list of categories as well.
    m_cartCategory->setEditText(QString());
    m_cartTags->clear();
    // Start and end become the widest period, since these edits cannot be blank.
    m_cartStartDate->setDate(QDate(1900, 1, 1));
    m_cartStartTime->setTime(QTime(0, 0, 0));
    m_cartEndDate->setDate(QDate(2999, 12, 31));
    m_cartEndTime->setTime(QTime(23, 59, 59));
}

void TRiffMetaDataDialog::ClearId3()
{
    // The payloads have to be tested before ClearId3 empties them. Only a tag version that had
    // data is marked, so clearing an empty one is no change.
    if (!m_contents.Id3v1Payload().isEmpty())
        m_contents.SetId3v1Changed();
    if (!m_contents.Id3v2Payload().isEmpty())
        m_contents.SetId3v2Changed();
    m_contents.ClearId3();
    m_switches.id3ReplayGain = false;
    // Comes last, because it shows the state that the lines above leave.
    LoadId3Controls(false);
}

// Speaks up only when the option is switched on. The key is separate from that of the loudness
// notice, so hiding one does not hide the other.
void TRiffMetaDataDialog::_Md5Checksum(bool state)
{
    if (state)
        ShowInformationMessageOnce({kPrefAnswerDontShowMessage, nullptr, "RiffMd5"},
                                   tr("Activating this option slows down file saving."));
}

void TRiffMetaDataDialog::_ComputeLoudness(bool state)
{
    if (state)
        ShowInformationMessageOnce({kPrefAnswerDontShowMessage, nullptr, "RiffR128"},
                                   tr("Activating this option <b>noticeably</b> slows down file saving."));
}

// Both texts are far below the 64 characters that the edits take, so neither is cut.
void TRiffMetaDataDialog::_SetCartProducerApp()
{
    m_cartProducerId->SetText(QStringLiteral("Sonarix Zenit"));
    m_cartProducerVersion->SetText(QStringLiteral("11.1.10 (build 39)"));
}

void TRiffMetaDataDialog::_AddPicture()
{
    LoadPictureFromFile(true);
}

void TRiffMetaDataDialog::_NewPicture(int index)
{
    ShowPicture(index);
}

// For senders that give no index: starts at the first picture.
void TRiffMetaDataDialog::_NewPicture()
{
    ShowPicture(0);
}

// Stores the choice in the static first, because drawing may depend on it; the next dialog starts
// with it too.
void TRiffMetaDataDialog::_FitToWindow(bool fit)
{
    FitPictureToWindow() = fit;
    if (m_contents.HasSection(kMetaDataId3))
        DrawPicture();
}

// ID3v1 and ID3v2 have separate marks, so an edit of one does not mark the other as changed.
void TRiffMetaDataDialog::_Id3v2Changed()
{
    m_contents.SetId3v2Changed();
}

void TRiffMetaDataDialog::_Id3v1Changed()
{
    m_contents.SetId3v1Changed();
}

void TRiffMetaDataDialog::_UseAsDefault()
{
    const int answer = AskQuestion(tr("The current metadata settings will be used when saving or rendering audio "
                                      "files that do not contain any metadata.\n\nDo you want to continue?"),
                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, {}, this);
    if (answer != QMessageBox::Ok)
        return;
    m_presetRecord.SaveDefault(this);
    // The next file written takes the new default, whether it was stored or not.
    ClearDefaultMetaDataCache();
}

// If no default can be loaded, the controls keep what they show. Otherwise it continues like a
// loaded preset; OnPresetLoaded does not use either argument here.
void TRiffMetaDataDialog::_LoadDefault()
{
    if (m_presetRecord.LoadDefault())
        OnPresetLoaded(kUserPreset, 5);
}

// Both iXML edits set the same mark, so m_contents knows that the iXML was touched but not in
// which of the two.
void TRiffMetaDataDialog::_iXmlUserTextChange()
{
    m_contents.SetIxmlEdited();
}

void TRiffMetaDataDialog::_iXmlOriginalTextChange()
{
    m_contents.SetIxmlEdited();
}

// The list page of the audio file format dialog: the formats that a multi-format render writes at once.

#include "audio/files/dialogs/audio_file_format_dialog.h"

#include "audio/files/settings/format_selection.h"
#include "audio/files/settings/multi_format_model.h"
#include "base/files/file.h"
#include "qtx/commands/action.h"
#include "qtx/commands/builder_records.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/presets/preset_menus.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/item_views/item_view_commands.h"
#include "qtx/views/list_view.h"
#include "qtx/views/table_view.h"
#include "qtx/views/view_column_info.h"

#include <QCheckBox>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The check box of a list entry, which a click toggles without opening the menu.
constexpr int kCheckBoxWidth = 20;
// Marks a stored name as relative to the factory folder: a preset "Pop/High" there is kept as
// "%factory%/Pop/High", while a user preset is kept without a prefix. StoredPresetName and
// ShowFormatMenu must both write it the same way.
constexpr char kFactoryPrefix[] = "%factory%/";

// Column 0, the one with the check box and the format menu, takes the spare width, and the user
// can resize 1 and 2. The last entry, with -1, names no column.
const TViewColumnInfo kFormatColumns[] = {
    {0, 0, QHeaderView::Stretch, 0, 0},
    {1, 0, QHeaderView::Interactive, 0, 0},
    {2, 0, QHeaderView::Interactive, 0, 0},
    {-1, 0, 0, 0, 0},
};

// Uses the translation context of the preset box, so the menu texts here share its translations. A
// text without one comes back unchanged.
QString PresetBoxText(const char* text)
{
    return QCoreApplication::translate("TPresetBox", text);
}

// The preset file of the format as the list stores it: relative to the preset folder, or to the factory folder
// behind the factory prefix.
QString StoredPresetName(const TAudioFileFormatConfig& format)
{
    const TFileName& file = format.GetCurrentFile();
    if (file.IsEmpty())
        return {};
    // The factory folder is tested first, so a file that lies inside both folders gets the prefix.
    if (file.IsInside(format.GetFactoryFolder()))
        return kFactoryPrefix + format.GetFactoryFolder().GetRelativePath(file).ToQString();
    if (file.IsInside(format.ap_presetFolder()))
        return format.ap_presetFolder().GetRelativePath(file).ToQString();
    // A file outside both folders is stored by its bare name, without its directory.
    return file.GetFileName(true).ToQString();
}

} // namespace

// Needs m_multiModel, so the constructor creates the model before it calls this.
void TAudioFileFormatDialog::SetupMultiFormatList()
{
    m_formatList->installEventFilter(new TItemViewShortcutOverrider(m_formatList, 0));
    auto* header = new TViewHorizontalHeader(m_formatList, kFormatColumns);
    header->setSortIndicatorShown(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    m_formatList->setHorizontalHeader(header);
    // Without this policy the view would not emit customContextMenuRequested, and _ListClicked
    // would never open the menu.
    m_formatList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_formatList->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // GetSelectedEntry accepts exactly one selected index, which this mode provides for.
    m_formatList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_formatList->setWordWrap(false);
    // The selection is made over m_multiModel itself, so its rows are rows of the entries. The
    // model is also its parent and deletes it.
    m_formatSelection = new QItemSelectionModel(m_multiModel, m_multiModel);
    m_formatList->m_viewHelper.InstallFilterModel("MultiAudioFormat", m_multiModel, m_formatSelection, kFormatColumns);
    m_presetBoxEx->SetPreset(this, m_multiModel, false);
    m_multicoreRendering->setChecked(m_multiModel->multicoreRendering);

    connect(m_add, &QToolButton::clicked, this, &TAudioFileFormatDialog::_AddFormat);
    connect(m_remove, &QToolButton::clicked, this, &TAudioFileFormatDialog::_RemoveFormat);
    connect(m_multicoreRendering, &QCheckBox::clicked, this, &TAudioFileFormatDialog::_CheckMultiFormatConfig);
    // An edit in the list and a click on the check box end in the same slot, which refreshes the
    // title of the preset box.
    connect(m_multiModel, &QAbstractItemModel::dataChanged, this, &TAudioFileFormatDialog::_CheckMultiFormatConfig);
    connect(m_formatSelection, &QItemSelectionModel::selectionChanged, this,
            &TAudioFileFormatDialog::_SelectedAudioFileFormatPreset);
    connect(m_formatList, &QAbstractItemView::doubleClicked, this, &TAudioFileFormatDialog::_CellDoubleClicked);
    connect(m_formatList, &QWidget::customContextMenuRequested, this, &TAudioFileFormatDialog::_ListClicked);
    connect(m_presetBoxEx, &TPresetBox::signalSavedPreset, this, [this] { m_presetSaved = true; });
    // These three belong together: the first opens a model reset, and either of the other two
    // closes it. A load that reported neither would leave the model in its reset.
    connect(m_presetBoxEx, &TPresetBox::signalAboutToLoadPreset, this, &TAudioFileFormatDialog::_AboutToLoadPreset);
    connect(m_presetBoxEx, &TPresetBox::signalCancelledLoadPreset, this, &TAudioFileFormatDialog::_CancelledLoadPreset);
    connect(m_presetBoxEx, &TPresetBox::signalLoadedPreset, this, &TAudioFileFormatDialog::_LoadedMultiPreset);
}

// The delegated constructor sets up the single format. The list page is added only when the
// selection allows several formats and the dialog is not opened with kFormatEncoderChecker;
// otherwise the constructor returns before it creates the model, and the single format is all
// there is.
TAudioFileFormatDialog::TAudioFileFormatDialog(QWidget* parent, TAudioFileFormatSelection* selection,
                                               const TSamplePattern* source, TSourceBits sourceBits, int32_t flags)
    : TAudioFileFormatDialog(parent, &selection->single, source, sourceBits, flags)
{
    m_selection = selection;
    m_multiAllowed = selection->multiAllowed && !(m_flags & kFormatEncoderChecker);
    if (!m_multiAllowed)
        return;
    m_multiModel = new TMultiAudioFileFormatModel(selection->multi, this);
    SetupMultiFormatList();
    m_singleMulti->show();
    m_multiFormat->setChecked(selection->useMulti);
    // setChecked emits no toggled signal when the state stays the same, as with false on an
    // unchecked button, so _MultiFormat is called directly to run for both values.
    _MultiFormat(selection->useMulti);
    m_presetBoxEx->RefreshTitle();
}

// Gives the index in column 0 whichever column is selected, and an invalid one when nothing is
// selected or the list page was not set up.
QModelIndex TAudioFileFormatDialog::GetSelectedEntry() const
{
    const QModelIndexList selected = m_formatSelection ? m_formatSelection->selectedIndexes() : QModelIndexList();
    return selected.size() == 1 ? m_multiModel->index(selected.first().row(), 0) : QModelIndex();
}

void TAudioFileFormatDialog::_AddFormat()
{
    const QPoint corner = m_add->mapToGlobal(QPoint(0, 0));
    // The menu opens 10 pixels to the right of the button's left edge and 9 below its bottom: with
    // a button 24 high, the offset is (10, 33).
    _AddFormatAt(corner + QPoint(10, m_add->height() + 9));
}

// Appends the preset picked in the menu. A dismissed menu gives an empty name, which
// AddFormatEntry ignores.
void TAudioFileFormatDialog::_AddFormatAt(QPoint position)
{
    const QString name = ShowFormatMenu({}, position);
    // The popup took the release of the press that opened it; without one the button would stay down.
    const QPoint local = m_add->mapFromGlobal(QCursor::pos());
    // postEvent takes ownership of the event, so it must come from new; a local object would be
    // deleted twice.
    QCoreApplication::postEvent(m_add, new QMouseEvent(QEvent::MouseButtonRelease, local, QCursor::pos(),
                                                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    AddFormatEntry(name);
}

// Offers Edit and Remove for a valid index and Create for an invalid one, followed by the factory
// and user presets. The result is the name to store in the list. It is empty when nothing is to be
// stored: the menu was dismissed, a nested dialog was cancelled, or the entry was removed here
// already.
QString TAudioFileFormatDialog::ShowFormatMenu(const QModelIndex& index, const QPoint& globalPosition)
{
    TMenu menu(TMenuLook::kOrdinaryMenu, m_formatList);
    QAction* edit = nullptr;
    QAction* remove = nullptr;
    QAction* create = nullptr;
    if (index.isValid()) {
        edit = menu.addAction(GetNamedIcon("settings 16"), PresetBoxText("Edit..."));
        remove = menu.addAction(GetNamedIcon("minus 16"), PresetBoxText("Remove"));
    } else {
        create = menu.addAction(GetNamedIcon("new 16"), PresetBoxText("Create Preset..."));
    }
    menu.addSeparator();
    // Serves only to find the preset folders and to fill the menu; no format is loaded into it.
    TAudioFileFormatConfig presets;
    // A preset's position in its list is its menu id less the first id of its group, so both lists
    // must stay unchanged until the choice has been evaluated.
    TFileNameList factoryList;
    TFileNameList userList;
    if (TFile::IsFolder(presets.GetFactoryFolder())) {
        TMenu* factoryMenu =
            menu.AddSubMenu(GetNamedIcon("preset_factory 16"), PresetBoxText("Factory Presets"), QString());
        // Lives until the end of this block, so it no longer applies when the user presets are
        // listed below.
        const TScopedFactoryRoot factoryRoot(presets);
        TMenuAndBarBuilderHelper target(factoryMenu, TMenuAndBarBuilderHelper::kMenu);
        TAbstractPreset::PopulatePresetMenu(target, &presets, &factoryList, nullptr, kFirstFactoryPresetId, true);
    }
    TMenuAndBarBuilderHelper target(&menu, TMenuAndBarBuilderHelper::kMenu);
    TAbstractPreset::PopulatePresetMenu(target, &presets, &userList, nullptr, 0, false);

    QAction* chosen = menu.exec(globalPosition);
    if (!chosen)
        return {};
    // The chosen action is not null here, so comparing it with an action that this menu did not
    // create is simply false.
    if (chosen == edit)
        return EditFormatEntry(index.row());
    if (chosen == create) {
        TAudioFileFormatConfig fresh;
        return EditFormatPreset(fresh);
    }
    if (chosen == remove) {
        // Works on the selected entry. The empty name returned next makes ReplaceFormatEntry leave
        // the list alone, so the index of the removed row is not used again.
        _RemoveFormat();
        return {};
    }
    // An action without this property is not a preset and gives an invalid variant.
    const QVariant id = chosen->property("_cm_MenuItemId");
    if (!id.isValid())
        return {};
    const int number = id.toInt();
    // Factory ids lie above the user ids, so they are tested first. The id kFirstFactoryPresetId +
    // 2 gives the third factory preset, behind the prefix; the id 2 gives the third user preset.
    if (number >= kFirstFactoryPresetId) {
        const int n = number - kFirstFactoryPresetId;
        return n < factoryList.Count() ? kFactoryPrefix + factoryList.At(n)->ToQString() : QString();
    }
    return number < userList.Count() ? userList.At(number)->ToQString() : QString();
}

// Runs a nested dialog on a copy, so the caller's format stays as it was. Only the name of the
// preset file that the accepted format refers to comes back: empty after a cancel, or when the
// format has no file.
QString TAudioFileFormatDialog::EditFormatPreset(TAudioFileFormatConfig& format)
{
    TAudioFileFormatSelection nested;
    nested.single = format;
    TAudioFileFormatDialog dialog(this, &nested, nullptr, m_sourceBits,
                                  kFormatNoMatchSourceType | kFormatPresetEditing);
    if (dialog.Exec() != QDialog::Accepted)
        return {};
    return StoredPresetName(nested.single);
}

// Gives an empty name, which leaves the list unchanged, for a row outside the list and for an
// entry whose format is not available.
QString TAudioFileFormatDialog::EditFormatEntry(int row)
{
    if (row < 0 || size_t(row) >= m_multiModel->entries.size())
        return {};
    const TAudioFileFormatConfig* stored = m_multiModel->entries[size_t(row)].GetConfig();
    if (!stored)
        return {};
    TAudioFileFormatConfig format(*stored);
    return EditFormatPreset(format);
}

// Three outcomes: an empty name changes nothing, an invalid index appends the preset, and a valid
// one gives that row the new name and drops its cached format.
void TAudioFileFormatDialog::ReplaceFormatEntry(const QModelIndex& index, const QString& presetName)
{
    if (presetName.isEmpty())
        return;
    if (!index.isValid()) {
        AddFormatEntry(presetName);
        return;
    }
    const int row = index.row();
    m_multiModel->setData(m_multiModel->index(row, 0), presetName, Qt::EditRole);
    // The format of the new preset is read again on first use.
    m_multiModel->entries[size_t(row)].config.reset();
}

void TAudioFileFormatDialog::AddFormatEntry(const QString& presetName)
{
    if (presetName.isEmpty())
        return;
    const int row = m_multiModel->AppendEntry(presetName);
    m_formatList->setFocus();
    const QModelIndex index = m_multiModel->index(row, 0);
    m_formatSelection->select(index, QItemSelectionModel::ClearAndSelect);
    // The current index is set separately with NoUpdate, so that moving it does not alter the
    // selection just made.
    m_formatSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void TAudioFileFormatDialog::_RemoveFormat()
{
    const QModelIndex entry = GetSelectedEntry();
    if (!entry.isValid())
        return;
    // RemoveRow returns the entry to select next, so that repeated clicks on Remove can work
    // through the list. An invalid index means that there is none, and the button is switched off.
    const QModelIndex next = m_multiModel->RemoveRow(entry.row());
    if (next.isValid()) {
        m_formatSelection->select(next, QItemSelectionModel::ClearAndSelect);
        m_formatSelection->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    } else {
        m_remove->setEnabled(false);
    }
}

void TAudioFileFormatDialog::_SelectedAudioFileFormatPreset(const QItemSelection& selected, const QItemSelection&)
{
    // The signal carries only what was newly selected. With single selection that is empty just
    // when the selection was cleared, not when it moved to another entry.
    m_remove->setEnabled(!selected.isEmpty());
}

// A click on the empty area clears the selection and offers to create or add a preset. On an
// entry, only column 0 to the right of the check box opens the menu.
void TAudioFileFormatDialog::_CellClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        m_formatSelection->clearSelection();
    } else {
        if (index.column() != 0)
            return;
        QRect box = m_formatList->visualRect(index);
        // Moves only the left edge: a cell from x = 0 to 199 leaves 20 to 199 for the menu.
        // visualRect is in viewport coordinates, so the cursor position has to be mapped to them.
        box.setLeft(box.left() + kCheckBoxWidth);
        if (!box.contains(m_formatList->viewport()->mapFromGlobal(QCursor::pos())))
            return;
    }
    ReplaceFormatEntry(index, ShowFormatMenu(index, QCursor::pos()));
}

// Goes straight to the nested dialog without the menu; a cancel there leaves the entry as it is.
void TAudioFileFormatDialog::_CellDoubleClicked(const QModelIndex& index)
{
    if (index.column() == 0)
        ReplaceFormatEntry(index, EditFormatEntry(index.row()));
}

void TAudioFileFormatDialog::_ListClicked(QPoint position)
{
    // The view reports the position in viewport coordinates, which indexAt expects, so no mapping
    // is needed.
    _CellClicked(m_formatList->indexAt(position));
}

// Counts nested loads, so that only the outermost one resets the model: two starts raise the depth
// to 2, the first end lowers it to 1, and the second reaches 0 and closes the reset.
void TAudioFileFormatDialog::_AboutToLoadPreset()
{
    if (m_multiResetDepth++ == 0)
        m_multiModel->BeginReset();
}

void TAudioFileFormatDialog::_CancelledLoadPreset(ETypePreset, FPresetLoadContexts)
{
    // An end without a start is ignored, which keeps the depth from going negative.
    if (m_multiResetDepth > 0 && --m_multiResetDepth == 0)
        m_multiModel->EndReset();
    // A model reset clears the selection without a selectionChanged signal, so the button has to
    // be updated by hand.
    m_remove->setEnabled(GetSelectedEntry().isValid());
}

// Closes the reset as a cancelled load does, then shows the loaded value. setChecked does not emit
// clicked, so _CheckMultiFormatConfig is not called from here.
void TAudioFileFormatDialog::_LoadedMultiPreset(ETypePreset type, FPresetLoadContexts context)
{
    _CancelledLoadPreset(type, context);
    m_multicoreRendering->setChecked(m_multiModel->multicoreRendering);
}

void TAudioFileFormatDialog::_CheckMultiFormatConfig()
{
    // Stored before the title is refreshed, so that the title is worked out from the new value.
    m_multiModel->multicoreRendering = m_multicoreRendering->isChecked();
    m_presetBoxEx->RefreshTitle();
}

// True only when at least one format is active and the output names pass the uniqueness check. An
// empty list counts as having no active format.
bool TAudioFileFormatDialog::AcceptMultiFormats()
{
    const auto& entries = m_selection->multi.entries;
    const bool anyActive = std::any_of(entries.begin(), entries.end(),
                                       [](const TMultiAudioFileFormatConfig::TItem& e) { return e.active; });
    if (!anyActive) {
        // Both answers return false; Yes also switches to the single format first.
        if (AskQuestion(tr("There is no active format in the list. Multiformat mode will be disabled."),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, {}, this) == QMessageBox::Yes)
            m_singleFormat->setChecked(true);
        return false;
    }
    // The check runs on a separate selection with useMulti forced on, so m_selection is left
    // unchanged.
    TAudioFileFormatSelection check;
    check.multi = m_selection->multi;
    check.useMulti = true;
    return check.CheckUniqueOutputNames(true);
}

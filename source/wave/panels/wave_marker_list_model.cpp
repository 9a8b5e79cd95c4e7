/*
 * Turns the active wave's markers into table cells and turns cell edits, clicks and menu choices
 * back into marker transactions, playback, zoom or selection. Refresh collects the ids that pass
 * the kind filter and sorts them; data and setData then resolve a row through its id to the live
 * marker, so cells carry no copies. Edits started here raise an edit depth that makes Refresh
 * return at once, which means a method that needs new rows must drop its scope before calling
 * Refresh. Times shown or typed include the ruler offset, while stored positions do not.
 */
#include "wave/panels/wave_marker_list_model.h"

#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/index/quick_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "audio/values/channels/channel_layouts.h"
#include "audio/values/channels/speakers.h"
#include "audio_io/playback/playback_control.h"
#include "base/texts/time_texts.h"
#include "qtx/menus/menu.h"
#include "qtx/style/icons/colored_pixmaps.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/views/delegates/click_item_delegate.h"
#include "qtx/views/item_roles.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/marker_type_menu.h"
#include "wave/panels/wave_marker_control.h"

#include <QApplication>
#include <QCursor>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr Qt::ItemFlags kPlain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
// Adds in-place editing to kPlain; flags hands one of these two sets to each cell, with a check
// box on top for the lock.
constexpr Qt::ItemFlags kEditable = kPlain | Qt::ItemIsEditable;
constexpr int kCentred = Qt::AlignCenter;

QByteArray MarkerKey(TMarkerId id)
{
    // Copies the raw bytes of the id, so the key outlives the parameter and differs between
    // markers. The byte order is the machine's own, which suits a key used inside the running
    // program only.
    return QByteArray(reinterpret_cast<const char*>(&id), sizeof(id));
}

TWaveControl* FirstEditorOf(const TWave& wave)
{
    // qobject_cast passes null through, so a wave without views and a first view of another class
    // both end in null. Callers must test the result.
    auto* view = qobject_cast<TWaveView*>(wave.GetFirstView());
    return view ? view->MainControl() : nullptr;
}

const TMarker* FindMarker(const TWave& wave, TMarkerId id)
{
    const int index = wave.FindMarkerIndex(id);
    // The pointer is borrowed from the wave's marker list. Code that edits the list while still
    // using the marker needs a reference of its own, as MarkerAt returns.
    return index >= 0 ? &wave.GetMarkers().At(index) : nullptr;
}

const TMarker* EndMarkerOf(const TWave& wave, const TMarker& marker)
{
    // A right link of 0 means that no range starts here. A link to a marker that is no longer in
    // the wave also gives null, by way of FindMarker.
    return marker.Data().rightId ? FindMarker(wave, marker.Data().rightId) : nullptr;
}

int CompareKinds(const TMarker& a, const TMarker& b)
{
    return int(a.Type()) - int(b.Type());
}

int CompareNames(const TMarker& a, const TMarker& b)
{
    return a.Name().compare(b.Name(), Qt::CaseInsensitive);
}

int ComparePositions(const TMarker& a, const TMarker& b)
{
    // Compares instead of subtracting, because a difference of 64-bit positions may not fit the
    // int result.
    if (a.Position() != b.Position())
        return a.Position() < b.Position() ? -1 : 1;
    // At equal positions the higher type number comes first in ascending order: for types 2 and 5
    // the result is 5 - 2 = 3, which puts the marker of type 5 ahead.
    return int(b.Type()) - int(a.Type());
}

int CompareComments(const TMarker& a, const TMarker& b)
{
    return a.Data().comment.compare(b.Data().comment, Qt::CaseInsensitive);
}

QPixmap KindPixmap(const TMarker& marker)
{
    return GetSkinPixmap(TMarker::IconKey(marker.Type()));
}

/// The places in the wave's list, so that a move can tell whether it changed the order.
QVector<TMarkerId> ListOrder(const TWave& wave)
{
    QVector<TMarkerId> ids;
    ids.reserve(wave.GetMarkers().Count());
    for (const TMarkerRef& marker : wave.GetMarkers())
        ids.append(marker->Id());
    return ids;
}

} // namespace

/// Keeps the wave's own change notices, which arrive inside an edit of this model, from rebuilding the rows.
struct TWaveMarkerListModel::TEditScope {
    // A counter rather than a flag, so scopes can nest: Refresh works again only when the last one
    // has ended.
    explicit TEditScope(TWaveMarkerListModel& model) : m_model(model) { ++m_model.m_editDepth; }
    ~TEditScope() { --m_model.m_editDepth; }
    TWaveMarkerListModel& m_model;
};

TWaveMarkerListModel::TWaveMarkerListModel(TWaveMarkerControl* owner) : TTableModel(owner), m_owner(owner) {}

TWave* TWaveMarkerListModel::ActiveWave()
{
    // Asked anew at each use and never stored, so the answer can change or become null between two
    // calls. Rows built for an earlier wave stay until the next Refresh.
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

int TWaveMarkerListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int TWaveMarkerListModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant TWaveMarkerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return TTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        switch (section) {
        case kNameColumn: return tr("Name");
        case kTimeColumn: return tr("Time");
        case kLengthColumn: return tr("Length");
        case kChannelsColumn: return tr("Channels");
        case kCommentColumn: return tr("Comment");
        // These columns get an explicit empty title; falling through to the base class would leave
        // the text to its default.
        case kPlayColumn:
        case kKindColumn:
        case kLockColumn: return QString();
        default: break;
        }
    } else if (role == Qt::DecorationRole) {
        // Function-local statics, so the icons are loaded at the first decoration request and
        // reused for later ones.
        static const QIcon speaker = GetSkinIcon(QStringLiteral("speaker_itemviewheader 16"));
        static const QIcon locked = GetSkinIcon(QStringLiteral("locked_itemviewheader 12"));
        if (section == kPlayColumn)
            return speaker;
        if (section == kLockColumn)
            return locked;
    } else if (role == Qt::TextAlignmentRole) {
        if (section == kChannelsColumn)
            return kCentred;
        if (section == kCommentColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return TTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TWaveMarkerListModel::flags(const QModelIndex& index) const
{
    if (!ActiveWave() || index.row() < 0 || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    switch (index.column()) {
    case kNameColumn:
    case kTimeColumn: return kEditable;
    case kLockColumn: return kPlain | Qt::ItemIsUserCheckable;
    case kPlayColumn:
    case kKindColumn:
    case kLengthColumn:
    case kChannelsColumn: return kPlain;
    // Reached by the comment column, the remaining one that takes text.
    default: return kEditable;
    }
}

int64_t TWaveMarkerListModel::RulerOffset(const TWave& wave) const
{
    const TWaveControl* editor = FirstEditorOf(wave);
    // The offset is that of the first editor's ruler; without an editor or its scene, positions
    // are shown and read unshifted.
    return editor && editor->Scene() ? editor->Scene()->TimeRulerFormat().offset : 0;
}

void TWaveMarkerListModel::EditorTimeFormat(const TWave& wave, TTimeFlags& format, TTimeContext& metrics)
{
    metrics = TTimeContext();
    // Keeps the rate at 1 or more, so that time conversion has no zero rate to divide by.
    metrics.sampleRate = std::max(1, wave.GetSamplePattern().sampleRate);
    format = TimeFlags::kClockToMilliseconds;
    if (const TWaveControl* editor = FirstEditorOf(wave); editor && editor->Scene())
        format = TTimeFlags(editor->Scene()->TimeRulerFormat().formatFlags);
}

QString TWaveMarkerListModel::FormatPosition(const TWave& wave, int64_t value, bool duration) const
{
    TTimeContext context;
    TTimeFlags format = 0;
    EditorTimeFormat(wave, format, context);
    // A duration is a difference of two positions, in which the offset cancels out, so only
    // positions get it. With an offset of 48000, a marker at 96000 is formatted as 144000, but a
    // length of 4000 stays 4000.
    return TimeToQString(format, context, 0, double(duration ? value : value + RulerOffset(wave)));
}

double TWaveMarkerListModel::MaximumEditTime(int64_t length, int64_t rate)
{
    // Leaves room to move a marker past the end of the wave: 40 percent of the length or 60
    // seconds, whichever is more. At rate 48000 a length of 480000 gives 480000 + 2880000 =
    // 3360000, and a length of 48000000 gives 48000000 + 19200000 = 67200000.
    const int64_t beyond = std::max({int64_t(std::floor(0.4 * double(length))), 60 * rate, 5 * rate});
    return double(std::max(length + beyond, 10 * rate));
}

QString TWaveMarkerListModel::ChannelText(const TWave& wave, uint64_t mask)
{
    const TChannelConfig& channels = wave.GetSamplePattern().channels;
    // Mask 0 and the wave's full mask both mean the whole wave and take the general texts below; a
    // different mask is spelled out by its speakers.
    if (mask != 0 && mask != channels.mask)
        return SpeakerMapShortText(MakeSpeakerMapFromMask(mask, channels.layout));
    // For a marker on the whole wave, mono needs no text, three or more channels read "All", and
    // two channels fall through to their speaker names.
    if (channels.count == 1)
        return QString();
    if (channels.count >= 3)
        return tr("All");
    return SpeakerMapShortText(MakeSpeakerMapFromMask(channels.mask, channels.layout));
}

QVariant TWaveMarkerListModel::data(const QModelIndex& index, int role) const
{
    const TWave* wave = ActiveWave();
    // Holds a reference for the whole call. An empty result covers a row out of range as well as
    // an id whose marker has left the wave since the last Refresh.
    const TRef<const TMarker> held = MarkerAt(index.row());
    if (!wave || !held)
        return {};
    const TMarker& marker = *held;
    const int column = index.column();
    // Looked up for the length column only, which spares the other cells a second marker search.
    const TMarker* end = column == kLengthColumn ? EndMarkerOf(*wave, marker) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case kNameColumn: return marker.Name();
        case kTimeColumn: return FormatPosition(*wave, marker.Position(), false);
        case kLengthColumn: return end ? FormatPosition(*wave, end->Position() - marker.Position(), true) : QVariant();
        case kChannelsColumn: return ChannelText(*wave, marker.Data().channelMask);
        case kCommentColumn: return marker.Data().comment;
        default: return {};
        }
    case Qt::DecorationRole:
        if (column == kPlayColumn)
            return ColorizePixmap(GetNamedIcon(QStringLiteral("play 16")).pixmap(16, 16),
                                  GetColorTheme().itemViewPalette.color(QPalette::Text));
        if (column == kKindColumn)
            return KindPixmap(marker);
        if (column == kLengthColumn && end)
            return KindPixmap(*end);
        return {};
    case Qt::EditRole:
        if (column == kNameColumn)
            return marker.Name();
        // A raw number in ruler time, as opposed to the formatted display text. SetTime requires
        // exactly this type, a double, and takes the offset off again.
        if (column == kTimeColumn)
            return double(marker.Position() + RulerOffset(*wave));
        if (column == kCommentColumn)
            return marker.Data().comment;
        return {};
    case Qt::TextAlignmentRole:
        return column == kTimeColumn || column == kChannelsColumn ? QVariant(kCentred) : QVariant();
    case Qt::ForegroundRole:
        if (column == kTimeColumn)
            return GetColorTheme().GetTextColor(ETextColor::Blue);
        if (column == kLengthColumn)
            return GetColorTheme().GetTextColor(ETextColor::Purple);
        return {};
    case Qt::CheckStateRole:
        return column == kLockColumn ? QVariant(marker.IsLocked() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case kRoleDoubleClick: return column == kLengthColumn ? QVariant(true) : QVariant();
    case kRoleLeftClick:
    case kRoleReturnKey:
        // Marks the cells that react to a click or the Return key; setData receives the same roles
        // and passes them to ClickAction. The channels cell joins in from two channels on, in line
        // with ShowChannelMenu, which opens nothing for mono.
        if (column == kPlayColumn || column == kKindColumn || column == kLengthColumn)
            return true;
        if (column == kChannelsColumn && wave->GetChannelCount() >= 2)
            return true;
        return {};
    case kRoleMinimum:
    // The lowest time is the ruler offset, which stands for position 0. The maximum below is
    // shifted by the same offset, so both limits are in the units of the edit value.
    case kRoleDefaultValue: return column == kTimeColumn ? QVariant(qint64(RulerOffset(*wave))) : QVariant();
    case kRoleMaximum:
        if (column != kTimeColumn)
            return {};
        return MaximumEditTime(wave->GetLength(), wave->GetSamplePattern().sampleRate) + double(RulerOffset(*wave));
    default: return {};
    }
}

TRef<const TMarker> TWaveMarkerListModel::MarkerAt(int row) const
{
    const TWave* wave = ActiveWave();
    if (!wave || row < 0 || row >= m_rows.size())
        return {};
    // The row is translated through its id, so reordered or edited markers are still found.
    // Wrapping the result in a reference keeps the marker alive for the caller during an edit.
    const TMarker* marker = FindMarker(*wave, m_rows[row]);
    return marker ? TRef<const TMarker>(marker) : TRef<const TMarker>();
}

int TWaveMarkerListModel::RowOf(TMarkerId id) const
{
    return m_rows.indexOf(id);
}

void TWaveMarkerListModel::Refresh(int column, Qt::SortOrder order)
{
    // An edit of this model that needs new rows must end its TEditScope first, otherwise this call
    // has no effect.
    if (m_editDepth != 0)
        return;
    BeginReset();
    m_rows.clear();
    if (const TWave* wave = ActiveWave()) {
        const TMarkerKinds filter = wave->GetMarkerKindMask();
        // Each kind has one bit in the filter, so a type numbered 3 is tested against 8. The
        // remainder keeps the shift below 32, since a wider shift of a 32-bit value is undefined.
        for (const TMarkerRef& marker : wave->GetMarkers())
            if (filter & (1u << (uint32_t(marker->Type()) % 32)))
                m_rows.append(marker->Id());
        // Runs inside the reset, so sort leaves out its own layout signals and the sorted signal
        // is sent once, after EndReset.
        sort(column, order);
    }
    EndReset();
    if (ActiveWave())
        emit signalSorted(column);
}

void TWaveMarkerListModel::sort(int column, Qt::SortOrder order)
{
    // The play column shows the same icon in every row and has nothing to order by; the stored
    // sort stays as it was.
    if (column == kPlayColumn || m_sortLock != 0)
        return;
    const bool insideReset = m_resetDepth != 0;
    if (!insideReset)
        emit layoutAboutToBeChanged();
    // A negative column asks for the stored sort again, and the order passed with it is ignored.
    if (column < 0) {
        column = m_sortColumn;
        order = m_sortOrder;
    }
    if (const TWave* wave = ActiveWave())
        SortRows(*wave, column, order);
    m_sortColumn = column;
    m_sortOrder = order;
    if (!insideReset) {
        emit layoutChanged();
        emit signalSorted(column);
    }
}

void TWaveMarkerListModel::SortRows(const TWave& wave, int column, Qt::SortOrder order)
{
    int (*compare)(const TMarker&, const TMarker&) = nullptr;
    switch (column) {
    case kKindColumn: compare = CompareKinds; break;
    case kNameColumn: compare = CompareNames; break;
    case kTimeColumn: compare = ComparePositions; break;
    case kCommentColumn: compare = CompareComments; break;
    // Length, channels and lock have no comparison, so the rows keep their present order. The
    // caller still stores the column, and after the next Refresh the rows stand in the wave's own
    // order.
    default: return;
    }
    const auto less = [&wave, compare, order](TMarkerId a, TMarkerId b) {
        const TMarker* first = FindMarker(wave, a);
        const TMarker* second = FindMarker(wave, b);
        if (!first || !second)
            return false;
        const int result = compare(*first, *second);
        // Descending flips the test instead of negating it, so equal markers are never less than
        // each other, as std::sort requires. Ties come out in no promised order.
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    };
    std::sort(m_rows.begin(), m_rows.end(), less);
}

bool TWaveMarkerListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TWave* wave = ActiveWave();
    const TRef<const TMarker> marker = MarkerAt(index.row());
    if (!wave || !marker)
        return false;
    // Keeps the wave alive until the edit returns, even if something that the edit sets off makes
    // another wave active.
    const TRef<TWave> keep(wave);
    const int column = index.column();
    switch (role) {
    case Qt::EditRole:
        if (column == kNameColumn)
            return SetName(*wave, *marker, value.toString());
        if (column == kCommentColumn)
            return SetComment(*wave, *marker, value.toString());
        if (column == kTimeColumn)
            return SetTime(*wave, *marker, index, value);
        return false;
    case Qt::CheckStateRole: return column == kLockColumn && SetLock(*wave, *marker, value.toInt() == Qt::Checked);
    case kRoleDoubleClick:
        if (column != kLengthColumn)
            return false;
        if (const TMarker* end = EndMarkerOf(*wave, *marker)) {
            // The end marker's position lies just past the range, hence the minus one: markers at
            // 1000 and 5000 have length 4000 and select 1000 to 4999.
            wave->SetSelectedRange(marker->Position(), end->Position() - 1, wave->GetSamplePattern().channels.mask,
                                   true);
            return true;
        }
        return false;
    case kRoleLeftClick:
    case kRoleReturnKey: return ClickAction(*wave, *marker, column, value);
    case ItemDeleteRole:
        if (TWaveControl* editor = FirstEditorOf(*wave))
            editor->_ActDeleteSelectedMarkers(nullptr);
        return false;
    default: return false;
    }
}

bool TWaveMarkerListModel::SetName(TWave& wave, const TMarker& marker, const QString& name)
{
    const TEditScope scope(*this);
    TWave::RenameMarker(&wave, marker.Id(), name);
    return true;
}

bool TWaveMarkerListModel::SetComment(TWave& wave, const TMarker& marker, const QString& comment)
{
    const TEditScope scope(*this);
    const TScopedMutationTracker batch(wave);
    // The transaction is opened only for a different text, so confirming an unchanged comment
    // makes no undo step. Transaction and marker end before the scope declared above them, so
    // whatever they set off on closing still meets a raised edit depth.
    if (marker.Data().comment != comment) {
        const TScopedWaveTransaction transaction(wave, kMarkerCommentKind, MarkerKey(marker.Id()));
        TScopedEditableMarkerById edited(wave, marker.Id());
        if (edited)
            edited->Detach().comment = comment;
    }
    return true;
}

bool TWaveMarkerListModel::SetTime(TWave& wave, const TMarker& marker, const QModelIndex& index, const QVariant& value)
{
    if (value.userType() != QMetaType::Double)
        return false;
    std::optional<TEditScope> scope(std::in_place, *this);
    const TScopedMutationTracker batch(wave);
    // Takes the ruler offset off before comparing or storing: 5000 typed under an offset of 1000
    // is position 4000. The cast drops fractions.
    const int64_t position = int64_t(value.toDouble() - double(RulerOffset(wave)));
    if (position == marker.Position())
        return true;
    const TMarkerId id = marker.Id();
    // Taken before the move, to compare with the list afterwards.
    const QVector<TMarkerId> before = ListOrder(wave);
    bool recorded = false;
    {
        TScopedWaveTransaction transaction(wave, kMarkerPositionChangedKind, MarkerKey(id));
        {
            // The block ends the marker edit before the transaction sets its names and reports
            // whether anything was recorded.
            TScopedEditableMarkerById edited(wave, id);
            if (edited)
                edited->SetPosition(position);
        }
        transaction.SetNames();
        recorded = transaction.IsRecorded();
    }
    if (recorded) {
        if (ListOrder(wave) != before) {
            // Refresh does nothing while the scope stands, so it is lifted for the rebuild and
            // then set again, which keeps the notice sent below from rebuilding a second time.
            scope.reset();
            Refresh(m_sortColumn, m_sortOrder);
            scope.emplace(*this);
            beginResetModel();
            endResetModel();
        } else {
            // The marker kept its place among the others, so redrawing one cell is enough and the
            // table is spared a reset.
            emit dataChanged(index, index);
        }
        NotifyMarkersChanged(wave);
    }
    // Looked up again by id, so the tests see the marker as it is after the move. Only loop and
    // exclusion kinds go on, and the read map is updated when a region is found at the new
    // position.
    if (const TMarker* moved = FindMarker(wave, id);
        moved && (KindMask(moved->Type()) & (kLoopKinds | kExclusionKinds))) {
        const TFrameRange region =
            wave.GetMarkerIndex().Regions(ERegionSet::All).FindRegionAt(moved->Position(), ERegionSearch::First);
        if (!region.IsEmpty())
            wave.UpdatePlaybackReadMap();
    }
    return true;
}

bool TWaveMarkerListModel::SetLock(TWave& wave, const TMarker& marker, bool lock)
{
    const TEditScope scope(*this);
    const TScopedMutationTracker batch(wave);
    TEditableMarkers markers(wave);
    TWave::SetMarkerLock(markers, &wave, wave.FindMarkerIndex(marker.Id()), lock);
    return true;
}

bool TWaveMarkerListModel::ClickAction(TWave& wave, const TMarker& marker, int column, const QVariant& value)
{
    switch (column) {
    case kPlayColumn: {
        // TODO(audio_io): start the pre-roll earlier when the click fell on the left half of the icon, and keep the
        // focused window's play hint as the transport's, once the transport has pre-roll and play hints.
        TPlaybackRequest request;
        request.kind = TPlaybackRequest::kFromPosition;
        request.position = marker.Position();
        wave.StartPlayback(request);
        return true;
    }
    case kKindColumn: return ChooseKind(wave, marker, value);
    case kLengthColumn:
        if (const TMarker* end = EndMarkerOf(wave, marker)) {
            if (TWaveControl* editor = FirstEditorOf(wave))
                editor->ZoomToRange(marker.Position(), end->Position() - 1, 20, 0, true);
            return true;
        }
        return false;
    // The menu is only popped up here and the call returns at once; false because nothing has
    // changed yet. The edit follows from the chosen menu action.
    case kChannelsColumn: ShowChannelMenu(wave, marker); return false;
    default: return false;
    }
}

bool TWaveMarkerListModel::ChooseKind(TWave& wave, const TMarker& marker, const QVariant& value)
{
    const QRect cell = TClickItemDelegate::ClickRect(value);
    // Without a cell rectangle in the value there is no place to open the menu.
    if (cell.isEmpty())
        return false;
    // Set before the menu opens, so the rows stay as they are while the user chooses.
    std::optional<TEditScope> scope(std::in_place, *this);
    const int chosen = ExecMarkerTypeMenu(m_owner, cell.bottomLeft());
    // A negative result means no choice, and the present type needs no edit; both count as handled
    // and leave no undo step.
    if (chosen < 0 || chosen == int(marker.Type()))
        return true;
    const TMarkerId id = marker.Id();
    if (chosen == kDeleteMarkerChoice) {
        const bool changed = TWave::DeleteMarker(&wave, id);
        // Must precede Refresh, which otherwise returns without dropping the deleted marker's row.
        scope.reset();
        if (changed)
            Refresh(m_sortColumn, m_sortOrder);
        return true;
    }
    {
        // The block closes the marker edit and the transaction before the notice goes out and the
        // rows are rebuilt.
        const TScopedWaveTransaction transaction(wave, kMarkerTypeChangedKind, MarkerKey(id));
        TScopedEditableMarkerById edited(wave, id);
        if (edited)
            edited->Detach().type = EMarkerType(chosen);
        wave.ShowMarkerKindFamily(EMarkerType(chosen));
    }
    NotifyMarkersChanged(wave);
    scope.reset();
    Refresh(m_sortColumn, m_sortOrder);
    return true;
}

void TWaveMarkerListModel::ShowChannelMenu(TWave& wave, const TMarker& marker)
{
    QWidget* window = QApplication::activeWindow();
    const TChannelConfig& channels = wave.GetSamplePattern().channels;
    // The menu needs a window as its parent, and a mono wave offers no choice of channels.
    if (!window || channels.count <= 1)
        return;
    auto* menu = new TMenu(TMenuLook::kOrdinaryMenu, window);
    // popup returns at once, so the menu lives on the heap and deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const TRef<TWave> keep(&wave);
    const TMarkerId id = marker.Id();
    const auto add = [&keep, id](QMenu* target, const QString& text, uint64_t mask) {
        // The action fires after this method has returned, so the inner lambda copies the wave
        // reference, the id and the mask. It holds the id rather than the marker, which may be
        // gone by then.
        QObject::connect(target->addAction(text), &QAction::triggered, target,
                         [keep, id, mask] { ApplyChannelChoice(*keep, id, mask); });
    };
    add(menu, tr("Set for All Channels"), 0);
    menu->addSeparator();
    const TSpeakerMap speakers = GetLayoutSpeakerMap(channels.layout);
    const std::vector<uint64_t> clusters = GetLayoutGroupMasks(channels.layout);
    // Place 0 gives 1 and place 2 gives 4. The test avoids a shift by 64 or more, which is
    // undefined in C++.
    const auto bitOf = [](int place) { return place < 64 ? uint64_t(1) << place : uint64_t(0); };
    // A stereo wave gets its two speakers directly in the menu, without submenus.
    if (channels.count == 2 || int(clusters.size()) == speakers.GetCount()) {
        for (int place = 0; place < std::min(2, speakers.GetCount()); ++place)
            add(menu, GetSpeakerShortName(speakers[place]), bitOf(place));
    } else {
        QMenu* clusterMenu = menu->addMenu(tr("Channel Clusters"));
        // One index picks both the label and the mask, so the layout's speaker lists and group
        // masks have to be in the same order.
        for (int group = 0; group < int(clusters.size()); ++group)
            add(clusterMenu, SpeakerMapLongText(GetLayoutSpeakerList(group, channels.layout)), clusters[group]);
        QMenu* single = menu->addMenu(tr("Single Channels"));
        for (int place = 0; place < speakers.GetCount(); ++place)
            add(single, GetSpeakerShortName(speakers[place]), bitOf(place));
    }
    menu->popup(QCursor::pos());
}

// Runs from a menu action without a TEditScope, so a Refresh set off by the notice at the end is
// not held back by this edit.
void TWaveMarkerListModel::ApplyChannelChoice(TWave& wave, TMarkerId id, uint64_t mask)
{
    // The marker can vanish while the menu is open; testing before the transaction avoids an empty
    // step.
    if (!wave.GetMarkers().FindIteratorById(id))
        return;
    const TScopedWaveTransaction transaction(wave, kMarkerChannelChangeKind, MarkerKey(id));
    TEditableMarkers markers(wave);
    QSet<TMarkerId> visited;
    // Gives one marker the mask and answers its links; none when it is absent or was reached before.
    const auto give = [&markers, &visited, mask](TMarkerId target) -> std::optional<std::pair<TMarkerId, TMarkerId>> {
        const int index = markers.ForReading().FindIteratorById(target).index;
        // Refusing a marker that was reached before ends the walks below even when links lead in a
        // circle.
        if (index < 0 || visited.contains(target))
            return std::nullopt;
        visited.insert(target);
        TScopedEditableMarker marker(markers, index);
        // Detach is called only for a differing mask, so markers that already have it are merely
        // read.
        if (marker.Data().channelMask != mask)
            marker.Detach().channelMask = mask;
        return std::pair(marker.Data().leftId, marker.Data().rightId);
    };
    TMarkerId last = id;
    std::optional<std::pair<TMarkerId, TMarkerId>> links = give(id);
    // Follows the right links and remembers the last marker reached. For a range from 7 to 8,
    // starting at 7 gives both the mask here; starting at 8 changes only 8, as it has no right
    // link.
    while (links && links->second) {
        const TMarkerId next = links->second;
        links = give(next);
        if (links)
            last = next;
    }
    const int lastIndex = markers.ForReading().FindIteratorById(last).index;
    TMarkerId previous = lastIndex >= 0 ? markers.ForReading().At(lastIndex).Data().leftId : 0;
    // Goes left from the last marker. In the example, starting at 8 now reaches 7, while starting
    // at 7 meets 7 again and stops.
    while (previous) {
        links = give(previous);
        previous = links ? links->first : 0;
    }
    NotifyMarkersChanged(wave);
}

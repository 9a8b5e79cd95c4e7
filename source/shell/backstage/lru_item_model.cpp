/*
 * Presents one list of the file history as a table and carries removals back to it. Reload() turns
 * the historian's entries into the rows of m_items, which sort(), data() and the filter proxy then
 * work on. Removing rows changes the table and sets m_modified, while the history stays as it was
 * until CommitRemovals() hands over the surviving rows. Reload() makes that commit itself before
 * it drops the old rows. Check marks live beside the rows, keyed by row number, and setData()
 * copies them into the selection model.
 */
#include "shell/backstage/lru_item_model.h"

#include "audio/files/info/audio_stream_info.h"
#include "base/file_names/file_name.h"
#include "base/file_names/file_name_list.h"
#include "base/files/file.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/file_historian.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/transfer/drag_payloads.h"
#include "qtx/tool/transfer/mime_data.h"
#include "shell/filebrowser/file_system_model.h"
#include "wave/document/audio_file_info_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLocale>

#include <algorithm>

namespace {

using TFsModel = TFileSystemModel;

// The file browser's column of each audio column of the table.
int BrowserColumn(int column)
{
    // Both enumerations have to list the audio columns in the same order, because the distance
    // from the sample rate is all that is carried over: kBitRateColumn is 5, so it lands 5 - 3 = 2
    // columns after the browser's sample rate.
    return column - TLruItemModel::kSampleRateColumn + TFsModel::kSampleRateColumn;
}

// The name or names, and the folder with native separators.
QString Title(const TLruItem& item, QString* folder = nullptr)
{
    QString parent;
    const QString title = TFileName(item.m_path).FormatForDisplay(&parent, true);
    if (folder)
        *folder = QDir::toNativeSeparators(parent);
    return title;
}

// Ignores case, so "Mix.wav" and "mix.wav" tie and the caller's next key decides.
int CompareText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Negative when a goes first, positive when b does, 0 for a tie; the later date first.
int CompareDates(const QDateTime& a, const QDateTime& b)
{
    if (a == b)
        return 0;
    return a > b ? -1 : 1;
}

// Written files go first, with the same signs as CompareDates().
int CompareWritten(const TLruItem& a, const TLruItem& b)
{
    return a.m_written == b.m_written ? 0 : (a.m_written ? -1 : 1);
}

// Both texts are kept together because a single FormatForDisplay() call yields them.
struct TSortTexts {
    QString title;
    QString folder;
};

TSortTexts TextsOf(const TLruItem& item)
{
    TSortTexts texts;
    texts.title = Title(item, &texts.folder);
    return texts;
}

// The keys are title, written flag, folder and date. Of two files titled "mix.wav", the written
// one goes first even when its folder sorts later.
bool NameBefore(const TLruItem& a, const TLruItem& b)
{
    const TSortTexts ta = TextsOf(a), tb = TextsOf(b);
    if (const int c = CompareText(ta.title, tb.title))
        return c < 0;
    if (const int c = CompareWritten(a, b))
        return c < 0;
    if (const int c = CompareText(ta.folder, tb.folder))
        return c < 0;
    return CompareDates(a.m_usageDate, b.m_usageDate) < 0;
}

// Groups the rows by folder; inside a folder, written files precede the others whatever their
// titles.
bool PathBefore(const TLruItem& a, const TLruItem& b)
{
    const TSortTexts ta = TextsOf(a), tb = TextsOf(b);
    if (const int c = CompareText(ta.folder, tb.folder))
        return c < 0;
    if (const int c = CompareWritten(a, b))
        return c < 0;
    if (const int c = CompareText(ta.title, tb.title))
        return c < 0;
    return CompareDates(a.m_usageDate, b.m_usageDate) < 0;
}

// Newest first, with undated rows after the dated ones. Equal dates, or two invalid ones, fall
// through to title, written flag and folder.
bool DateBefore(const TLruItem& a, const TLruItem& b)
{
    const bool validA = a.m_usageDate.isValid(), validB = b.m_usageDate.isValid();
    if (validA && validB && a.m_usageDate != b.m_usageDate)
        return a.m_usageDate > b.m_usageDate;
    if (validA != validB)
        return validA;
    const TSortTexts ta = TextsOf(a), tb = TextsOf(b);
    if (const int c = CompareText(ta.title, tb.title))
        return c < 0;
    if (const int c = CompareWritten(a, b))
        return c < 0;
    return CompareText(ta.folder, tb.folder) < 0;
}

// Brings the properties to one signed type so that a single comparison serves the five audio
// columns; the channel count is the default case.
int64_t AudioValue(const TAudioStreamInfoBody& body, int column)
{
    switch (column) {
    case TLruItemModel::kSampleRateColumn: return body.sampleRate;
    case TLruItemModel::kBitsColumn: return body.bitDepth;
    case TLruItemModel::kBitRateColumn: return body.bitRate;
    case TLruItemModel::kLengthColumn: return body.frames;
    default: return body.channels;
    }
}

// Files without audio properties are neither before nor after any row.
bool AudioBefore(TLruItem& a, TLruItem& b, int column)
{
    // FileInfo() may create the row's QFileInfo here, which is why this function and the sort
    // lambda take non-const rows.
    const TAudioStreamInfo infoA = GetAudioFileInfo(a.FileInfo());
    const TAudioStreamInfo infoB = GetAudioFileInfo(b.FileInfo());
    const TAudioStreamInfoBody* bodyA = infoA.Get();
    const TAudioStreamInfoBody* bodyB = infoB.Get();
    if (!bodyA || !bodyB || bodyA->sampleRate == 0 || bodyB->sampleRate == 0)
        return false;
    return AudioValue(*bodyA, column) < AudioValue(*bodyB, column);
}

// Ascending means what the column's comparison calls "before", which for dates is newest first. A
// column without its own case sorts by name. std::sort does not preserve the earlier order of
// ties, so the comparisons need their secondary keys.
void SortItems(QVector<TLruItem>& items, int column)
{
    switch (column) {
    case TLruItemModel::kPathColumn: std::sort(items.begin(), items.end(), PathBefore); break;
    case TLruItemModel::kUsageDateColumn: std::sort(items.begin(), items.end(), DateBefore); break;
    case TLruItemModel::kSampleRateColumn:
    case TLruItemModel::kBitsColumn:
    case TLruItemModel::kBitRateColumn:
    case TLruItemModel::kLengthColumn:
    case TLruItemModel::kChannelsColumn:
        std::sort(items.begin(), items.end(), [column](TLruItem& a, TLruItem& b) { return AudioBefore(a, b, column); });
        break;
    default: std::sort(items.begin(), items.end(), NameBefore); break;
    }
}

// Null without a document manager; Reload() then shows an empty list and CommitRemovals() writes
// nothing.
TFileHistorian* Historian()
{
    TDocManager* manager = TDocManager::GetInstance();
    return manager ? &manager->GetHistorian() : nullptr;
}

} // namespace

TLruItem::TLruItem(const QString& path, const QDateTime& usageDate, const QIcon& icon, bool written)
    : m_path(path), m_usageDate(usageDate), m_icon(icon), m_written(written)
{
}

// Has to be written out, because the unique_ptr member rules out a default copy.
TLruItem::TLruItem(const TLruItem& other)
    : m_path(other.m_path), m_usageDate(other.m_usageDate), m_icon(other.m_icon), m_written(other.m_written)
{
}

TLruItem& TLruItem::operator=(const TLruItem& other)
{
    if (this != &other) {
        m_path = other.m_path;
        m_usageDate = other.m_usageDate;
        m_icon = other.m_icon;
        m_written = other.m_written;
        // The cached object describes the previous path; without the reset, FileInfo() would keep
        // returning it for the new one.
        m_fileInfo.reset();
    }
    return *this;
}

// Defined here because unique_ptr needs the complete QFileInfo to delete it, and the header only
// declares that class.
TLruItem::~TLruItem() = default;

// Once created, the object is not rebuilt when m_path alone is changed; assigning a whole item
// does replace or drop it.
const QFileInfo& TLruItem::FileInfo()
{
    if (!m_fileInfo)
        m_fileInfo = std::make_unique<QFileInfo>(m_path);
    return *m_fileInfo;
}

TLruFilterProxyModel::TLruFilterProxyModel(TLruItemModel* sourceModel)
    : TFilterProxyModel(sourceModel), m_sourceModel(sourceModel)
{
}

TLruFilterProxyModel::~TLruFilterProxyModel() = default;

// A row has to pass both tests, first the written flag when m_onlyWritten is set, then the base
// class's filter. sourceRow counts the model's rows, so it indexes Items() directly.
bool TLruFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QVector<TLruItem>& items = m_sourceModel->Items();
    if (m_onlyWritten && sourceRow >= 0 && sourceRow < items.size() && !items.at(sourceRow).m_written)
        return false;
    return TFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

TLruItemModel::TLruItemModel(QObject* parent, int listKind, int checkMode)
    : TTableModel(parent), m_listKind(listKind), m_checkMode(checkMode), m_filterProxy(new TLruFilterProxyModel(this))
{
    // Row numbers from before a reset say nothing about the new rows, so the marks keyed by them
    // are dropped.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_checkedRows.clear(); });
}

TLruItemModel::~TLruItemModel() = default;

bool TLruItemModel::IsValidIndex(const QModelIndex& index) const
{
    return index.isValid() && index.row() >= 0 && index.row() < m_items.size() && index.column() >= 0;
}

int TLruItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int TLruItemModel::columnCount(const QModelIndex&) const
{
    // Follows m_docKind, which Reload() therefore changes inside the model reset; otherwise views
    // would keep the old number of columns.
    return TFsModel::IsAudioDocumentType(uint32_t(m_docKind)) ? 8 : 3;
}

QVariant TLruItemModel::data(const QModelIndex& index, int role) const
{
    if (!IsValidIndex(index))
        return {};
    // The list is mutable, so this const method can take a non-const row and let FileInfo() fill
    // its cache.
    TLruItem& item = m_items[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case kNameColumn: return Title(item);
        case kPathColumn: {
            QString folder;
            Title(item, &folder);
            return folder;
        }
        case kUsageDateColumn:
            if (!item.m_usageDate.isValid())
                return {};
            return QLocale::system().toString(item.m_usageDate, QLocale::ShortFormat);
        default:
            // Audio texts are requested when a view asks for the cell, not while the list is
            // loaded.
            if (column <= kChannelsColumn)
                return TFsModel::GetColumnText(item.FileInfo(), BrowserColumn(column));
            return {};
        }
    case Qt::DecorationRole: return column == kNameColumn ? QVariant(item.m_icon) : QVariant();
    case Qt::TextAlignmentRole:
        if (column >= kSampleRateColumn && column <= kLengthColumn)
            return int(Qt::AlignRight);
        if (column == kChannelsColumn)
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        return int(Qt::AlignLeft);
    case Qt::ForegroundRole:
        if (item.m_written)
            return GetColorTheme().GetTextColor(ETextColor::Green);
        return {};
    case Qt::CheckStateRole:
        if (column != kNameColumn)
            return {};
        // A row that was never marked has no entry and reads as unchecked. The state is reported
        // whatever m_checkMode is; flags() decides whether the user may change it.
        return m_checkedRows.value(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::UserRole: return true;
    default: return {};
    }
}

bool TLruItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!IsValidIndex(index) || role != Qt::CheckStateRole || index.column() != kNameColumn)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    // Stored before the selection changes, so that code reacting to the selection already finds
    // the new mark.
    m_checkedRows[index.row()] = checked;
    const int columns = columnCount(index.parent());
    if (m_selectionModel) {
        // Neither command clears other rows, so checking a second row adds it to the selection.
        // The loop covers every column to select the row as a whole.
        const auto command = checked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        for (int column = 0; column < columns; ++column)
            m_selectionModel->select(this->index(index.row(), column, index.parent()), command);
    }
    emit dataChanged(index, this->index(index.row(), columns - 1, index.parent()), {});
    return true;
}

QVariant TLruItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > kChannelsColumn ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractItemModel::headerData(section, orientation, role);
    const bool tip = role == Qt::ToolTipRole;
    switch (section) {
    case kNameColumn:
        return tip ? TFsModel::GetColumnToolTip(TFsModel::kNameColumn) : TFsModel::GetColumnName(TFsModel::kNameColumn);
    case kPathColumn: return QCoreApplication::translate("QFile", "Path");
    case kUsageDateColumn:
        return tip ? QCoreApplication::translate("QFile", "Date of the last time the file was either saved or closed.")
                   : QCoreApplication::translate("QFile", "Usage Date");
    default:
        return tip ? TFsModel::GetColumnToolTip(BrowserColumn(section))
                   : TFsModel::GetColumnName(BrowserColumn(section));
    }
}

QStringList TLruItemModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TLruItemModel::mimeData(const QModelIndexList& indexes) const
{
    TFileNameList files;
    // A selected row arrives as one index per column. Counting column 0 alone adds it once: an
    // audio row gives eight indexes but one entry.
    for (const QModelIndex& index : indexes)
        if (IsValidIndex(index) && index.column() == kNameColumn)
            files.Append(TFileName(m_items.at(index.row()).m_path));
    if (files.IsEmpty())
        return nullptr;
    auto* data = new TMimeData;
    data->setUrls(files.ToUrlList());
    // The payload is empty; only the format's name, made from this model's pointer, carries
    // information.
    data->setData(MimeTypeForPointer(this), QByteArray());
    return data;
}

Qt::ItemFlags TLruItemModel::flags(const QModelIndex& index) const
{
    if (!IsValidIndex(index))
        return {};
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    if (m_checkMode == 1 && index.column() == kNameColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void TLruItemModel::sort(int column, Qt::SortOrder order)
{
    emit layoutAboutToBeChanged();
    SortItems(m_items, column);
    // Reverses the finished order, secondary keys included. Descending by date thus puts undated
    // rows on top, then the oldest files.
    if (order == Qt::DescendingOrder)
        std::reverse(m_items.begin(), m_items.end());
    emit layoutChanged();
    emit signalSorted(column);
}

void TLruItemModel::Reload(int docKind)
{
    // Has to come first, because the commit needs the old rows and the old m_docKind, and both are
    // replaced below.
    CommitRemovals();
    // With nested resets, only the outermost one signals the views.
    if (m_resetDepth++ == 0)
        beginResetModel();
    m_items.clear();
    if (TFileHistorian* historian = Historian())
        for (const TFileHistorian::TListItem& entry : historian->GetEntries(m_listKind == kFavouriteFiles, docKind))
            m_items.append(TLruItem(entry.fileText, entry.date, entry.icon, entry.saved));
    // Puts the rows in order before the reset ends, so that views never read them unsorted; the
    // sort() at the end adds the layout signals and signalSorted.
    SortItems(m_items, kUsageDateColumn);
    m_docKind = docKind;
    TDocManager* manager = TDocManager::GetInstance();
    // Kind 0 looks up no factory, so MultiOpen() is false for the list of every kind.
    const TDocFactory* factory = manager && docKind ? manager->GetFactory(docKind) : nullptr;
    m_multiOpen = factory && factory->flags.multipleSelection;
    if (--m_resetDepth == 0)
        endResetModel();
    sort(kUsageDateColumn, Qt::AscendingOrder);
}

// Passes on what remains, not what was removed: if b was deleted from a, b and c, the historian
// receives a and c. m_listKind and m_docKind name the list to change, so both must still be those
// the rows were loaded with.
void TLruItemModel::CommitRemovals()
{
    if (!m_modified)
        return;
    m_modified = false;
    TFileHistorian* historian = Historian();
    if (!historian)
        return;
    QVector<TFileHistorian::TListItem> keep;
    keep.reserve(m_items.size());
    for (const TLruItem& item : std::as_const(m_items)) {
        TFileHistorian::TListItem entry;
        // The path is the only field filled in; the others keep their defaults.
        entry.fileText = item.m_path;
        keep.append(entry);
    }
    historian->RemoveEntriesOfKind(m_listKind == kFavouriteFiles, keep, m_docKind);
}

void TLruItemModel::RemoveEntries(const QModelIndexList& indexes, TViewHelper*)
{
    // Persistent indexes follow the rows as they shift: after row 2 is removed, the index of row 5
    // reads 4. Plain indexes would hit the wrong entries.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : indexes)
        if (index.column() == kNameColumn)
            rows.append(QPersistentModelIndex(index));
    for (const QPersistentModelIndex& persistent : std::as_const(rows)) {
        if (!persistent.isValid())
            continue;
        // Rows of the filter proxy are mapped to ours; the proxy filters but never reorders.
        QModelIndex index = persistent;
        if (index.model() == m_filterProxy)
            index = m_filterProxy->mapToSource(m_filterProxy->index(index.row(), kNameColumn));
        if (index.model() != this || !IsValidIndex(index))
            continue;
        const int row = index.row();
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        m_modified = true;
    }
    // The remaining rows have moved up, so marks keyed by the old numbers would sit on other
    // files.
    m_checkedRows.clear();
}

int TLruItemModel::RemoveNonExisting()
{
    int removed = 0;
    // Runs from the end, so a removal shifts only rows that were already checked.
    for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
        TFileNameList files;
        files.SetFromText(TWString(m_items.at(row).m_path));
        // One missing file is enough: an entry of two paths goes as a whole when either is gone.
        const bool missing = std::any_of(files.begin(), files.end(),
                                         [](const TFileName& file) { return !TFile::Exists(file, EPathKind::File); });
        if (missing) {
            m_items.removeAt(row);
            ++removed;
        }
    }
    if (removed > 0) {
        m_modified = true;
        // The loop removes rows without row signals, so the views are told once, after the last
        // removal.
        _reset();
    }
    return removed;
}

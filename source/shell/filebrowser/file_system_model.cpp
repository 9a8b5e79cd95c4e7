/*
 * Supplies the cells, headers and column count of a file list whose shape follows the current
 * document type. Requests for cell text are answered here for sizes of recently written files and
 * for audio properties, and otherwise go on to the base model. The set of refreshed paths links
 * RefreshFile, which fills it, with data, which consults it, and is cut down whenever the root
 * folder changes. A change of document type that alters the column count has to happen inside a
 * model reset.
 */
#include "shell/filebrowser/file_system_model.h"

#include "base/file_names/file_name.h"
#include "base/texts/number_format.h"
#include "base/texts/number_texts.h"
#include "base/texts/time_texts.h"
#include "qtx/application/application.h"
#include "wave/document/audio_file_info_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr uint32_t kWaveType = 1;
constexpr int kLeft = Qt::AlignLeft;
constexpr int kRight = Qt::AlignRight;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
// Hours, minutes and seconds with their units, rounded to the second.
constexpr TTimeFlags kLengthTimeFlags = 0x1C1;

struct TColumnRow {
    const char* name;
    const char* toolTip;
    int alignment;
    const char* note = nullptr; ///< For the translators.
};

constexpr char kShortHeaderNote[] = "Column header: must be short, abbreviation welcome";

// Indexed directly by EColumn, so the rows must stay in the order of the enumerators and number
// kAudioColumnCount.
const TColumnRow kColumns[] = {
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Name"), QT_TRANSLATE_NOOP("TFileSystemModel", "Name"), kLeft},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Size"), QT_TRANSLATE_NOOP("TFileSystemModel", "Size"), kLeft},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Type"), QT_TRANSLATE_NOOP("TFileSystemModel", "Type"), kLeft},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Date Modified"), QT_TRANSLATE_NOOP("TFileSystemModel", "Date Modified"),
     kLeft, kShortHeaderNote},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Sample Rate"), QT_TRANSLATE_NOOP("TFileSystemModel", "Sample Rate in Hz"),
     kRight, kShortHeaderNote},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Bits"), QT_TRANSLATE_NOOP("TFileSystemModel", "Bit Depth in Bits"), kRight},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Bit Rate"), QT_TRANSLATE_NOOP("TFileSystemModel", "Bit Rate in kbps"),
     kRight, kShortHeaderNote},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Length"), QT_TRANSLATE_NOOP("TFileSystemModel", "Audio File length"),
     kRight},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Channels"), QT_TRANSLATE_NOOP("TFileSystemModel", "Number of Channels"),
     kCentred},
};

int ColumnAlignment(int column)
{
    return column >= 0 && column < TFileSystemModel::kAudioColumnCount ? kColumns[column].alignment : kLeft;
}

// Insertion and lookup both use this key, so "C:\Audio\A.wav" and "c:/audio/a.wav" meet in the set
// on Windows.
QString RefreshKey(const QString& path)
{
    return QDir::fromNativeSeparators(path).toLower();
}

QString GroupedInteger(int value)
{
    char16_t buffer[kFormattedTextSize];
    const int length = IntToStringW(value, buffer, 0, NumberFormat::kGroupDigits);
    return QString::fromUtf16(buffer, length);
}

} // namespace

TFileSystemModel::TFileSystemModel(QObject* parent) : TStyledFileSystemModel(parent)
{
    connect(this, &QFileSystemModel::rootPathChanged, this, &TFileSystemModel::PruneRefreshedFiles);
}

bool TFileSystemModel::IsAudioDocumentType(uint32_t docType)
{
    return docType == 1 || docType == 2 || docType == 64;
}

int TFileSystemModel::columnCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang under column 0, so an index in another column has none.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return IsAudioDocumentType(m_docType) ? kAudioColumnCount : kPlainColumnCount;
}

QVariant TFileSystemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return ColumnAlignment(index.column());
    if (role != Qt::DisplayRole)
        return TStyledFileSystemModel::data(index, role);
    const int column = index.column();
    if (column == kSizeColumn) {
        // The test for an empty set comes first, so that building the path of a cell is avoided
        // when nothing was refreshed.
        if (!m_refreshedFiles.isEmpty()) {
            const QString path = filePath(index);
            if (IsRefreshed(path))
                return SizeText(QFileInfo(path).size());
        }
        return TStyledFileSystemModel::data(index, role);
    }
    // Montage and clip lists have the audio columns too, but their cells there fall through to the
    // empty text below. For wave files the Type column is also replaced, by the suffix.
    if (m_docType == kWaveType &&
        (column == kTypeColumn || (column >= kSampleRateColumn && column <= kChannelsColumn))) {
        const QFileInfo info = fileInfo(index);
        const TApplication* application = TApplication::GetInstance();
        // Tested before GetColumnText, so the audio information of a file that is still being
        // written is not requested.
        if (application && application->IsFileOpenForWriting(TFileName(info.absoluteFilePath())))
            return {};
        return GetColumnText(info, column);
    }
    if (column >= kAudioColumnCount - 5 && column < kAudioColumnCount)
        return QString();
    return TStyledFileSystemModel::data(index, role);
}

QVariant TFileSystemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        // A section outside the table gives an empty name and falls back to Qt's own header.
        const QString name = GetColumnName(section);
        return name.isEmpty() ? QFileSystemModel::headerData(section, orientation, role) : name;
    }
    case Qt::ToolTipRole: return GetColumnToolTip(section);
    case Qt::TextAlignmentRole: return ColumnAlignment(section);
    default: return QFileSystemModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags TFileSystemModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QFileSystemModel::flags(index) : Qt::ItemFlags();
}

void TFileSystemModel::ResetForDocumentType(uint32_t docType)
{
    beginResetModel();
    // The type changes between the two calls because columnCount depends on it: going from 0 to 1
    // raises the count from 4 to 9, which views must learn through the reset.
    m_docType = docType;
    endResetModel();
}

void TFileSystemModel::RefreshFile(const TFileName& file)
{
    const QString path = file.ToQString();
    // Marked before the signal, since a view that repaints on dataChanged must already get the
    // fresh size. The mark stays even when the file has no row yet.
    m_refreshedFiles.insert(RefreshKey(path));
    const QModelIndex first = index(QDir::toNativeSeparators(path), 0);
    const QModelIndex last = index(QDir::toNativeSeparators(path), columnCount() - 1);
    if (first.isValid() && last.isValid())
        emit dataChanged(first, last, {});
}

bool TFileSystemModel::IsRefreshed(const QString& path) const
{
    return m_refreshedFiles.contains(RefreshKey(path));
}

// Keeps the marks of files directly in the new root and drops the others, including those in its
// subfolders. An empty root changes nothing.
void TFileSystemModel::PruneRefreshedFiles(const QString& newRoot)
{
    if (newRoot.isEmpty() || m_refreshedFiles.isEmpty())
        return;
    QString root = RefreshKey(newRoot);
    // A drive root "C:/" becomes "c:", which is also what cutting "c:/a.wav" at its last slash
    // gives. A lone "/" is left whole, and the empty folder of "/a.wav" is turned into "/" below
    // to match it.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    QSet<QString> kept;
    for (const QString& file : qAsConst(m_refreshedFiles)) {
        QString folder = file.left(qMax(0, file.lastIndexOf(QLatin1Char('/'))));
        if (folder.isEmpty())
            folder = QStringLiteral("/");
        if (folder == root)
            kept.insert(file);
    }
    m_refreshedFiles = kept;
}

QString TFileSystemModel::GetColumnText(const QFileInfo& file, int column)
{
    const TAudioStreamInfo info = GetAudioFileInfo(file);
    const TAudioStreamInfoBody* body = info.Get();
    // A sample rate of 0 counts as not audio; it would also be useless for converting frames to
    // time.
    if (!body || body->sampleRate == 0)
        return {};
    switch (column) {
    case kTypeColumn: return file.suffix();
    case kSampleRateColumn: return GroupedInteger(body->sampleRate);
    case kBitsColumn:
        if (body->bitDepth > 0)
            return QString::number(body->bitDepth);
        // A negative depth marks the "F" form: -32 reads "32 F", 24 reads "24", and 0 leaves the
        // cell empty.
        return body->bitDepth < 0 ? QString::number(-body->bitDepth) + QStringLiteral(" F") : QString();
    case kBitRateColumn: return body->bitRate != 0 ? QString::number(body->bitRate) : QString();
    case kLengthColumn: {
        if (body->frames == 0)
            return {};
        // The context carries the sample rate that turns frames into time: 8820000 frames at 44100
        // Hz are 200 seconds, or "3 mn 20 s".
        TTimeContext context;
        context.sampleRate = body->sampleRate;
        return TimeToQString(kLengthTimeFlags, context, 0, double(body->frames));
    }
    case kChannelsColumn: return body->channels != 0 ? QString::number(body->channels) : QString();
    default: return {};
    }
}

QString TFileSystemModel::GetColumnName(int column)
{
    if (column < 0 || column >= kAudioColumnCount)
        return {};
    // The note is passed as the disambiguation of the lookup; it is null for columns without one.
    return QCoreApplication::translate("TFileSystemModel", kColumns[column].name, kColumns[column].note);
}

QString TFileSystemModel::GetColumnToolTip(int column)
{
    if (column < 0 || column >= kAudioColumnCount)
        return {};
    return QCoreApplication::translate("TFileSystemModel", kColumns[column].toolTip);
}

QString TFileSystemModel::SizeText(qint64 bytes)
{
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = kKb * 1024;
    constexpr qint64 kGb = kMb * 1024;
    constexpr qint64 kTb = kGb * 1024;
    const QLocale locale;
    // Translated in Qt's own context, so these texts can share the translations of the sizes that
    // the base model writes.
    const auto tr = [](const char* text) { return QCoreApplication::translate("QFileSystemModel", text); };
    if (bytes >= kTb)
        return tr("%1 TB").arg(locale.toString(double(bytes) / double(kTb), 'f', 3));
    if (bytes >= kGb)
        return tr("%1 GB").arg(locale.toString(double(bytes) / double(kGb), 'f', 2));
    if (bytes >= kMb)
        return tr("%1 MB").arg(locale.toString(double(bytes) / double(kMb), 'f', 1));
    // Integer division drops the remainder, so 2047 bytes read "1 KB"; the larger units divide as
    // floating point, so 1572864 bytes read "1.5 MB".
    if (bytes >= kKb)
        return tr("%1 KB").arg(locale.toString(bytes / kKb));
    return tr("%1 bytes").arg(locale.toString(bytes));
}

/*
 * Collects the lines for the log window and serves them to its view as a table of fixed length.
 * Messages come in on any thread through the static functions, are dropped during a pause, and
 * reach AddEntries on the main thread. There they are stored in the full list and, if their type
 * is shown, in the visible list as well. A change of the show flags rebuilds the visible list from
 * the full one. The signals tell the panel about changed rows, the new count and the first warning
 * or error.
 */
#include "qtx/application/log/log_model.h"

#include "base/logging/log_message_handler.h"
#include "base/logging/log_settings.h"
#include "base/settings/auto_setting.h"
#include "base/strings/qstring_tools.h"
#include "base/threads/main_thread.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/theme/color_theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include <array>
#include <atomic>

namespace {

// Indexed by the message type, so CanBeShown has to be checked before any access.
std::array<bool, 3> gShownTypes = {true, true, true};
std::atomic<bool> gLogPaused = false;

TAutoSetting gLogModelSetting(102, "LogModel", [](auto& stream) {
    stream.Field(gShownTypes[eLogInfo], "shi");
    stream.Field(gShownTypes[eLogWarning], "shw");
    stream.Field(gShownTypes[eLogError], "she");
});

bool CanBeShown(ELogMessType type)
{
    return type >= 0 && size_t(type) < gShownTypes.size();
}

// Runs at once on the main thread and is queued from the others. Without an application object
// there is no event loop to deliver to, and the call is dropped.
void CallOnMainThread(std::function<void()> call)
{
    if (IsMainThread())
        call();
    else if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
}

void LogWindowSinkFunction(QtMsgType type, const QString& text)
{
    // Debug messages count as infos, and fatal ones as errors.
    const bool error = type == QtCriticalMsg || type == QtFatalMsg;
    TLogModel::AddToolkitMessage(error ? eLogError : type == QtWarningMsg ? eLogWarning : eLogInfo, text);
}

} // namespace

TLogModel& GetLogModel()
{
    // Never destroyed: static objects may log while they end.
    static TLogModel& model = *new TLogModel;
    return model;
}

void InstallLogWindowSink()
{
    SetLogWindowSink(LogWindowSinkFunction);
    SetPassToPreviousHandler(true);
}

void TLogModel::AddMessage(ELogMessType type, const QString& text)
{
    PostEntries({{type, text}});
}

void TLogModel::AddToolkitMessage(ELogMessType type, const QString& text)
{
    if (LoggingSettings().logging && LoggingSettings().logWindow)
        AddMessage(type, text);
}

void TLogModel::PostEntries(TBatch batch)
{
    if (IsPaused())
        return;
    CallOnMainThread([lines = std::move(batch)]() mutable {
        // Asked again, since a pause may have begun while the call was waiting in the queue.
        if (!IsPaused())
            GetLogModel().AddEntries(std::move(lines));
    });
}

void TLogModel::PostClear()
{
    CallOnMainThread([] { GetLogModel().Clear(); });
}

bool TLogModel::IsPaused()
{
    return gLogPaused;
}

void TLogModel::SetPaused(bool paused)
{
    gLogPaused = paused;
}

bool TLogModel::IsShown(ELogMessType type) const
{
    return CanBeShown(type) && gShownTypes[type];
}

void TLogModel::SetShown(ELogMessType type, bool shown)
{
    if (!CanBeShown(type))
        return;
    gShownTypes[type] = shown;
    Refilter();
}

TLogModel::TBatch TLogModel::Filter(const TBatch& batch) const
{
    TBatch shown;
    std::ranges::copy_if(batch, std::back_inserter(shown), [this](const auto& line) { return IsShown(line.type); });
    return shown;
}

void TLogModel::AddEntries(TBatch batch)
{
    // Counted before blank lines are removed: with 99990 lines stored, a batch of 10 still fits
    // and one of 11 is dropped.
    if (batch.size() + m_allLines.size() > kMaxLines)
        return;
    for (TLogModelEntry& line : batch)
        TrimQString(line.text, " \t\r\n");
    std::erase_if(batch, [](const TLogModelEntry& line) { return line.text.isEmpty(); });

    // Everything is stored before anything is signalled, since a receiver may itself log.
    const TBatch shown = Filter(batch);
    // The first row that the new lines will fill, taken before they are added.
    const int first = GetVisibleCount();
    m_allLines.insert(m_allLines.end(), batch.begin(), batch.end());
    m_visibleLines.insert(m_visibleLines.end(), shown.begin(), shown.end());

    // The flags follow all stored lines, hidden ones too. The exchange makes each signal go out
    // only for the first such line since the last Clear.
    for (const TLogModelEntry& line : batch) {
        if (line.type == eLogError && !std::exchange(m_hasErrors, true))
            emit signalHasErrors(true);
        if (line.type == eLogWarning && !std::exchange(m_hasWarnings, true))
            emit signalHasWarnings(true);
    }
    if (!shown.empty()) {
        // With 5 visible lines and 3 new ones, rows 5 to 7 have changed. They existed before as
        // empty rows, so nothing is inserted.
        emit dataChanged(index(first, 0), index(first + int(shown.size()) - 1, 0));
        emit signalNewItemNumber(GetVisibleCount());
    }
}

void TLogModel::Refilter()
{
    const int before = GetVisibleCount();
    m_visibleLines = Filter(m_allLines);
    const int after = GetVisibleCount();
    // The longer of the two lists counts, because rows that have become empty must be repainted
    // too. From 10 lines down to 4 this covers rows 0 to 10, and the limit keeps the last row
    // within the table.
    emit dataChanged(index(0, 0), index(std::min(std::max(before, after), kMaxLines - 1), 0));
    if (after != before)
        emit signalNewItemNumber(after);
}

void TLogModel::Clear()
{
    if (m_allLines.empty())
        return;
    m_allLines.clear();
    m_visibleLines.clear();
    // Reset before the signals, so that a receiver which asks the model sees the new state.
    m_hasWarnings = m_hasErrors = false;
    emit signalHasWarnings(false);
    emit signalHasErrors(false);
    SignalAllRowsChanged();
    emit signalNewItemNumber(0);
}

void TLogModel::SignalAllRowsChanged()
{
    emit dataChanged(index(0, 0), index(kMaxLines - 1, 0));
}

void TLogModel::CopyToClipboard(const std::set<int>& rows) const
{
    QString text;
    for (int row = 0; row < GetVisibleCount(); ++row) {
        // Going through the rows in order keeps the lines in the order of the window, and ignores
        // selected rows after the last line.
        if (!rows.empty() && !rows.contains(row))
            continue;
        const TLogModelEntry& line = m_visibleLines[row];
        text += line.type == eLogError ? "Error: " : line.type == eLogWarning ? "Warning: " : "";
        text += line.text + u'\n';
    }
    QGuiApplication::clipboard()->setText(text);
}

void TLogModel::FilterBySameTag(const QModelIndex& index, bool keep)
{
    if (!index.isValid() || index.row() >= GetVisibleCount())
        return;
    // The category comes last within the brackets that lead a line.
    const QRegularExpression category(R"( [a-z0-9\-_.]*?\])", QRegularExpression::CaseInsensitiveOption);
    // The blank and the closing bracket belong to the tag. "[10:15 net] Connected" gives " net]",
    // which does not match a line with "subnet]".
    const QString tag = category.match(m_visibleLines[index.row()].text).captured();
    if (tag.isEmpty())
        return;

    // A copy of all lines, hidden ones included, because Clear empties the original.
    TBatch remaining = m_allLines;
    // With keep the lines without the tag go, otherwise those with it.
    std::erase_if(remaining, [&](const TLogModelEntry& line) { return line.text.contains(tag) != keep; });
    Clear();
    // Adding the rest anew also works out the warning and error flags again, from the lines that
    // are left.
    AddEntries(std::move(remaining));
}

int TLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kMaxLines;
}

int TLogModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// Rows after the last visible line return nothing. Infos have no colour of their own, so the view
// uses its default.
QVariant TLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= GetVisibleCount())
        return {};
    const TLogModelEntry& line = m_visibleLines[index.row()];
    if (role == Qt::DisplayRole)
        return line.text;
    if (role == Qt::FontRole)
        return TAutoSetting_Fonts::GetFont(EFontId::Fixed);
    if (role == Qt::ForegroundRole && line.type != eLogInfo)
        return GetColorTheme().GetTextColor(line.type == eLogError ? ETextColor::Red : ETextColor::Orange);
    return {};
}

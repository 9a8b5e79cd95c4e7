#pragma once

#include "base/logging/async_logger.h"

#include <QAbstractTableModel>

#include <set>
#include <vector>

using TLogModelEntry = TAsyncLogLine;

/// The lines of the log window, and those among them that the show flags let through. The row count is fixed, so that
/// new lines never insert rows; the rows after the last visible line are empty.
/// The static functions may be called on any thread, everything else on the main thread.
class TLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using TBatch = std::vector<TLogModelEntry>;

    static constexpr int kMaxLines = 100000;

    static void AddMessage(ELogMessType type, const QString& text);
    /// Only while the settings "logging" and "logWindow" are both on.
    static void AddToolkitMessage(ELogMessType type, const QString& text);
    static void PostEntries(TBatch batch);
    static void PostClear();

    /// Lines that are posted during a pause are lost.
    static bool IsPaused();
    static void SetPaused(bool paused);

    /// Only infos, warnings and errors can be shown. The choice is kept in the settings.
    bool IsShown(ELogMessType type) const;
    void SetShown(ELogMessType type, bool shown);

    int GetVisibleCount() const { return int(m_visibleLines.size()); }
    bool HasWarnings() const { return m_hasWarnings; }
    bool HasErrors() const { return m_hasErrors; }

    /// Trims the lines and drops the blank ones. A batch that does not fit is dropped whole.
    void AddEntries(TBatch batch);
    void Refilter();
    void Clear();
    void SignalAllRowsChanged();

    /// The empty set stands for all visible lines.
    void CopyToClipboard(const std::set<int>& rows) const;
    /// Keeps only, or removes, the lines of the same logging category as the given one.
    void FilterBySameTag(const QModelIndex& index, bool keep);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    /// The number of visible lines has changed.
    void signalNewItemNumber(int count);
    void signalHasWarnings(bool hasWarnings);
    void signalHasErrors(bool hasErrors);

private:
    friend TLogModel& GetLogModel();

    TLogModel() = default;

    TBatch Filter(const TBatch& batch) const;

    TBatch m_visibleLines;
    TBatch m_allLines;
    bool m_hasWarnings = false;
    bool m_hasErrors = false;
};

/// The one model. Main thread.
TLogModel& GetLogModel();

/// From now on the toolkit's messages reach the model, and still travel on to the console.
void InstallLogWindowSink();

#pragma once

#include <QHash>
#include <QStringList>

class QWidget;
class TTaggedInputStream;
class TTaggedOutputStream;

/// A control that offers its earlier values again.
class IHistoryControl {
public:
    /// In the order in which they are stored.
    enum EHistoryKind { kFilePathHistory, kTextHistory, kNumberHistory };

    virtual EHistoryKind GetHistoryKind() const = 0;
    virtual void SaveHistory(TTaggedOutputStream& stream, const char* name) = 0;
    virtual void LoadHistory(TTaggedInputStream& stream, const char* name) = 0;
    virtual void ClearHistory() = 0;

protected:
    ~IHistoryControl() = default;
};

/// What was typed into the cells of item views, whose editors do not last: by the view's name, then the editor's.
using TItemViewHistories = QHash<QString, QHash<QString, QStringList>>;

// These serve every IHistoryControl and tab widget below the root that has an object name; of controls with one name,
// the first. Each is stored under that name in the stream's current chunk. `histories` may be null.

void SaveDialogHistories(QWidget* root, TTaggedOutputStream& stream, const TItemViewHistories* histories);
void LoadDialogHistories(QWidget* root, TTaggedInputStream& stream, TItemViewHistories* histories, bool skipTabs);
/// Leaves the tab widgets alone.
void ClearDialogHistories(QWidget* root, TItemViewHistories* histories);

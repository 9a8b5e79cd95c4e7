#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QUuid>

class QAction;
class QItemSelection;
class QModelIndex;
class QToolBar;
class TDocument;
class TTableView;
class TWaveHistoryModel;

/// The audio-file page of the history tool window: the history of the focused wave in a table, with a menu bar and
/// a command bar of the history commands. It follows the focused document and remembers for each wave the row at
/// the top of the table. One instance, reachable through Instance() while it lives. Main thread.
class TWaveHistoryControl : public QMainWindow {
    Q_OBJECT

public:
    explicit TWaveHistoryControl(QWidget* parent);
    ~TWaveHistoryControl() override;

    /// The control while it lives; null before and after.
    static TWaveHistoryControl* Instance();

    /// Shows the history of the new document when it is a wave, else nothing.
    void OnFocusedDocumentChanged(TDocument* oldDocument, TDocument* newDocument);
    /// Selects the row and scrolls it into view.
    void SelectVersionRow(int row);

    TTableView* Table() const { return m_table; }
    /// The model shown; null while the focused document is not a wave.
    TWaveHistoryModel* Model() const;
    /// The history command of the key, such as "ActRestoreSelectedVersion".
    QAction* Command(const QByteArray& key) const { return m_commands.value(key); }

private slots:
    void _SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void _ItemDoubleClicked(const QModelIndex& index);
    void _MakeRowVisible(int row);

private:
    void BuildCommands();
    void UpdateCommands();
    void ScrollToRow(int row, bool toTop);

    TTableView* m_table;
    QToolBar* m_commandBar;
    QHash<QByteArray, QAction*> m_commands;
    QHash<QUuid, int> m_topRows; ///< The top row of each wave while it is not shown.
};

#pragma once

#include <QList>
#include <QObject>

#include <vector>

class QAbstractButton;
class QAction;
class QListWidget;
class QListWidgetItem;

/// Turns a list widget and a push button of a form into a chooser of commands: a row for each action, enabled as the
/// action is; a double click, Return or the button runs the selected action. The form owns the widgets, the caller
/// the actions, which must outlive their rows. A child of its owner; main thread.
class TActionListBox : public QObject {
public:
    TActionListBox(QObject* parent, QListWidget* list, QAbstractButton* runButton);
    ~TActionListBox() override;

    /// A null entry makes a gap row.
    void SetActions(const QList<QAction*>& actions);
    /// Follows the enabled states of the actions and keeps an enabled row selected.
    void UpdateItems();
    /// The action of the single selected row while it is enabled; null otherwise.
    QAction* SelectedAction() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(QAction* action);
    void ActionChanged();

    QListWidget* m_list;
    QAbstractButton* m_runButton;
    QList<QAction*> m_actions;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_updatePending = false;
};

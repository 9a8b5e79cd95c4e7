#pragma once

#include <QAction>
#include <QStringList>
#include <QToolButton>

class QMenu;

/// One folder entry of a path button's menu: its position in the button's list, and whether it is shown in bold.
class TPathAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(int m_index MEMBER m_index)
    Q_PROPERTY(bool m_boldText READ IsBold WRITE SetBold)

public:
    using QAction::QAction;

    bool IsBold() const { return m_boldText; }
    /// Also sets the font weight: bold or normal.
    void SetBold(bool bold);

    int m_index = -1;

private:
    bool m_boldText = false;
};

/// A navigation button of the file browser with a drop-down list of folders: a click does the plain step (the owner
/// connects clicked()), a folder chosen in the list is reported with its position. The list is rebuilt each time it
/// opens. Main thread.
class TPathToolButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QStringList m_paths MEMBER m_paths)
    Q_PROPERTY(bool m_useHighlighting MEMBER m_useHighlighting)
    Q_PROPERTY(int m_highlightingIndex MEMBER m_highlightingIndex)

public:
    TPathToolButton(QWidget* parent, const QString& volumesPath);

    QMenu* Menu() const { return m_menu; }

    QString m_volumesPath;
    QStringList m_paths;
    QMenu* m_menu;
    int m_highlightingIndex = -1;
    bool m_useHighlighting = false;

signals:
    void signalOpenPath(const QString& path);
    void signalIndexChanged(int index);

public slots:
    void _BeforeShowMenu();
    void _Triggered();
};

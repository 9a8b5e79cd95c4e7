#pragma once

#include <QTreeView>

#include <cstdint>

class QActionGroup;
class TFileBrowser;

/// Milliseconds since the program started; the clock of the file browser's click and key timing.
int64_t FileBrowserClockMs();

/// The detailed file list of the file browser: a header menu that shows or hides each column but Name, widths from
/// sample texts, and the mouse and key facts that the browser needs to start or stop its preview. A child of its
/// browser. Main thread.
class TFileBrowserFileView : public QTreeView {
    Q_OBJECT

public:
    explicit TFileBrowserFileView(TFileBrowser* browser);

    void UpdateHeaderActions();
    void ResizeColumnsToSampleTexts();
    bool IsEditing() const { return state() == EditingState; }
    int sizeHintForColumn(int column) const override;
    void setModel(QAbstractItemModel* model) override;

    QActionGroup* m_headerActions = nullptr;
    TFileBrowser* m_browser;
    int m_mousePressDepth = 0;
    int64_t m_lastArrowKeyTime = 0;
    bool m_mouseReleased = false;
    bool m_doubleClicked = false;

signals:
    void signalUserStartsDragging();

public slots:
    void _ShowFilesTreeViewHeader(QAction* action);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

public:
    /// The 500 ms check after a click: plays when the button went up and no double click followed.
    void StartClickCheck();
};

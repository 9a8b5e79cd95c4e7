#pragma once

#include <QSplitter>
#include <QSplitterHandle>

/// The application's splitter: a double click on a handle collapses one of its two panes, and another one brings it
/// back at its old size or, when that no longer fits, at a share from the panes' stretch factors. With `handleKind`
/// 1, set before panes are added, its handles light up under the mouse. Main thread.
class TSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit TSplitter(QWidget* parent = nullptr);
    TSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    int handleKind = 0;

protected:
    QSplitterHandle* createHandle() override;

private slots:
    void _SplitterMoved(int pos, int iFrontier);
    void _ToggleCollapsing(QSplitterHandle* handle);

private:
    QList<int> m_savedSizes;
};

/// A splitter handle that highlights under the mouse and asks its splitter to toggle a pane on a double click.
class TSplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    TSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

signals:
    void signalToggleCollapsing(QSplitterHandle* handle);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

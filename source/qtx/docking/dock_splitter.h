#pragma once

#include "qtx/docking/dock_model.h"

#include <QSplitter>

/// The splitter node of every dock tree. Made only by TDockSplitterFactory; lives as a child of the dock space or of
/// another splitter. Main thread.
class TDockSplitter : public QSplitter, public TAbstractSplitter {
    Q_OBJECT

public:
    TDockSplitter(Qt::Orientation orientation, QWidget* parent, const QByteArray& key);

    TAbstractDockArea* AreaAt(int index) const override;
    TAbstractDockable* DockableAt(int index) const override;
    int Count() const override;
    /// Without countHidden, the position among the children that are not explicitly hidden.
    int IndexOf(const TAbstractDockArea* area, bool countHidden) const override;
    void InsertArea(int index, TAbstractDockArea* area) override;
    Qt::Orientation Orientation() const override;
    QList<int> Sizes() const override;
    void SetSizes(const QList<int>& sizes) override;
    int HandleWidth() const override;

    /// Includes a dockable that is being tried beside the splitter.
    QSize minimumSizeHint() const override;
};

class TDockSplitterFactory : public TAbstractSplitterFactory {
public:
    /// Children cannot be collapsed by dragging a handle.
    TAbstractSplitter* CreateSplitter(Qt::Orientation orientation, QWidget* parent, const QByteArray& key) override;
};

/*
 * Lets a QSplitter serve as a node of the dock tree by forwarding the abstract splitter calls to
 * Qt. Children are stored as plain widgets and cast to the dock interfaces on request, so a child
 * of another kind yields null. The factory is where the dragging behaviour is set.
 */
#include "qtx/docking/dock_splitter.h"

TDockSplitter::TDockSplitter(Qt::Orientation orientation, QWidget* parent, const QByteArray& key)
    : QSplitter(orientation, parent), TAbstractSplitter(this, key)
{
}

TAbstractDockArea* TDockSplitter::AreaAt(int index) const
{
    return index >= 0 && index < count() ? dynamic_cast<TAbstractDockArea*>(widget(index)) : nullptr;
}

TAbstractDockable* TDockSplitter::DockableAt(int index) const
{
    return index >= 0 && index < count() ? dynamic_cast<TAbstractDockable*>(widget(index)) : nullptr;
}

int TDockSplitter::Count() const
{
    return count();
}

int TDockSplitter::IndexOf(const TAbstractDockArea* area, bool countHidden) const
{
    QWidget* target = area ? area->m_widget : nullptr;
    if (countHidden)
        return target ? indexOf(target) : -1;
    int visible = 0;
    for (int i = 0; i < count(); ++i) {
        QWidget* child = widget(i);
        // Only children hidden by an explicit call are skipped; those merely not shown yet still
        // count. With A hidden and B and C visible, C is at position 1. If no child counts, the
        // answer is -1.
        if (!child || (child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        ++visible;
        if (child == target)
            break;
    }
    return visible - 1;
}

void TDockSplitter::InsertArea(int index, TAbstractDockArea* area)
{
    // QSplitter takes the widget over as its child, and a widget it already holds is moved to the
    // new index.
    if (area && area->m_widget)
        insertWidget(index, area->m_widget);
}

Qt::Orientation TDockSplitter::Orientation() const
{
    return orientation();
}

QList<int> TDockSplitter::Sizes() const
{
    return sizes();
}

void TDockSplitter::SetSizes(const QList<int>& newSizes)
{
    // A list of the wrong length is ignored as a whole, so the current sizes stay.
    if (newSizes.size() == count())
        setSizes(newSizes);
}

int TDockSplitter::HandleWidth() const
{
    return handleWidth();
}

QSize TDockSplitter::minimumSizeHint() const
{
    // The base class hint must be called by its qualified name, or this function would call itself
    // without end.
    return TrialMinimumSize(*this, QSplitter::minimumSizeHint());
}

TAbstractSplitter* TDockSplitterFactory::CreateSplitter(Qt::Orientation orientation, QWidget* parent,
                                                        const QByteArray& key)
{
    auto* splitter = new TDockSplitter(orientation, parent, key);
    splitter->setChildrenCollapsible(false);
    return splitter;
}

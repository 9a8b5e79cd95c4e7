#pragma once

#include "qtx/views/delegates/html_item_delegate.h"

#include <functional>

/// The events that a TClickItemDelegate turns into click actions.
enum EClickTrigger : int {
    kTriggerReturnKey = 1,
    kTriggerLeftClick = 2,
    kTriggerRightClick = 4,
    kTriggerMiddleClick = 8,
    kTriggerDoubleClick = 16,
};
using FClickTriggers = int;

/// Turns clicks, double clicks and Return on a cell into a setData on one of the click roles (item_roles.h), with
/// the click value: the cell's rectangle on the screen and where across the click width the mouse is; and toggles
/// check boxes on a click. A child of its view; main thread.
class TClickItemDelegate : public THtmlItemDelegate {
    Q_OBJECT

public:
    TClickItemDelegate(QAbstractItemView* view, FClickTriggers triggers);
    ~TClickItemDelegate() override;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    /// The parts of the click value that a model's setData receives.
    static QRect ClickRect(const QVariant& value);
    static double ClickPosition(const QVariant& value);

    /// Answers false to refuse a new check state.
    std::function<bool(int)> m_checkVeto;
    int m_clickWidth = 36;
    /// A click on the check box of a selected row sets the same state in every selected row.
    bool m_applyToSelection = false;
    FClickTriggers m_triggers;

signals:
    void signalEditRequest(QModelIndex index);

protected:
    bool ToggleCheckState(QAbstractItemModel* model, const QModelIndex& index);

private:
    QVariant ClickValue(const QModelIndex& index) const;
    void MakeCurrentUnlessSelected(const QModelIndex& index) const;
    bool ClickAction(QAbstractItemModel* model, const QModelIndex& index, int role);
};

/// Draws check-box cells: a centred indicator, or the owner's pixmaps when it gives them.
class TCheckBoxItemDelegate : public TClickItemDelegate {
public:
    TCheckBoxItemDelegate(QAbstractItemView* view, bool applyToSelection);
    ~TCheckBoxItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QPixmap m_checked;
    QPixmap m_checkedDisabled;
    QPixmap m_unchecked;
    QPixmap m_uncheckedDisabled;
};

/// Draws a centred pixmap in place of the cell's text: `m_pixmap`, or else the cell's own decoration.
class TIconItemDelegate : public TClickItemDelegate {
public:
    TIconItemDelegate(QAbstractItemView* view, FClickTriggers triggers);
    ~TIconItemDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QPixmap m_pixmap;
};

#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QToolButton>

class QMenu;

/// The button of every transport control: a left press never opens its menu, it only clicks or toggles; a right
/// press opens the menu above the button. Main thread.
class TTransportToolButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The menu taken off during a left press, put back at the release.
    QPointer<QMenu> m_stashedMenu;
};

/// A flow layout that aligns each finished row left, centred or right by the program's own codes (1, 2, 4; not the
/// toolkit's alignment flags) and centres shorter items of a row vertically. Owns its items. Main thread.
class TTransportLayout : public QLayout {
public:
    TTransportLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing);
    ~TTransportLayout() override;

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }

    /// Places the items in the rectangle, or only measures in test mode; returns the height that they need.
    int DoLayout(const QRect& rect, bool testOnly) const;

    /// 1 left, 2 centred, 4 right; other values leave the rows left.
    int m_horizontalPosition = 2;

private:
    int Spacing(int own, QStyle::PixelMetric metric, QLayoutItem* item, Qt::Orientation orientation) const;
    void FinishRow(const QList<QLayoutItem*>& row, const QRect& effective) const;

    QList<QLayoutItem*> m_items;
    int m_horizontalSpacing = -1;
    int m_verticalSpacing = -1;
};

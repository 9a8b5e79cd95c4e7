#pragma once

#include <QLayout>
#include <QVector>

/// The layout of a panel frame: the caption widget and the panel's widget in fixed role slots. It places them and
/// derives the frame's size hint and limits from the panel plus the caption and the border; a folded frame keeps its
/// length along the caption through the fold extent. Owns its items. Main thread.
class TPanelFrameLayout : public QLayout {
    Q_OBJECT

public:
    enum ERole : int { Content = 0, CloseButton = 1, FloatButton = 2, TitleBar = 3, RoleCount = 4 };

    explicit TPanelFrameLayout(QWidget* frame);
    ~TPanelFrameLayout() override;

    QWidget* widgetForRole(ERole role) const;
    /// Hides and drops the widget the role held; adopts and shows the new one.
    void setWidgetForRole(ERole role, QWidget* widget);
    /// The caption's rectangle in frame coordinates, as placed by the last setGeometry.
    QRect titleArea() const { return m_titleArea; }
    int titleHeight() const;
    int minimumTitleWidth() const;
    QSize sizeFromContent(QSize content) const;
    void setFoldExtent(int extent) { m_foldExtent = extent; }
    int foldExtent() const { return m_foldExtent; }
    bool isVerticalTitleBar() const { return m_verticalTitleBar; }
    void setVerticalTitleBar(bool vertical);
    /// Whether the frame offers its close and float buttons.
    void setButtonsOffered(bool closable, bool floatable);

    void addItem(QLayoutItem*) override {}
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int FrameWidth() const;
    int TitleMargin() const;
    int SlotOfItem(int index) const;

    int m_foldExtent = 0;
    bool m_verticalTitleBar = false;
    bool m_closable = false;
    bool m_floatable = false;
    QVector<QLayoutItem*> m_items;
    QRect m_titleArea{0, 0, -1, -1};
};

#pragma once

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

/// A label that shows an icon at a square size, and renders it again at its width when resized.
class TIconLabel : public QLabel {
    Q_OBJECT

public:
    TIconLabel(const QIcon& icon, QWidget* parent);

    void SetIconSize(int side);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QIcon m_icon;
    int m_renderedSize = 0;
};

/// A box layout whose width can be pinned, so that the captions of one panel column line up.
class THorzBoxLayout : public QHBoxLayout {
    Q_OBJECT

public:
    using QHBoxLayout::QHBoxLayout;

    QSize sizeHint() const override;

    int pinnedWidth = -1; ///< -1: the box's own width.
};

/// Puts an icon and a caption in front of a control of a ribbon panel (a combo box, an edit field, a spin box) and
/// lends the control its focus and tool tip. Owns its labels and layouts; the panel owns the wrapper.
class TWidgetWithCaption : public QWidget {
    Q_OBJECT

public:
    TWidgetWithCaption(QWidget* parent, QWidget* control);

    QWidget* Control() const { return m_control; }
    THorzBoxLayout* CaptionLayout() const { return m_captionLayout; }
    TIconLabel* IconLabel() const { return m_iconLabel; }
    /// An empty text removes the caption.
    void SetCaption(const QString& text, QSizePolicy::Policy horizontalPolicy);
    /// A null icon removes the icon.
    void SetCaptionIcon(const QIcon& icon);
    /// Whether the wrapped control cannot be typed into: a read-only edit or spin box, or an editable combo box.
    virtual bool QueryEditState();

    bool aligned = true; ///< The caption takes part in the column alignment of its panel.

private:
    QWidget* m_control;
    QLabel* m_captionLabel = nullptr;
    TIconLabel* m_iconLabel = nullptr;
    THorzBoxLayout* m_captionLayout;
    QHBoxLayout* m_outerLayout;
};

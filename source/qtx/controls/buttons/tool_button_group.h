#pragma once

#include <QHBoxLayout>

class QToolButton;

/// A row of tool buttons that the style draws as one segmented control: each button learns through dynamic
/// properties that it is grouped, the group's style, whether it is first, in the middle or last, and whether the
/// group is split.
class TToolButtonGroup : public QHBoxLayout {
    Q_OBJECT

public:
    using QHBoxLayout::QHBoxLayout;

    /// Adds the button with auto-raise off.
    void AddButton(QToolButton* button);
    void setGeometry(const QRect& rect) override;

    int m_groupStyle = 0;
    bool m_split = false;

private:
    void ApplyGroupProperties();

    bool m_dirty = false;
};

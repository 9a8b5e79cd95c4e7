#pragma once

#include <QAbstractButton>

/// A button that is only its icon, exactly as large as the icon, with a frame under the mouse when `frameOnHover`.
/// Main thread.
class TIconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool frameOnHover MEMBER frameOnHover)

public:
    explicit TIconButton(QWidget* parent = nullptr);

    /// The first size of the icon's normal, off pixmaps; 10 x 10 without one.
    QSize PreferredIconSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool frameOnHover = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

#pragma once

#include "qtx/style/painting/colored_caption.h"

#include <QAbstractButton>

/// A section title drawn as a grey caption band with its text and icon, which forms set as properties. Paints nothing
/// until either is set. Main thread.
class TCaption : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon)

public:
    explicit TCaption(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setIcon(const QIcon& icon);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitCaption();

    TColoredCaption m_caption;
    bool m_initialised = false;
};

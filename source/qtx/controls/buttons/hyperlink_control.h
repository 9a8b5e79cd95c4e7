#pragma once

#include "base/strings/tstring.h"
#include "qtx/style/painting/label_with_pixmap_background.h"

/// A label that looks and acts like a web link: the link colour, underlined while hovered, the visited colour while
/// pressed, a disabled colour, a pointing hand and clicked(). A long text can be elided. The owner sets the text with
/// setText; the control prepares its four looks of it at the next paint. Main thread.
class THyperLinkControl : public TLabelWithPixmapBackground {
    Q_OBJECT
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode NOTIFY elideModeChanged)
    Q_PROPERTY(bool isElided READ isElided)

public:
    explicit THyperLinkControl(QWidget* parent = nullptr);
    ~THyperLinkControl() override;

    Qt::TextElideMode elideMode() const { return m_elideMode; }
    /// Shows at the next rebuild of the texts: a new text, a resize or a style change.
    void setElideMode(Qt::TextElideMode mode);
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Paints and handles the mouse as a plain label.
    bool passive = false;
    /// Keeps the looks as they are.
    bool frozen = false;
    /// A named icon shown before the text.
    TAString iconName;

signals:
    void clicked();
    void elideModeChanged(Qt::TextElideMode e);
    void elisionChanged(bool elided);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool HasForeignText() const;
    bool ShowsDisplayText() const;
    void RebuildTexts();
    void ShowText(const QString& text);

    QString m_sourceText;
    QString m_normalText;
    QString m_hoverText;
    QString m_pressedText;
    QString m_disabledText;
    bool m_armed = false;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
    bool m_elided = false;
};

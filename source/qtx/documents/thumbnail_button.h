#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPointer>

/// A small button that shows a scaled picture of the active document view, framed by a line that lights up under the
/// mouse; a click leads back to that document. The owner refreshes the picture and shows the button only while it has
/// one. A new picture is taken only when the active view has changed. Main thread.
class TThumbnailButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TThumbnailButton(QWidget* parent);

    /// Takes the picture of the active view when it is another one than last time, and fits it to the button.
    void UpdateThumbnail();
    void ClearThumbnail();
    const QPixmap& Thumbnail() const { return m_thumbnail; }
    /// The view that the picture shows; null once it is gone.
    QWidget* SourceView() const { return m_sourceView.data(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_thumbnail;
    QPointer<QWidget> m_sourceView;
};

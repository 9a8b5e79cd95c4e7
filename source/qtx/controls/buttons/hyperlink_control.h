#pragma once

#include <QLabel>

/// A text that looks and acts like a link: underlined in the link colour, a pointing-hand cursor, and clicked() on a
/// left click or on Space while it has the focus. Main thread.
class THyperLinkControl : public QLabel {
    Q_OBJECT

public:
    explicit THyperLinkControl(QWidget* parent = nullptr);

    void SetLinkText(const QString& text);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateText();

    QString m_text;
};

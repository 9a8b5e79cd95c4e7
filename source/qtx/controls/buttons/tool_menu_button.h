#pragma once

#include <QToolButton>

/// An auto-raised tool button that opens its menu on press and shows the theme's menu symbol. Its owner attaches the
/// menu. Main thread.
class TToolMenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit TToolMenuButton(QWidget* parent = nullptr);

    void UpdateIcon();

protected:
    void changeEvent(QEvent* event) override;
};

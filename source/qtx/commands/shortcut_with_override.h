#pragma once

#include <QObject>

#include <functional>

/// Keeps one key, whatever its modifiers, away from the shortcuts of the widget that it filters and calls a function
/// when it is pressed there. Its parent owns it. Main thread.
class TShortcutWithOverride : public QObject {
    Q_OBJECT

public:
    TShortcutWithOverride(QObject* parent, int key, std::function<void()> callback);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_key;
    std::function<void()> m_callback;
};

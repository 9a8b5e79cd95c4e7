#pragma once

#include <QBasicTimer>
#include <QIcon>
#include <QObject>
#include <QPixmap>

class QAbstractButton;

/// Blinks the icon of a checked button until it is unchecked or hidden, and then puts the icon back. A child of the
/// button that deletes itself.
class TButtonIconFlasher : public QObject {
    Q_OBJECT

public:
    TButtonIconFlasher(QAbstractButton* button, int normalMs, const QPixmap& flashPixmap, int flashMs);
    ~TButtonIconFlasher() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QAbstractButton* GetButton() const;

    QIcon m_savedIcon;
    QPixmap m_normalPixmap;
    QPixmap m_flashPixmap;
    int m_normalMs;
    int m_flashMs;
    int m_remainingMs;
    bool m_showingFlash = false;
    QBasicTimer m_timer;
};

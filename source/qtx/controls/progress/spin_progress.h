#pragma once

#include "base/events/subject.h"

#include <QWidget>

/// The twelve-spoke spinning busy indicator, turned by the application's 40 ms tick while it spins. Draws nothing
/// while stopped unless `m_hideWhenStopped` is off. Main thread.
class TSpinProgress : public QWidget {
    Q_OBJECT

public:
    TSpinProgress(QWidget* parent, bool accent);
    ~TSpinProgress() override;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

    bool IsSpinning() const { return m_subscription.IsConnected(); }
    int GetAngle() const { return m_angle; }
    /// Turns one step, as each tick does.
    void Tick();

    int m_size = 12;
    bool m_hideWhenStopped = true;

public slots:
    void _StartSpinning();
    void _StopSpinning();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void TakeColor();

    TLatentSubjectConnection m_subscription;
    int m_angle = 0;
    bool m_accent;
    QColor m_color;
};

#pragma once

#include <QFrame>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimeLine>

#include <memory>

/// Draws the eye to a widget with a yellow veil that follows it and fades. Created with `new`; it deletes itself.
class TEyeCatcher : public QObject {
    Q_OBJECT

public:
    TEyeCatcher(QWidget* target, bool withFrame, int durationMs);
    ~TEyeCatcher() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void _Flash(qreal progress);

private:
    void CreateVeil();
    void CreateFrame();
    void Follow(QPointer<QPropertyAnimation>& animation, const char* property, const QVariant& from,
                const QVariant& to);

    QPointer<QWidget> m_target;
    QRect m_veilRect;
    QTimeLine m_timeLine;
    std::unique_ptr<QFrame> m_frame;
    std::unique_ptr<QWidget> m_veil;
    QPointer<QPropertyAnimation> m_positionAnimation;
    QPointer<QPropertyAnimation> m_sizeAnimation;
};

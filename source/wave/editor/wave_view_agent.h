#pragma once

#include "audio_io/playback/jog_and_shuttle_actions.h"
#include "base/core/ref_counted.h"

#include <QPointer>

class TWave;
class TWaveScene;

/// The main wave area of a wave window, as jog and shuttle reads and moves it. Keeps the wave referenced. Main thread.
class TWaveViewAgent final : public TAudioViewAgent {
public:
    TWaveViewAgent(TWave& wave, TWaveScene* scene);
    ~TWaveViewAgent() override;

    qint64 visibleFrames() const override;
    qint32 widthPixels() const override;
    qint64 centreFrame() const override;
    void scrollTo(qint64 frame, bool repaintNow) override;
    qint64 firstVisibleFrame() const override;
    qint64 framesForPixels(qint32 pixels) const override;
    QWidget* widget() const override;

    /// The main wave area of the wave's first window, or null.
    static TWaveScene* FirstScene(const TWave& wave);

private:
    TRef<TWave> m_wave;
    QPointer<TWaveScene> m_scene;
};

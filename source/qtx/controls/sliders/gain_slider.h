#pragma once

#include "qtx/controls/sliders/slider.h"

class TAbstractGainSliderHost;

/// The fader of one channel: a vertical slider whose value is a position 0 to 9999 in its host's gain table. It tells
/// the host of every change and shows the resulting gain in a popup text. The owner sets host and channel and relays
/// the host's tick signals to it. Main thread.
class TGainSlider : public TSlider {
    Q_OBJECT

public:
    explicit TGainSlider(QWidget* parent = nullptr);

    /// Recomputes the host's ticks for the present geometry, changed or not.
    void UpdateTicks();
    void ShowGainPopup(bool onValueChange, float gain);
    /// The room in which the handle moves, in pixels.
    int MoveRange() const;

    QString label;
    TAbstractGainSliderHost* host = nullptr; ///< Not owned.
    QString caption;                         ///< Painted at the top when not empty.
    int channelIndex = -1;
    bool unlinked = false;
    bool popupEnabled = true;

signals:
    void signalTicksUpdated();
    void signalTicksUpdated(int h, int sliderMoveRange);

private slots:
    void _Unlink(bool state);
    void _sliderChanged(int value);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

/// The ticks and decibel labels of a host beside its sliders. Alignment 2 stands left of a slider, 1 right of it,
/// 132 is centred and has no labels. Main thread.
class TSliderRuler : public QWidget {
    Q_OBJECT

public:
    TSliderRuler(QWidget* parent, bool showLabels, int alignment);

    TAbstractGainSliderHost* host = nullptr; ///< Not owned.

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_alignment;
    bool m_showLabels;
    int m_tickLength;
};

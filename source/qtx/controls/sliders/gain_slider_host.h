#pragma once

#include <QObject>
#include <QVector>

#include <functional>
#include <vector>

/// Turns decibels into a slider position from 0 to 9999: (decibels, maximum dB, minimum dB).
using TGainSliderMapping = std::function<double(double decibels, int maximumDb, int minimumDb)>;

/// The law of a gain fader: its decibel range, the mapping of decibels to slider positions, the table of the linear
/// gain (1.0 is 0 dB) of each of the 10000 positions, and the tick values, in hundredths of a decibel, that its rulers
/// may show. One host serves the sliders of all channels and their rulers, and outlives them. Subclasses set range,
/// ticks and mapping, then call BuildGainTable once. Main thread.
class TAbstractGainSliderHost : public QObject {
    Q_OBJECT

public:
    static constexpr int kPositions = 10000;
    static constexpr int kNoTick = 2147483647;

    explicit TAbstractGainSliderHost(TGainSliderMapping mapping = {});

    /// Called by a slider on every value change.
    virtual void OnSliderValueChanged(int position, int channelIndex, bool unlinked) = 0;
    /// A hook with the meaning that a subclass gives it.
    virtual void OnSliderHook(int, int) {}
    /// Whether a tick is drawn full length and labelled on a ruler of this alignment.
    virtual bool IsMajorTick(int valueHundredths, int rulerAlignment) const;
    /// True keeps a slider's resize from recomputing the tick pixels.
    virtual bool IsTickUpdateSuspended(bool sliderVisible, int channelIndex) const;

    /// Costs about a million mapping calls; once per host.
    void BuildGainTable();
    /// Recomputes the tick pixels for a new slider height; false, doing nothing, when the height is the same.
    bool OnSliderResized(int height, int sliderMoveRange);
    /// Recomputes the tick pixels for the stored height and signals, changed or not.
    void UpdateTickPixels(int sliderMoveRange);
    double Map(double decibels) const;

    QVector<int> tickPixels;
    QVector<int> tickValues;
    std::vector<double> gainTable;
    int sliderHeight = -1;
    int labelHeight = 0;
    int unityPosition = 0;
    int minimumDb = -12;
    int maximumDb = 12;

signals:
    void signalSliderValueChanged(int x, int channelIndex);
    void signalTicksUpdated();
    void signalTicksUpdated(int h, int sliderMoveRange);

private:
    TGainSliderMapping m_mapping;
};

/// 10^(dB/20), exactly 1 at 0 dB and 0 at -144 dB and below.
double DecibelsToGain(double decibels);
/// The highest and lowest gain of the decibel values that map to each position.
void ComputePositionGainBounds(double* high, double* low, int maximumDb, int minimumDb,
                               const TGainSliderMapping& mapping);
/// The tick value of each pixel row of a slider, kNoTick where there is none.
void ComputeTickPixels(int height, int sliderMoveRange, int labelHeight, QVector<int>& tickPixels,
                       const QVector<int>& tickValues, int minimumDb, int maximumDb, const TGainSliderMapping& mapping);

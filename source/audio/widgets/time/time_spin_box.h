#pragma once

#include "base/texts/time_context.h"
#include "base/texts/time_format.h"
#include "qtx/controls/numeric/abstract_numeric_spin_box.h"

class TAbstractTimeFormatSupplier;

/// The entry box of every time value: a position, a length or an offset, held in samples at the rate of the box's
/// time metrics, and shown as a clock time, a timecode, a sample count or bars and beats. The format and the metrics
/// may change at any time; the value keeps the time that it stands for. A box can follow the time format of a window
/// through its supplier. Main thread.
class TTimeSpinBox : public TAbstractNumericSpinBox {
    Q_OBJECT
    Q_PROPERTY(double minMilliseconds READ GetMinMilliseconds WRITE SetMinMilliseconds)
    Q_PROPERTY(double maxMilliseconds READ GetMaxMilliseconds WRITE SetMaxMilliseconds)
    Q_PROPERTY(double defMilliseconds READ GetDefaultMilliseconds WRITE SetDefaultMilliseconds)
    Q_PROPERTY(EFormat Format READ GetPredefinedFormat WRITE SetPredefinedFormat)
    Q_PROPERTY(ETimeContext TimeContext READ GetTimeContext WRITE SetTimeContext)

public:
    /// Formats that forms choose by name. Stored in forms, so the values are fixed.
    enum EFormat : int {
        k_notPredefined = 0,
        k_clock_ms = 1,
        k_clock_sec = 2,
        k_clock_sec_ms = 3,
        k_clock_sec_ms_smp = 4,
        k_timeCode = 5,
        k_timeCodeCd = 6,
        k_samples = 7,
        k_bars = 8,
    };
    Q_ENUM(EFormat)

    /// What the value means; it picks the bars-and-beats form and the paste entries of the context menu.
    enum ETimeContext : int { k_generic = 0, k_audioPosition = 1, k_timeRange = 2 };
    Q_ENUM(ETimeContext)

    explicit TTimeSpinBox(QWidget* parent = nullptr);
    ~TTimeSpinBox() override;

    EFormat GetPredefinedFormat() const { return m_predefinedFormat; }
    void SetPredefinedFormat(EFormat format);
    ETimeContext GetTimeContext() const { return m_timeContext; }
    void SetTimeContext(ETimeContext context);

    /// Adopts the format of a window, when the supplier is not null, and follows its changes.
    void FollowTimeFormat(TAbstractTimeFormatSupplier* supplier);

    TTimeFlags GetTimeFormat() const { return m_timeFormat; }
    /// The word that formats, masks, steps and parses: the configured one with the units that the range cannot reach
    /// taken out.
    TTimeFlags GetEffectiveTimeFormat() const { return m_effectiveFormat; }
    const TTimeContext& GetTimeMetrics() const { return m_metrics; }

    double GetMinMilliseconds() const;
    double GetMaxMilliseconds() const;
    double GetDefaultMilliseconds() const;
    void SetMinMilliseconds(double milliseconds);
    void SetMaxMilliseconds(double milliseconds);
    void SetDefaultMilliseconds(double milliseconds);

    /// The bars-and-beats word of a context.
    static TTimeFlags BarsFormatOf(ETimeContext context);

    QString GetSizeHintText() const override;
    bool AddContextMenuEntries(TMenu* menu) override;
    bool HandleContextMenuAction(QAction* action) override;
    void StepSection(int section, int steps) override;
    double TextToValue() override;
    QString ValueToText(double value) override;
    void UpdateEditMask() override;

public slots:
    /// Takes a window's format and metrics; the range, the default and the value are rescaled to the new rate.
    void _SetTimeFormat(TTimeFlags format, const TTimeContext& metrics);

private:
    enum EFamily { kNoFamily, kClockFamily, kTimecodeFamily, kAbsoluteFramesFamily, kSampleFamily, kBarsFamily };

    EFamily Family() const;
    /// The configured word, with the clock units that the range cannot reach cleared.
    TTimeFlags PrunedFormat() const;
    void AddField(const QString& mask, int id, const QString& separator);
    double SamplesPerFrame() const;
    double SamplesPerTick() const;
    double TicksPerBeat() const;

    EFormat m_predefinedFormat = k_notPredefined;
    TTimeFlags m_timeFormat = TimeFlags::kClockToMilliseconds;
    TTimeFlags m_effectiveFormat = TimeFlags::kClockToMilliseconds;
    TTimeContext m_metrics;
    ETimeContext m_timeContext = k_generic;
};

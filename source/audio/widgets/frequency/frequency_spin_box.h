#pragma once

#include "qtx/controls/numeric/numeric_spin_box.h"

/// The entry box for frequencies: a number of hertz, or a musical pitch typed and shown as a note name, an octave and
/// a deviation in cents, counted from the reference pitch of A3 (ReferencePitch). Creators choose the range and, for
/// hertz, the decimals. Main thread.
class TFrequencySpinBox : public TNumericSpinBox {
    Q_OBJECT
    Q_PROPERTY(EFormat Format READ GetFormat WRITE SetFormat)

public:
    enum EFormat : int { k_hz = 0, k_pitch = 1 };
    Q_ENUM(EFormat)

    /// A pitch as the note that is nearest in equal temperament and the deviation from it, in -49 to +50 cents.
    struct TPitch {
        int note = 0; ///< 0 for C to 11 for B.
        int octave = 0;
        int cents = 0;
    };

    explicit TFrequencySpinBox(QWidget* parent = nullptr);

    EFormat GetFormat() const { return m_format; }
    void SetFormat(EFormat format);

    static TPitch PitchOf(double hertz, double referencePitch);
    static double FrequencyOf(const TPitch& pitch, double referencePitch);

    void StepSection(int section, int steps) override;
    double TextToValue() override;
    QString ValueToText(double value) override;
    void UpdateEditMask() override;

private:
    EFormat m_format = k_hz;
};

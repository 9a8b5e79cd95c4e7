#pragma once

#include "qtx/controls/numeric/abstract_numeric_spin_box.h"

/// The plain numeric spin box: a decimal number with a fixed number of decimals, an optional sign and an optional
/// unit. Dialogs set "min", "max", "NumDecimals", "suffix" and "suffixSingular", then SetValue. Main thread.
class TNumericSpinBox : public TAbstractNumericSpinBox {
    Q_OBJECT
    Q_PROPERTY(int NumDecimals READ GetNumDecimals WRITE SetNumDecimals)
    Q_PROPERTY(QString suffix READ GetSuffix WRITE SetSuffix)
    Q_PROPERTY(QString suffixSingular READ GetSuffixSingular WRITE SetSuffixSingular)

public:
    explicit TNumericSpinBox(QWidget* parent = nullptr);

    int GetNumDecimals() const { return m_numDecimals; }
    /// From 0 to 15.
    void SetNumDecimals(int decimals);
    const QString& GetSuffix() const { return m_unitText; }
    void SetSuffix(const QString& suffix);
    const QString& GetSuffixSingular() const { return m_singularUnitText; }
    void SetSuffixSingular(const QString& suffix);

    void StepSection(int section, int steps) override;
    double TextToValue() override;
    QString ValueToText(double value) override;
    void UpdateEditMask() override;

private:
    void UnitChanged();

    int m_numDecimals = 0;
};

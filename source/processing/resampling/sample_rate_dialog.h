#pragma once

#include "qtx/dialogs/dialog.h"

#include <QCoreApplication>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class TWave;

namespace Ui {
struct SampleRate {
    void setupUi(QWidget* form);

    QLabel* m_label = nullptr;
    QComboBox* m_sampleRate = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(SampleRate)
};
} // namespace Ui

/// Lets the user pick one rate of the application's list of sample rates. Modal, for one run; main thread.
class TSampleRateDialog : public TDialog, public Ui::SampleRate {
    Q_OBJECT

public:
    TSampleRateDialog(QWidget* parent, int rate, const QString& label);

    /// The initial rate until the user activates an entry.
    int ChosenRate() const { return m_rate; }

    /// True, with the rate written, when the dialog was accepted with a rate of 1000 to 384000 Hz.
    static bool AskSampleRate(QWidget* parent, int& rate, const QString& label);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_rate;
};

/// Asks for a new rate and resamples the whole wave to it as one undoable step "Resample". Nothing for an empty
/// wave, a rejected dialog or the wave's own rate. Main thread.
void RunSampleRateConversion(QWidget* parent, TWave* wave);

/// Resamples the whole wave to the rate as one undoable step, scaling its markers. Throws TException when the audio
/// cannot be read or written; the wave is then unchanged.
void ConvertWaveSampleRate(TWave& wave, int rate, int quality);

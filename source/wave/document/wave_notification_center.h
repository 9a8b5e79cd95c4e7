#pragma once

#include "documents/audio_object.h"
#include "qtx/documents/doc_notification_center.h"
#include "qtx/documents/doc_view.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVector>

class TWave;

/// Follows the active wave view and passes on the signals of its wave under its own, so that a listener connects
/// once and never again when the user switches windows. It also keeps the wave view that was current last. One
/// instance for the whole run. Main thread.
class TWaveNotificationCenter final : public QObject, public TDocNotificationCenter<TWave, TDocView> {
    Q_OBJECT

public:
    static TWaveNotificationCenter& Instance();

    /// The view becomes the active one when its document is a wave, else there is no active wave view. False when
    /// that is no change.
    bool SetActiveView(TDocView* view) override;
    /// Only a view of a wave counts.
    bool SetLastView(TDocView* view) override;
    TDocView* GetActiveView() const { return CurrentView(); }
    TWave* GetActiveWave() const;

signals:
    void signalUpdatedWave();
    void signalWaveSelectionChanged(TWave* wave, BUserAction userAction);
    void signalUpdatedPeakFile();
    void signalNewWaveCursorPosition(TWave* wave, BUserAction userAction);
    void signalNewWaveCursorChannel(TWave* wave);
    void signalNewActiveWave();
    void signalPossibleStyleSwitch();
    void signalNewVisibleRange();
    void signalNewMasterSectionRouting();
    void signalSpectrumEditing(bool on);
    void signalSpectrumRegionChange();
    void signalDisplayTypeChange(int main, int overview);
    void signalCursorModeChange();
    void signalNoActiveWave();

private:
    TWaveNotificationCenter();

    bool m_hasActiveView = false;
};

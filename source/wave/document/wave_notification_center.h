#pragma once

#include "documents/audio_object.h"
#include "qtx/documents/doc_view.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVector>

class TWave;

/// Follows the active wave view and passes on the signals of its wave under its own, so that a listener connects
/// once and never again when the user switches windows. One instance for the whole run. Main thread.
class TWaveNotificationCenter final : public QObject {
    Q_OBJECT

public:
    static TWaveNotificationCenter& Instance();

    /// The view becomes the active one when its document is a wave, else there is no active wave view. False when
    /// that is no change.
    bool SetActiveView(TDocView* view);
    TDocView* GetActiveView() const { return m_activeView.data(); }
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
    void Disconnect();

    QPointer<TDocView> m_activeView;
    bool m_hasActiveView = false;
    QVector<QMetaObject::Connection> m_connections;
};

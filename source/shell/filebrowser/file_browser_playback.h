#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

/// What a file browser plays: a file, a range of its sample frames (end below start: the whole file) and whether the
/// master section is bypassed.
struct TPlayTarget {
    QString path;
    int64_t start = 0;
    int64_t end = -1;
    bool bypassMasterSection = true;
};

/// Plays the file chosen in a file browser as a preview, through the application's normal playback path, and keeps
/// track of whether that preview plays. Owned by its browser. Main thread.
class TFileBrowserPlayback : public QObject {
    Q_OBJECT

public:
    TFileBrowserPlayback();

    /// True when playback started; signalPlaybackChanged() follows in every case.
    bool Play(const TPlayTarget& target);
    /// Whether the device plays and the remembered target is the given one.
    bool Plays(const TPlayTarget& target) const;

    bool m_playing = false;
    TPlayTarget m_target;

signals:
    void signalPlaybackChanged();

public slots:
    void _Stop();
    void _VerifyPlay();
};

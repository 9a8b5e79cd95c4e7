#pragma once

class QString;

/// Shows every process of the same user, whatever its run mode, that this one is running: each holds a shared lock
/// on one folder. Files that all instances share are only cleaned up by an instance that is alone.
class TInstancePresence {
public:
    /// The folder is created when it is missing.
    explicit TInstancePresence(const QString& folder);
    ~TInstancePresence();

    TInstancePresence(const TInstancePresence&) = delete;
    TInstancePresence& operator=(const TInstancePresence&) = delete;

    /// Also true where the file system cannot tell.
    bool IsAlone() const;

private:
    int m_descriptor = -1;
};

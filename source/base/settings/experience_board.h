#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

/// Expert switches for trying out tuning values without a new build. The entries are saved with the settings.
/// Only the main thread changes them, and there is no lock: read a switch when a job is set up.
struct TExperienceBoard {
    struct TEntry {
        QByteArray key;
        QString value;
    };

    std::vector<TEntry> entries;
    /// What the three buttons of the board's window run.
    std::array<std::function<void()>, 3> functions;
};

TExperienceBoard& ExperienceBoard();

/// The UTF-8 value of the first entry with that key.
std::optional<QByteArray> LookupExperienceBoard(const char* key);

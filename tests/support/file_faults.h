#pragma once

#include "base/files/file_faults.h"

#include <QString>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>

/// Makes one operation of the file layer fail, on whichever thread, for as long as it lives.
///
///     TScopedFileFault fault({.nth = 2, .only = EFileOperation::Write});
class TScopedFileFault final : private IFileFaultSource {
public:
    struct TRule {
        /// Which of the matching operations fails, counted from 1. With 0 they are only counted.
        int nth = 1;
        std::optional<EFileOperation> only = {};
        /// A text that the path must contain. The hidden file of a TSafeSave has the start of its target's name in it.
        QString path = {};
        int error = EIO;
        /// All the matching operations after it fail too, as on a full disk.
        bool lasting = false;
    };

    explicit TScopedFileFault(TRule rule);
    ~TScopedFileFault();

    int OperationCount() const { return m_count; }
    bool HasStruck() const { return m_rule.nth > 0 && m_count >= m_rule.nth; }

private:
    int GetFault(EFileOperation operation, const TFileName& path) override;

    const TRule m_rule;
    std::atomic<int> m_count = 0;
    IFileFaultSource* m_previous;
};

/// Runs `attempt` with the first matching operation failing, then with the second, and so on, until a run ends without
/// meeting its fault. After each run, and with the disk sound again, `check` learns what `attempt` returned; a
/// TException counts as false. `prepare` runs before each, without faults. Returns the number of faults met.
int ForEachFileFault(TScopedFileFault::TRule rule, const std::function<void()>& prepare,
                     const std::function<bool()>& attempt, const std::function<void(bool succeeded)>& check);

#pragma once

/// A piece of work for an executor or a task group.
class IRunnable {
public:
    virtual ~IRunnable() = default;

    virtual void Run() = 0;
};

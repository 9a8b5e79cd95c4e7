#pragma once

#include <QByteArray>
#include <QUuid>

#include <cstdint>

/// The saved state of a top-level window. What the bytes mean is the business of the window framework.
struct TWindowStateRecord {
    static constexpr uint32_t kCurrentVersion = 12;

    uint32_t version = kCurrentVersion;
    /// The version of what the particular window adds.
    uint32_t ownVersion = 0;
    QUuid id;
    QByteArray bytes;

    bool operator==(const TWindowStateRecord&) const = default;
};

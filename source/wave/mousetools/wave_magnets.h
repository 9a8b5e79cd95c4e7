#pragma once

#include "audio/values/wave_preferences.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class TWaveScene;

/// One snap point on screen. The rect is the drawn line: left is the pixel column, right = left + 1.
struct TMagnetPoint {
    int kind = 0; ///< One EMagnetKind bit.
    int channel = -1;
    int64_t position = -1; ///< Negative when absent.
    QRect rect;
    uintptr_t owner = 0; ///< Who registered the point: a document or marker lane key, or 0.
};

struct TMagnetSearchResult {
    int distance = 0;
    const TMagnetPoint* point = nullptr;
    bool channelMatched = false;
};

/// What the wave editor and the montage share of their snap point lists.
class TAbstractMagnetArray {
public:
    virtual void Update(int kinds, bool ownerOnly, uintptr_t owner) = 0;
    virtual void Add(int kind, int64_t position, const QRect& rect, uintptr_t owner) = 0;

protected:
    ~TAbstractMagnetArray() = default;
};

/// The snap points that a wave scene shows: five fixed ones (file start, cursor, selection start and end, file end)
/// that Update recomputes, followed by those that the painters register while they draw. Owned by its scene; main
/// thread only.
class TWaveMagnetArray final : public TAbstractMagnetArray {
public:
    explicit TWaveMagnetArray(TWaveScene* scene);

    /// Refreshes the fixed points of the kinds and drops the registered ones (only the owner's, when ownerOnly).
    void Update(int kinds, bool ownerOnly, uintptr_t owner) override;
    void Add(int kind, int64_t position, const QRect& rect, uintptr_t owner) override;
    /// The nearest enabled magnet within 4 pixels of column x that a dragged kind may snap to; `exclude` skips the
    /// points of an owner. The result is left as the caller zeroed it when there is none.
    void FindNearest(TMagnetSearchResult& result, int draggedKind, int x, uintptr_t exclude, int channel,
                     int kinds) const;
    /// The better of the searches for two dragged edges; a kind of 0 skips that edge. `which` gets 0 for A, 1 for B.
    const TMagnetPoint* FindNearestOfTwo(int kindA, int xA, int kindB, int xB, uintptr_t exclude, int channel,
                                         int kinds, int* which) const;

    /// Whether the time-ruler painter has registered its grid since the last Update of that kind, and marks it so.
    bool TakeRegistration(int kind);
    const std::vector<TMagnetPoint>& Points() const { return m_points; }

    /// The text shown beside a magnet that a drag snapped to; empty for kinds without one.
    static QString LabelOf(int kind);
    /// The kinds that a dragged kind may snap to.
    static int CompatibleKinds(int draggedKind);

private:
    int m_registeredKinds = 0;
    std::vector<TMagnetPoint> m_points;
    TWaveScene* m_scene;
};

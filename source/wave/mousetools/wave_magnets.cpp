/*
 * Keeps the snap points of a scene in one vector and picks the one that a dragged column should
 * stick to. The constructor fills the first five slots, which Update recomputes in place;
 * registered points follow them, come in through Add and are erased by Update. TakeRegistration
 * lets a painter add its points once between two updates of its kind. FindNearest filters the
 * points and ranks them by channel, distance and kind, and FindNearestOfTwo compares two such
 * searches. Results point into the vector, so an Add or Update can invalidate them.
 */
#include "wave/mousetools/wave_magnets.h"

#include "audio/values/wave_options.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"

#include <QCoreApplication>

#include <array>
#include <cstdlib>

namespace {

constexpr int kFixedPoints = 5;
constexpr int kSearchReach = 4;
constexpr int kMaxCandidates = 40;
// The count is also the offset at which Update starts erasing, so these must stay the first
// entries of m_points. A list shorter than kFixedPoints would be filled up with kind 0, which
// matches no mask.
constexpr std::array<int, kFixedPoints> kFixedKinds = {MagnetFileStart, MagnetCursor, MagnetSelectionStart,
                                                       MagnetSelectionEnd, MagnetFileEnd};

/// The file's channels, narrowed to the selected ones unless the cursor spans all channels.
uint64_t ActiveChannels(const TWave& wave)
{
    return wave.GetEffectiveChannelMask();
}

bool IsSelectionEdge(int kind)
{
    return kind == MagnetSelectionStart || kind == MagnetSelectionEnd;
}

} // namespace

TWaveMagnetArray::TWaveMagnetArray(TWaveScene* scene) : m_scene(scene)
{
    // Position -1 marks the point as absent, so a search before the first Update finds none of
    // these.
    for (const int kind : kFixedKinds)
        m_points.push_back({kind, -1, -1, QRect(), 0});
}

void TWaveMagnetArray::Update(int kinds, bool ownerOnly, uintptr_t owner)
{
    TWave* wave = m_scene ? m_scene->GetWave() : nullptr;
    if (wave) {
        const TWaveMapping mapping = m_scene->Mapping();
        const frame_t first = m_scene->FirstVisible();
        const frame_t last = m_scene->LastVisible();
        const int top = m_scene->Zoning().top;
        const int bottom = m_scene->Zoning().bottom;
        auto place = [&](TMagnetPoint& point, int64_t position, int x, int y0) {
            point.position = position;
            point.rect = QRect(QPoint(x, y0), QPoint(x, bottom - 1));
        };
        for (TMagnetPoint& point : m_points) {
            // The index of the point from its address; the registered points behind the fixed ones
            // keep the positions given to Add.
            if (&point - m_points.data() >= kFixedPoints)
                break;
            // Kinds outside the mask keep the position and rect of their last update.
            if (!(point.kind & kinds))
                continue;
            switch (point.kind) {
            case MagnetCursor: {
                const int64_t c = wave->GetCursorPosition();
                // A cursor outside the view gets position -1, which FindNearest skips, so its old
                // rect cannot attract a drag.
                if (first <= c && c <= last)
                    place(point, c, mapping.XOfFrame(c), top);
                else
                    point.position = -1;
                break;
            }
            case MagnetFileStart:
                if (first <= 0)
                    place(point, 0, 0, 0);
                else
                    point.position = -1;
                break;
            case MagnetFileEnd: {
                const int64_t length = wave->GetLength();
                // The magnet is the position after the last sample, yet it is the last sample that
                // must be in view: for a length of 1000, sample 999 must be visible and the point
                // lies at 1000.
                if (length - first > 0 && last >= length - 1)
                    place(point, length, mapping.XOfFrame(length), top);
                else
                    point.position = -1;
                break;
            }
            default: {
                // TODO(wave): in a spectral display with a spectral tool, the edges of the spectral selection's box.
                const TFrameRange& selection = wave->GetSelectedRange();
                // An end before the start counts as no selection and makes both edges absent.
                if (selection.end < selection.start) {
                    point.position = -1;
                } else if (point.kind == MagnetSelectionStart) {
                    if (first <= selection.start && selection.start <= last)
                        place(point, selection.start, mapping.XOfFrame(selection.start), top);
                } else if (first <= selection.end && selection.end <= last) {
                    // The selection's end is inclusive, so its right edge lies one sample further:
                    // a selection of 100 to 199 gives position 200.
                    place(point, selection.end + 1, mapping.XOfFrame(selection.end + 1), top);
                }
                break;
            }
            }
        }
    }
    // Runs without a wave too, so registered points do not outlive it. The offset is valid because
    // the constructor pushes the fixed points and the erasing starts behind them.
    auto registered = m_points.begin() + kFixedPoints;
    m_points.erase(std::remove_if(registered, m_points.end(),
                                  [&](const TMagnetPoint& point) {
                                      return (point.kind & kinds) && (!ownerOnly || point.owner == owner);
                                  }),
                   m_points.end());
    m_registeredKinds &= ~kinds;
}

void TWaveMagnetArray::Add(int kind, int64_t position, const QRect& rect, uintptr_t owner)
{
    // Nothing looks for duplicates: repeated calls pile up until an Update of the kind drops them.
    m_points.push_back({kind, -1, position, rect, owner});
}

bool TWaveMagnetArray::TakeRegistration(int kind)
{
    // True goes to the first caller since the last Update of the kind, which is then expected to
    // add its points; later callers get false and should not add them again.
    if (m_registeredKinds & kind)
        return false;
    m_registeredKinds |= kind;
    return true;
}

int TWaveMagnetArray::CompatibleKinds(int draggedKind)
{
    // Each mask lists the targets of one dragged kind. A drop snaps to every kind but its own, and
    // a kind not listed here to none, which ends FindNearest at once.
    switch (draggedKind) {
    case MagnetMarker: return 0x291F;
    case MagnetSelectionEnd: return 0x2803;
    case MagnetSelectionStart: return 0x2903;
    case MagnetCursor: return 0x290F;
    case MagnetDrop: return ~int(MagnetDrop);
    default: return 0;
    }
}

void TWaveMagnetArray::FindNearest(TMagnetSearchResult& result, int draggedKind, int x, uintptr_t exclude, int channel,
                                   int kinds) const
{
    if (!gWavePreferences.useWaveUserMagnets)
        return;
    // A kind must be enabled in the preferences, wanted by the caller and allowed for the dragged
    // kind.
    const int search = int(gWavePreferences.magnetMask) & kinds & CompatibleKinds(draggedKind);
    if (search == 0)
        return;
    std::array<const TMagnetPoint*, kMaxCandidates> candidates;
    int count = 0;
    for (const TMagnetPoint& point : m_points) {
        // The reach is inclusive: for x = 100, lines at columns 96 to 104 qualify.
        if (point.position < 0 || !(point.kind & search) || std::abs(x - point.rect.left()) > kSearchReach)
            continue;
        // Owner 0 means no owner, on the caller's side and on the point's, so unowned points are
        // not excluded.
        if (exclude != 0 && point.owner != 0 && point.owner == exclude)
            continue;
        candidates[count++] = &point;
        // The candidate array is full. The fixed points stand first in the vector, so the cut
        // falls on registered ones.
        if (count == kMaxCandidates)
            break;
    }
    if (count == 0)
        return;

    const TWave* wave = m_scene ? m_scene->GetWave() : nullptr;
    const bool hasSelection = wave && !wave->GetSelectedRange().IsEmpty();
    const uint64_t active = wave ? ActiveChannels(*wave) : 0;
    // The range test comes before the shift, which would be undefined for a negative channel or
    // one of 64 and up.
    auto activeChannel = [&](int c) { return c >= 0 && c < 64 && (active & (uint64_t(1) << c)); };
    // With a channel given, a point must lie on it, except a selection edge, which must lie on an
    // active channel while there is a selection. Without one, points are preferred only for a
    // dragged selection edge.
    auto preferred = [&](const TMagnetPoint& point) {
        if (channel >= 0)
            return IsSelectionEdge(point.kind) ? hasSelection && activeChannel(point.channel)
                                               : point.channel == channel;
        return IsSelectionEdge(draggedKind) && hasSelection && activeChannel(point.channel);
    };
    // Moves the preferred candidates to the front in place; kept does not pass i, so no unread
    // entry is overwritten. If none is preferred the list is still intact and all of them compete.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (preferred(*candidates[i]))
            candidates[kept++] = candidates[i];
    result.channelMatched = kept > 0;
    if (kept == 0)
        kept = count;

    int best = kSearchReach + 1;
    for (int i = 0; i < kept; ++i)
        best = std::min(best, std::abs(x - candidates[i]->rect.left()));
    const TMagnetPoint* chosen = nullptr;
    // At equal distance the higher kind value wins, and for equal kinds the point that stands
    // first in the vector.
    for (int i = 0; i < kept; ++i)
        if (std::abs(x - candidates[i]->rect.left()) == best && (!chosen || candidates[i]->kind > chosen->kind))
            chosen = candidates[i];
    result.distance = best;
    result.point = chosen;
}

const TMagnetPoint* TWaveMagnetArray::FindNearestOfTwo(int kindA, int xA, int kindB, int xB, uintptr_t exclude,
                                                       int channel, int kinds, int* which) const
{
    // A skipped edge keeps its null point and so loses to the other one.
    TMagnetSearchResult a, b;
    if (kindA != 0)
        FindNearest(a, kindA, xA, exclude, channel, kinds);
    if (kindB != 0)
        FindNearest(b, kindB, xB, exclude, channel, kinds);
    bool takeA;
    if (!a.point && !b.point)
        return nullptr;
    // A channel match outweighs distance: A matched at 4 pixels beats B unmatched at 1. Then the
    // smaller distance decides, then the higher kind, and B wins a complete tie.
    if (!a.point || !b.point)
        takeA = a.point != nullptr;
    else if (a.channelMatched != b.channelMatched)
        takeA = a.channelMatched;
    else if (a.distance != b.distance)
        takeA = a.distance < b.distance;
    else
        takeA = a.point->kind > b.point->kind;
    if (which)
        *which = takeA ? 0 : 1;
    return takeA ? a.point : b.point;
}

QString TWaveMagnetArray::LabelOf(int kind)
{
    switch (kind) {
    case MagnetTimeMark: return QCoreApplication::translate("Audio", "Time", "-> Time ruler mark");
    case MagnetMarker:
    case MagnetMarkerAlt: return QCoreApplication::translate("Audio", "Marker");
    case MagnetSelectionEnd: return QCoreApplication::translate("Audio", "Right Selection Edge");
    case MagnetSelectionStart: return QCoreApplication::translate("Audio", "Left Selection Edge");
    case MagnetCursor: return QCoreApplication::translate("Audio", "Cursor");
    case MagnetFileStart: return QCoreApplication::translate("Audio", "Start of file");
    case MagnetFileEnd: return QCoreApplication::translate("Audio", "End of file");
    case MagnetEditIndicator: return QCoreApplication::translate("Audio", "Edit Indicator");
    default: return {};
    }
}

/*
 * Translates between pixels of the wave scene and what lies there: markers, rulers, channel
 * halves, selection edges, levels and channel masks. hitTest checks its targets in a fixed order
 * and returns at the first match, so earlier targets win where they overlap; when no special
 * target matches in the channel area, ToolCursor picks the cursor from the active tool.
 * ChannelMaskAt builds on hitTest to decide between one channel and a pair. LevelAtY and YOfLevel
 * are inverse to each other apart from rounding and clamping, and must change together. Folding
 * channel groups changes the zoning that these lookups use.
 */
#include "audio/markers/marker_sequence.h"
#include "audio/values/channels/channel_layouts.h"
#include "qtx/commands/mouse_action.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_scene_cache.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// True if the key is the sole one held among Shift, Control, Alt and Meta. Alt with Shift fails
// for Alt, while other modifiers such as the keypad one are ignored.
bool Only(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier key)
{
    return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == key;
}

// Packs four values into one byte each, so each must fit in 0 to 255. Group 1, position 0, first
// channel 2 and size 2 give 0x02020001. A channel unknown to the layout gives all ones.
uint32_t GroupRecord(int channel, EChannelLayout layout)
{
    const auto info = GetLayoutChannelInfo(channel, layout);
    if (!info)
        return 0xffffffffu;
    return uint32_t(info->group) | uint32_t(info->positionInGroup) << 8 | uint32_t(info->groupFirst) << 16 |
           uint32_t(info->groupSize) << 24;
}

} // namespace

// A temporary tool overrides the keys, and Alt alone overrides the chosen tool. Control alone
// works in opposite ways: it gives tool 2 in the normal view, but tool 0 in the overview, which
// otherwise uses 2 and ignores the host's tool.
int TWaveScene::EffectiveTool() const
{
    if (m_host.temporaryTool != -1)
        return m_host.temporaryTool;
    // Asks for the present key state instead of the state at the last event, so the tool is right
    // even if a key changed without an event reaching the application.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    if (Only(modifiers, Qt::AltModifier))
        return 1;
    if (IsOverview())
        return Only(modifiers, Qt::ControlModifier) ? 0 : 2;
    return Only(modifiers, Qt::ControlModifier) ? 2 : m_host.tool;
}

TWaveSceneHit TWaveScene::hitTest(QPoint point)
{
    TWaveSceneHit hit;
    const int x = point.x(), y = point.y();
    if (x < 0) {
        hit.kind = TWaveSceneHit::kLeftOutside;
        return hit;
    }
    if (x > width() - 1) {
        hit.kind = TWaveSceneHit::kRightOutside;
        return hit;
    }
    if (!m_wave)
        return hit;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const bool shift = modifiers & Qt::ShiftModifier;
    const int tool = EffectiveTool();
    const TWaveStyle& style = Style();
    // In jog mode markers are not hit, and a channel area is where the shuttle starts.
    const bool jog = m_wave->IsJogAndShuttleActive();

    // Markers come before the rulers and channels because they are drawn over them and would
    // otherwise be hard to grab.
    if (!jog) {
        const TMarkerHit marker = MarkerAtPoint(m_hotSpots, point);
        if (marker.part > 0) {
            hit.kind = marker.part == 1 ? TWaveSceneHit::kMarkerSymbol : TWaveSceneHit::kMarkerLabel;
            hit.cursorShape = Qt::CustomCursor;
            hit.cursor = SceneCursor(marker.part == 1 ? "hand_finger 32" : "rename 32");
            hit.marker = marker.marker;
            hit.markerRect[0] = marker.rect.left();
            hit.markerRect[1] = marker.rect.top();
            // QRect::right() and bottom() lie inside the rectangle; adding 1 makes the stored
            // right and bottom edges exclusive.
            hit.markerRect[2] = marker.rect.right() + 1;
            hit.markerRect[3] = marker.rect.bottom() + 1;
            return hit;
        }
    }

    const TWaveZoning& z = m_zoning;
    const int lh = z.rulerLineHeight, rh = z.rulerHeight;
    // The ruler strip lies directly above the channels, with the marker line on top and the time
    // ruler below. With top 40, rh 30 and lh 15, rows 10 to 24 are the marker line and 25 to 39
    // the time ruler. If lh equals rh, one line serves as both and gets both kind bits.
    if (x >= z.left && x < z.right && y >= z.top - rh && y < z.top) {
        const bool lower = lh == rh ? true : y >= z.top - rh + lh;
        bool indicator = false;
        if (IsOverview() && lower && !(modifiers & Qt::ControlModifier) && m_host.otherLast >= m_host.otherFirst) {
            const TWaveMapping mapping = Mapping();
            const int s = mapping.XOfFrame(m_host.otherFirst);
            const int e = mapping.XOfFrameEnd(m_host.otherLast);
            // A range that reaches past both sides of the view has no edge to grab, so it is not
            // hit. Otherwise the target extends 4 pixels beyond each end.
            if (!(s < -1 && e > width()) && x >= s - 4 && x <= e + 4) {
                indicator = true;
                // A range narrower than 9 pixels has no room for handles inside it, so the edges
                // are grabbed from outside. With s 100 and e 106, x 96 to 99 is left, 100 to 105
                // inside and 106 to 110 right. A wide range from 100 to 200 has its left handle at
                // 96 to 103 and its right one at 197 to 204.
                if (e - s < 9)
                    hit.kind = x < s   ? TWaveSceneHit::kRangeIndicatorLeft
                               : x < e ? TWaveSceneHit::kRangeIndicatorInside
                                       : TWaveSceneHit::kRangeIndicatorRight;
                else
                    hit.kind = x < s + 4   ? TWaveSceneHit::kRangeIndicatorLeft
                               : x > e - 4 ? TWaveSceneHit::kRangeIndicatorRight
                                           : TWaveSceneHit::kRangeIndicatorInside;
                if (hit.kind == TWaveSceneHit::kRangeIndicatorInside) {
                    hit.cursorShape = Qt::CustomCursor;
                    hit.cursor = SceneCursor("hand_drag_horizontal 32");
                } else {
                    hit.cursorShape = Qt::SizeHorCursor;
                }
            }
        }
        if (lower) {
            // Adds to the kind instead of replacing it, so an indicator hit above survives
            // together with the line it lies on.
            hit.kind |= TWaveSceneHit::kTimeRulerLine;
            if (!indicator && style.tru.mod == 2) {
                if (tool == 1) {
                    hit.cursorShape = Qt::CustomCursor;
                    hit.cursor = SceneCursor("play_from 32");
                } else {
                    hit.cursorShape = Qt::SizeAllCursor;
                }
            }
        }
        if (lh == rh || y < z.top - rh + lh) {
            hit.kind |= TWaveSceneHit::kMarkerLine;
            // When one line serves as both, the cursor chosen for the time ruler is kept.
            if (!indicator && style.tru.mod == 2 && lh != rh) {
                hit.cursorShape = Qt::CustomCursor;
                hit.cursor = SceneCursor("arrow_drag_horizontal_normal 32");
            }
        }
        return hit;
    }
    if (y < z.top || y >= z.bottom || x < z.left || x >= z.right)
        return hit;

    int part = 0;
    if (jog) {
        hit.kind = TWaveSceneHit::kJogArea;
    } else {
        // The channel area is split into halves. In a pair, the upper half of the first channel is
        // part 9 and the lower half of the second is part 6; the halves that face each other are 5
        // and 10. With middles at y 100 and 300, y 80 gives 9, 150 gives 5, 250 gives 10 and 350
        // gives 6.
        const int d = z.findChannelIndex(point, true);
        hit.channel = d;
        hit.channelGroup = GroupRecord(d, z.Layout());
        const auto info = GetLayoutChannelInfo(d, z.Layout());
        if (info && info->groupSize == 2 && info->positionInGroup == 1) {
            part = y <= z.areas[d].middleY ? 10 : 6;
        } else {
            // A group whose first channel lies beyond the existing areas falls back to the hit
            // channel, so the index below stays in range.
            const int first = info && info->groupFirst < z.AreaCount() ? info->groupFirst : d;
            part = y <= z.areas[first].middleY ? 9 : 5;
        }
        // The part forms the base of the kind, and the selection and cursor flags are added to it.
        // Code that compares the kind with a bare part number thus matches just when no flag was
        // set.
        hit.kind = uint32_t(part);

        const TFrameRange& selection = m_wave->GetSelectedRange();
        const TWaveMapping mapping = Mapping();
        const int cursorX = mapping.XOfFrame(m_wave->GetCursorPosition());
        const int cursorWidth = style.cw;
        if (!selection.IsEmpty() && tool == 0) {
            const int xs = mapping.XOfFrame(selection.start);
            const int xe = mapping.XOfFrameEnd(selection.end);
            // Each selection edge can be grabbed over ten columns, so an edge at 200 reacts from
            // 195 to 204. The start is tested first and wins when a short selection makes both
            // zones overlap. Shift switches the edges off, which leaves the edit cursor reachable
            // when it sits on one of them.
            if (!shift && x >= xs - 5 && x <= xs + 4) {
                hit.kind |= TWaveSceneHit::kSelectionStart;
                hit.cursorShape = Qt::SizeHorCursor;
                return hit;
            }
            if (!shift && x >= xe - 5 && x <= xe + 4) {
                hit.kind |= TWaveSceneHit::kSelectionEnd;
                hit.cursorShape = Qt::SizeHorCursor;
                return hit;
            }
            const uint64_t channels = EffectiveChannelMask();
            // The mask must not be zero here, since the bit-scan builtins below are undefined for
            // zero.
            if (CursorMode() == 0 && x >= xs && x <= xe && m_wave->GetChannelCount() > 1 && channels) {
                // The lowest and highest set bits give the outer channels of the selection. A mask
                // of 6 has f = 1 and l = 2, so the top edge lies just below area 0 and the bottom
                // edge just below area 2, or at the zoning's bottom if area 2 is the last.
                const int f = __builtin_ctzll(channels);
                const int t = f == 0 || f >= z.AreaCount() ? z.top : z.areas[f - 1].bottom + 1;
                if (y >= t - 5 && y <= t + 4) {
                    hit.kind |= TWaveSceneHit::kChannelSelectionTop;
                    hit.cursorShape = Qt::SizeVerCursor;
                    return hit;
                }
                const int l = 63 - __builtin_clzll(channels);
                const int b = l < z.AreaCount() - 1 ? z.areas[l].bottom + 1 : z.bottom;
                if (y >= b - 5 && y <= b + 4) {
                    hit.kind |= TWaveSceneHit::kChannelSelectionBottom;
                    hit.cursorShape = Qt::SizeVerCursor;
                    return hit;
                }
            }
            // The mask has 64 bits, so a higher channel can't be selected, and shifting that far
            // would be undefined.
            const bool inChannels = d <= 63 && (channels & (uint64_t(1) << d));
            if (x >= xs && x <= xe && inChannels) {
                if (shift && x >= cursorX - 1 && x <= cursorX + cursorWidth + 1) {
                    hit.kind |= TWaveSceneHit::kEditCursor;
                    hit.cursorShape = Qt::SizeHorCursor;
                    return hit;
                }
                hit.kind |= TWaveSceneHit::kInsideSelection;
                hit.cursorShape = Qt::CustomCursor;
                if (shift && (modifiers & Qt::ControlModifier)) {
                    const int count = m_wave->GetChannelCount();
                    // Shifting by 64 is undefined, hence the separate case. Two channels give the
                    // mask 3.
                    const uint64_t all = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
                    if (channels == all) {
                        hit.cursor = SceneCursor("hand_drag_horizontal 32");
                    } else {
                        hit.cursorShape = Qt::ClosedHandCursor;
                    }
                } else {
                    hit.cursor = SceneCursor("clip_copy 32");
                }
                return hit;
            }
        }
        // Reached with no selection, outside it, or with a tool other than 0. Tool 1 leaves the
        // edit cursor alone.
        if (tool != 1 && shift && x >= cursorX - 1 && x <= cursorX + cursorWidth + 1) {
            hit.kind |= TWaveSceneHit::kEditCursor;
            hit.cursorShape = Qt::SizeHorCursor;
            return hit;
        }
    }
    // A nested call made while a cursor is being chosen stops here with its kind filled in but
    // without a tool cursor, which prevents endless recursion. The increment and decrement must
    // stay paired, or later calls would get no tool cursor.
    if (m_hitTestGuard != 0)
        return hit;
    ++m_hitTestGuard;
    // While a button is held during a mouse action, the newest action decides the cursor. If it
    // offers none, the hit keeps its default cursor, not that of the tool.
    if (!LiveMouseActions().isEmpty() && QGuiApplication::mouseButtons() != Qt::NoButton) {
        if (const auto cursor = LiveMouseActions().last()->GetCursor()) {
            hit.cursorShape = uint32_t(cursor->first);
            hit.cursor = cursor->second;
        }
    } else {
        ToolCursor(hit, tool, part, point);
    }
    --m_hitTestGuard;
    return hit;
}

namespace {

// The cursor of a channel part: {both, first alone, second alone, mid, side}.
const char* PartCursor(int part, bool midSide, const char* const (&names)[5])
{
    if (part == 6)
        return midSide ? names[4] : names[2];
    if (part == 9)
        return midSide ? names[3] : names[1];
    // Parts 5 and 10, the halves where a pair meets, stand for both channels, and so does part 0
    // of the jog area.
    return names[0];
}

constexpr const char* kInsertCursors[5] = {"insert 32", "insert_left 32", "insert_right 32", "insert_mid 32",
                                           "insert_side 32"};
constexpr const char* kPlayCursors[5] = {"play_from 32", "play_from_left 32", "play_from_right 32", "play_from_mid 32",
                                         "play_from_side 32"};

} // namespace

// Chooses the cursor by tool and leaves the hit's cursor untouched where no name is set, as for
// tool 0 in the loudness display. A channel alone in its group gets the plain cursor, since there
// is no partner to tell it from.
void TWaveScene::ToolCursor(TWaveSceneHit& hit, int tool, int part, QPoint point)
{
    const bool midSide = m_host.midSide == 1;
    const bool singleGroup = hit.GroupSize() == 1;
    const char* name = nullptr;
    switch (tool) {
    case 0:
        // The middle of the scene divides the jog area: with left 0 and right 800, x below 400
        // shows reversed playback.
        if (hit.kind & TWaveSceneHit::kJogArea)
            name = point.x() < (m_zoning.left + m_zoning.right) / 2 ? "play_from_reverted 32" : "play_from 32";
        else if (m_displayType == EWaveDisplayType::Loudness)
            name = nullptr;
        else
            name = CursorMode() == 1 || singleGroup ? "insert 32" : PartCursor(part, midSide, kInsertCursors);
        break;
    case 1:
        name = m_wave->GetChannelCount() == 1 || singleGroup ? "play_from 32" : PartCursor(part, midSide, kPlayCursors);
        break;
    case 2:
        name = m_displayType == EWaveDisplayType::Spectrogram || m_displayType == EWaveDisplayType::Wavelet
                   ? "rubber_zoom 32"
                   : "insert_zoom 32";
        break;
    case 3: name = "pen 32"; break;
    default:
        // TODO(wave): the cursors of the spectral tools 4 to 7.
        break;
    }
    if (name) {
        hit.cursorShape = Qt::CustomCursor;
        hit.cursor = SceneCursor(name);
    }
}

// Gives the level at a row by display type. An area out of range gives 0, which a caller can't
// tell from a real level of 0.
double TWaveScene::LevelAtY(int area, int y) const
{
    if (area < 0 || area >= m_zoning.AreaCount())
        return 0;
    const TChannelArea& a = m_zoning.areas[area];
    // The last area is taken down to the zoning's bottom, so rows left over below it still belong
    // to it.
    const int bottom = area == m_zoning.AreaCount() - 1 ? m_zoning.bottom : int(a.bottom);
    const int top = m_zoning.AreaTop(area);
    const double z = m_host.verticalZoom[int(m_displayType)];
    switch (m_displayType) {
    case EWaveDisplayType::Loudness: {
        const int h = bottom - a.innerTop;
        // Clamped to 0 to 1 and independent of the zoom. With bottom 200 and innerTop 100, row 199
        // gives 0 and row 149 gives 0.5.
        return h > 0 ? double(std::clamp(bottom - (y + 1), 0, h)) / h : 0;
    }
    case EWaveDisplayType::Spectrogram:
    case EWaveDisplayType::Wavelet: return double(bottom - y - 1) / ((bottom - top) * z);
    // Measured from the middle line, so rows below it are negative. With the middle at 150, inner
    // height 100, zoom 2 and no offset, row 100 gives 50 / 100 = 0.5. The result is not clamped.
    default: return double(a.middleY + VerticalOffset() - y) / ((a.innerHeight / 2) * z);
    }
}

// Rounds to the nearest row and doesn't clamp, so a level outside the zoomed view gives a row
// outside the area. Callers that draw there need their own clipping.
int TWaveScene::YOfLevel(int area, double value) const
{
    if (area < 0 || area >= m_zoning.AreaCount())
        return 0;
    const TChannelArea& a = m_zoning.areas[area];
    const int bottom = area == m_zoning.AreaCount() - 1 ? m_zoning.bottom : int(a.bottom);
    const int top = m_zoning.AreaTop(area);
    const double z = m_host.verticalZoom[int(m_displayType)];
    switch (m_displayType) {
    case EWaveDisplayType::Loudness: return bottom - 1 - int(std::lround((bottom - a.innerTop) * value));
    case EWaveDisplayType::Spectrogram:
    case EWaveDisplayType::Wavelet: return bottom - 1 - int(std::lround((bottom - top) * z * value));
    default: return a.middleY + VerticalOffset() - int(std::lround((a.innerHeight / 2) * z * value));
    }
}

std::pair<double, double> TWaveScene::FramePositionAndFrequencyAt(QPoint point) const
{
    // TODO(wave): the frequency under the point from the spectrogram data, once that display exists.
    return {double(std::max<frame_t>(0, Mapping().FrameAt(point.x()))), 0.0};
}

QString TWaveScene::LevelTextAt(int y) const
{
    const int area = m_zoning.findChannelIndex(QPoint(0, y), false);
    if (area < 0)
        return {};
    const auto decibels = [](double amplitude) {
        // The logarithm of zero is not finite, so silence gets its own text. An amplitude of 0.5
        // reads -6.0 dB.
        if (amplitude <= 0)
            return QStringLiteral("-oo dB");
        return QString::number(20 * std::log10(amplitude), 'f', 1) + " dB";
    };
    switch (m_displayType) {
    case EWaveDisplayType::Waveform:
        // TODO(base): the application's level texts with the format flags 513.
        return decibels(std::abs(LevelAtY(area, y)));
    case EWaveDisplayType::Loudness: {
        // The distance from the top of the area is scaled to a decibel span that grows with the
        // zoom: 40 dB at zoom 1, about 144 dB at 256 and no more beyond. At zoom 1 a level of 0.5
        // gives g = -20, an amplitude of 0.1 and the text "-20.0 dB".
        const double f = 1 - LevelAtY(area, y);
        const double z = m_host.verticalZoom[3];
        const double g = -(std::log(std::min(256.0, z)) * 18.755035 + 40) * f;
        const double amplitude = g == 0 ? 1.0 : g <= -144 ? 0.0 : std::exp(g * 0.11512925464970229);
        return decibels(amplitude);
    }
    default:
        // TODO(wave): frequencies and note names of the spectral displays.
        return {};
    }
}

// Kind 0 means a channel alone in its group, 1 the first of a pair, 2 the second and 3 both. A
// channel unknown to the layout counts as single and has group -1.
TWaveScene::TChannelMaskHit TWaveScene::ChannelMaskAt(QPoint point)
{
    TChannelMaskHit result;
    const int c = m_zoning.findChannelIndex(point, true);
    const auto info = GetLayoutChannelInfo(c, m_zoning.Layout());
    result.group = info ? info->group : -1;
    if (!info || info->groupSize == 1) {
        result.mask = uint64_t(1) << ((info ? info->groupFirst : c) & 63);
        result.kind = 0;
        return result;
    }
    const TWaveSceneHit hit = hitTest(point);
    // Starts with both channels of the pair: a first channel of 2 gives the mask 12. The branches
    // below narrow it to one.
    result.mask = uint64_t(3) << (info->groupFirst & 63);
    if (hit.GroupSize() == 1) {
        result.kind = 0;
    } else if (hit.kind == 9) {
        result.mask = uint64_t(1) << c;
        result.kind = 1;
    } else if (hit.kind == 6) {
        result.mask = uint64_t(1) << c;
        result.kind = 2;
    } else {
        result.kind = 3;
    }
    return result;
}

// Mode 1 folds the group, 3 toggles it and other modes open it. The type matters just for opening:
// 3 opens all channels, 2 opens this group and folds the rest, and others open this group alone.
// Asking for a state the group already has returns without a repaint, except with types 2 and 3.
void TWaveScene::FoldChannelGroup(int firstChannel, int mode, int type)
{
    const EChannelLayout layout = m_zoning.Layout();
    const auto info = GetLayoutChannelInfo(firstChannel, layout);
    const int e = info ? info->groupFirst : firstChannel;
    const int s = info ? info->groupSize : 1;
    const int n = int(m_channelFlags.size());
    // Skips indices outside the flags and changes the fold bit alone, so other bits of a channel
    // survive.
    auto setFold = [this, n](int from, int count, bool fold) {
        for (int i = from; i < from + count && i < n; ++i) {
            if (i < 0)
                continue;
            if (fold)
                m_channelFlags[i] = char(m_channelFlags[i] | kChannelFolded);
            else
                m_channelFlags[i] = char(m_channelFlags[i] & ~kChannelFolded);
        }
    };
    // The first channel's flag speaks for the whole group, because folding is applied to whole
    // groups.
    const bool folded = e >= 0 && e < n && (m_channelFlags[e] & kChannelFolded);
    if (mode == 3)
        mode = folded ? 2 : 1;
    if (mode == 1) {
        if (folded)
            return;
        setFold(e, s, true);
        // A channel counts as open only if both low bits are clear, so one closed by the other bit
        // doesn't count.
        const bool anyOpen =
            std::any_of(m_channelFlags.begin(), m_channelFlags.end(), [](char f) { return (f & 3) == 0; });
        if (!anyOpen) {
            // Keep one group open: the next one of the layout, or the previous one for the last.
            const TChannelGroups groups = GetLayoutGroups(layout);
            const int k = info ? info->group : 0;
            // With three groups, folding group 0 opens 1, and folding group 2 opens 1. A layout
            // with a single group has no neighbour to open.
            const int other = k + 1 < groups.size() ? k + 1 : k - 1;
            if (other >= 0 && other < groups.size())
                setFold(groups[other].first, groups[other].size, false);
        }
    } else if (type == 3) {
        setFold(0, n, false);
    } else if (type == 2) {
        // The order matters: folding everything after opening the group would close it again.
        setFold(0, n, true);
        setFold(e, s, false);
    } else {
        if (!folded)
            return;
        setFold(e, s, false);
    }
    UpdateZoning();
    // Fold flags are not among the values the cache compares, so without this the old picture
    // could be kept.
    m_cache->setDirty();
    update();
}

// A tenth of the width, held between 5 and 30: 40 gives 5, 200 gives 20 and 1000 gives 30.
int TWaveScene::BigStep(int width)
{
    return std::clamp(width / 10, 5, 30);
}

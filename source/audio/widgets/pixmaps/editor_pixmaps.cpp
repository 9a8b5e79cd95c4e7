/*
 * Gathers the editor's icons, pixmaps and cursors into one TEditorPixmaps, driven by the name
 * tables at the top. Load fills nearly everything in one pass, and its later steps derive copies
 * and small versions from icons loaded earlier in it. The edit marks are separate:
 * UpdateEditMarkPixmaps builds them when their colour changes. The remaining functions build names
 * or icons on request and keep nothing in the set.
 */
#include "audio/widgets/pixmaps/editor_pixmaps.h"

#include "audio_engine/ae_plugin_key.h"
#include "plugins/registry/pi_plugin_table.h"
#include "qtx/style/cursors/cursors.h"
#include "qtx/style/icons/icon_name.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/pixmap_tools.h"
#include "qtx/style/icons/skin_icon_def.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/icons/skin_pixmaps.h"

#include <QMargins>

namespace {

// The two skin image names of one marker kind: Load takes an icon from the first and a pixmap for
// the locked state from the second.
struct TMarkerImages {
    const char* icon;
    const char* locked;
};

/// By marker kind, in the order of the markers model.
constexpr TMarkerImages kMarkerImages[TEditorPixmaps::kMarkerKinds] = {
    {"GenericMarker 16", "GenericMarkerLocked 16"},
    {"TemporaryMarker 16", "TemporaryMarkerLocked 16"},
    {"TrackStartMarker 16", "TrackStartMarkerLocked 16"},
    {"TrackEndMarker 16", "TrackEndMarkerLocked 16"},
    {"TrackFrontierMarker 16", "TrackFrontierMarkerLocked 16"},
    {"TrackIndexMarker 16", "TrackIndexMarkerLocked 16"},
    {"LoopStartMarker 16", "LoopStartMarkerLocked 16"},
    {"LoopEndMarker 16", "LoopEndMarkerLocked 16"},
    {"MuteStartMarker 16", "MuteStartMarkerLocked 16"},
    {"MuteEndMarker 16", "MuteEndMarkerLocked 16"},
    {"PlaybackStarterMarker 16", "PlaybackStarterMarkerLocked 16"},
    {"RegionStartMarker 16", "RegionStartMarkerLocked 16"},
    {"RegionEndMarker 16", "RegionEndMarkerLocked 16"},
    {"ErrorStartMarker 16", "ErrorStartMarkerLocked 16"},
    {"ErrorEndMarker 16", "ErrorEndMarkerLocked 16"},
    {"CorrectionStartMarker 16", "CorrectionStartMarkerLocked 16"},
    {"CorrectionEndMarker 16", "CorrectionEndMarkerLocked 16"},
};
/// Positions in the table above, in the order in which the icons load.
constexpr int kMarkerLoadOrder[TEditorPixmaps::kMarkerKinds] = {0, 1,  2,  3,  4,  5,  6,  7, 8,
                                                                9, 13, 14, 15, 16, 10, 11, 12};

// The position is the edge kind and also the index into edgeIcons. The load order below must name
// each position once, or an edge icon is left unloaded.
constexpr const char* kEdgeImages[TEditorPixmaps::kEdgeKinds] = {
    "RegionEdgeMarkers 16", "LoopEdgeMarkers 16",  "TrackEdgeMarkers 16",
    "MuteEdgeMarkers 16",   "ErrorEdgeMarkers 16", "CorrectionEdgeMarkers 16",
};
/// Positions in the table above, in the order in which the icons load.
constexpr int kEdgeLoadOrder[TEditorPixmaps::kEdgeKinds] = {3, 4, 5, 1, 0, 2};

constexpr const char* kEnvelopeHandleNames[TEditorPixmaps::kEnvelopeHandles] = {
    "envelope_handle",          "envelope_handle_disabled", "envelope_handle_focus",
    "envelope_handle_selected", "envelope_handle_junction", "envelope_handle_junction_focus",
};

// A cursor image with its hot spot, in pixels from the left and top of the image.
struct TCursorImage {
    const char* name;
    int hotX;
    int hotY;
};

// The position is the index into the cursors array, so a new entry in the middle shifts the
// cursors after it. A list shorter than kCursors would still compile and leave null names at its
// end.
constexpr TCursorImage kCursorImages[TEditorPixmaps::kCursors] = {
    {"clip_copy 32", 0, 0},
    {"clip_slide 32", 16, 12},
    {"clip_move_ex 32", 16, 12},
    {"clip_edge_left_tied 32", 1, 12},
    {"clip_edge_left_static 32", 12, 12},
    {"clip_edge_right_static 32", 19, 12},
    {"clip_edge_right_tied 32", 27, 12},
    {"cut 32", 15, 11},
    {"insert 32", 4, 16},
    {"insert_left 32", 4, 16},
    {"insert_right 32", 4, 16},
    {"insert_mid 32", 4, 16},
    {"insert_side 32", 4, 16},
    {"insert_zoom 32", 4, 12},
    {"marker_end_drag 32", 19, 11},
    {"marker_frontier_drag 32", 16, 11},
    {"marker_index_drag 32", 16, 11},
    {"marker_start_drag 32", 11, 11},
    {"marker_end_delete 32", 17, 16},
    {"marker_frontier_delete 32", 15, 15},
    {"marker_index_delete 32", 16, 13},
    {"marker_start_delete 32", 12, 16},
    {"play_from 32", 22, 18},
    {"play_from_reverted 32", 5, 18},
    {"play_from_left 32", 22, 18},
    {"play_from_right 32", 21, 13},
    {"play_from_mid 32", 22, 18},
    {"play_from_side 32", 21, 13},
    {"rubber_zoom 32", 9, 10},
    {"rubber_clip 32", 0, 1},
    {"rubber_envelope 32", 0, 1},
    {"xfade_move 32", 16, 6},
    {"xfade_resize 32", 16, 6},
};

// Indexed by the shape number, so the order is fixed. Position 0, linear, also stands in for
// shapes out of range.
constexpr const char* kFadeShapes[] = {"linear", "sinus", "square_root", "sinusoid", "log", "exp", "exp_plus"};

// kMiddle has the bits of both others set (0x40000 | 0x80000 = 0xC0000), so a variant must be
// compared as a whole and not tested bit by bit.
enum EFadeVariant : int { kEarly = 0x40000, kEarlyPlus = 0x80000, kMiddle = 0xC0000 };

/// The plug-in kind that the pxn3 icon stands for.
constexpr int kPxn3PluginKind = 5;

} // namespace

// Loads no images; Load has to run before the set is used.
TEditorPixmaps::TEditorPixmaps() = default;

// May run again to refresh the set, as each entry is assigned anew. The order matters where one
// entry is made from another, as with the edge icon copy and the small marker pixmaps at the end.
void TEditorPixmaps::Load()
{
    applicationIcon = GetNamedIcon("Sonarix 16");
    waveIcon = GetNamedIcon("wave 16");
    montageIcon = GetNamedIcon("montage 16");
    podcastIcon = GetNamedIcon("podcast 16");

    superClipIcon = GetIconFromSpec("super_clip");
    superClipPixmap = GetSkinPixmapByName("super_clip 16");
    superClipExtIcon = GetIconFromSpec("super_clip_ext");
    superClipExtPixmap = GetSkinPixmapByName("super_clip_ext 16");
    sequencerEditPixmap = GetSkinPixmapByName("sequencer_edit 16");

    ledRedPixmap = GetSkinPixmap(TIconName::FromKey("led_red 7"));
    ledGreenMidPixmap = GetSkinPixmap(TIconName::FromKey("led_green_mid 10"));
    truePeakIcon = GetNamedIcon("true_peak 16");
    phasePixmap = GetSkinPixmapByName("phase 16");
    lockedHorizontalPixmap = GetSkinPixmapByName("locked_horizontal 16");
    pluginPixmap = GetSkinPixmapByName("plugin 16");
    pluginWhitePixmap = GetColoredSkinPixmap("plugin 16", QColor(Qt::white), EIconEffect::Overlay);
    pxn3Icon = GetNamedIcon("pxn3 16");

    for (int i = 0; i < kEnvelopeHandles; ++i) {
        // BuildEnvelopeHandleIcon only adds pixmaps, so without this reset a second Load would
        // pile new images on the old ones.
        envelopeHandleIcons[size_t(i)] = QIcon();
        BuildEnvelopeHandleIcon(envelopeHandleIcons[size_t(i)], kEnvelopeHandleNames[i]);
    }

    playPixmap = CropPixmap(GetSkinPixmapByName("play_play 16"), QMargins(3, 3, 3, 3));
    anchorHintPixmap = GetSkinPixmapByName("anchor_hint 7");
    markerBindLeftPixmap = GetSkinPixmapByName("marker_bind_left 16");
    markerBindRightPixmap = GetSkinPixmapByName("marker_bind_right 16");
    markerBindAudioPixmap = GetSkinPixmapByName("marker_bind_audio 16");

    // Each icon is stored twice: by load position and by kind. Step 10, for example, loads kind
    // 13, ErrorStartMarker, into markerIconsByLoadOrder[10] and markerIcons[13].
    for (int i = 0; i < kMarkerKinds; ++i) {
        const int kind = kMarkerLoadOrder[i];
        markerIconsByLoadOrder[size_t(i)] = GetSkinIcon(TIconName::FromKey(kMarkerImages[kind].icon));
        markerIcons[size_t(kind)] = markerIconsByLoadOrder[size_t(i)];
    }
    // Unlike the markers, the edge icons are stored by kind alone; the load order decides only
    // when each is fetched, starting with kind 3, the mute edges.
    for (int i : kEdgeLoadOrder)
        edgeIcons[size_t(i)] = GetSkinIcon(TIconName::FromKey(kEdgeImages[i]));

    clockIcon = GetNamedIcon("clock 16");
    for (int i = 0; i < kCursors; ++i)
        cursors[size_t(i)] = MakeNamedCursor(kCursorImages[i].name, kCursorImages[i].hotX, kCursorImages[i].hotY);

    // Has to follow the loop over the edge kinds, or the copy would hold the icons from before
    // this load.
    edgeIconsCopy = edgeIcons;
    for (int i = 0; i < kMarkerKinds; ++i)
        lockedMarkerPixmaps[size_t(i)] = GetSkinPixmap(TIconName::FromKey(kMarkerImages[i].locked));
    // Needs markerIcons filled by the loop above; the 13-pixel versions come from the unlocked
    // icons.
    for (int i = 0; i < kMarkerKinds; ++i)
        smallMarkerPixmaps[size_t(i)] = markerIcons[size_t(i)].pixmap(13, 13, QIcon::Normal, QIcon::Off);
}

// Adds the image in three sizes, at one, two and three times 9 pixels, so that QIcon can choose by
// the size asked for. The names come out as "envelope_handle 9", "envelope_handle 18" and
// "envelope_handle 27". A null name counts as an empty one.
void BuildEnvelopeHandleIcon(QIcon& icon, const char* name)
{
    const QString base = QString::fromLatin1(name ? name : "");
    for (int size : {9, 18, 27})
        icon.addPixmap(GetSkinPixmapByName(QString("%1 %2").arg(base).arg(size)), QIcon::Normal, QIcon::Off);
}

void UpdateEditMarkPixmaps(TEditorPixmaps& pixmaps, const QColor& color)
{
    // Starts as an invalid colour, so the first call with a valid one does the work; afterwards an
    // unchanged colour returns at once.
    static QColor previous;
    if (color == previous)
        return;
    previous = color;
    struct TEditMark {
        const char* key;
        const char* image;
    };
    constexpr TEditMark kMarks[] = {{"EditMarkStart 16", "marker_start"},
                                    {"EditMarkEnd 16", "marker_end"},
                                    {"EditMarkIndex 16", "marker_index"},
                                    {"EditMarkFrontier 16", "marker_frontier"}};
    for (const TEditMark& mark : kMarks) {
        TSkinIconDef definition;
        definition.file = mark.image;
        definition.colour = color;
        definition.secondColour = color.darker(160);
        // The edit marks are drawn in two colours, the darker one for the outline.
        definition.effect = EIconEffect::DualColor;
        // Registers the definition under the mark's key. The loop below asks for icons by the same
        // keys, so it has to come second.
        SetSkinIconEntry(TIconName::FromKey(mark.key), definition);
    }
    // The position in kMarks is the index into editMarkPixmaps: start, end, index, frontier.
    for (size_t i = 0; i < std::size(kMarks); ++i)
        pixmaps.editMarkPixmaps[i] =
            GetSkinIcon(TIconName::FromKey(kMarks[i].key)).pixmap(13, 13, QIcon::Normal, QIcon::Off);
}

// Shape 2 as a fade-out of size 16 with kMiddle gives "@fade_out_square_root_mid 16". A variant
// that matches none of the three adds no suffix.
QString FadeShapeIconName(int shape, bool fadeOut, int size, int variant)
{
    const char* shapeName = shape >= 0 && shape < int(std::size(kFadeShapes)) ? kFadeShapes[shape] : kFadeShapes[0];
    const char* suffix = variant == kEarly ? "_ea" : variant == kEarlyPlus ? "_ep" : variant == kMiddle ? "_mid" : "";
    return QString(fadeOut ? "@fade_out_" : "@fade_in_") + shapeName + suffix + ' ' + QString::number(size);
}

QIcon GetFadeShapeIcon(int shape, bool fadeOut, int size, int variant)
{
    return TNamedIconCache::GetIcon(FadeShapeIconName(shape, fadeOut, size, variant));
}

QIcon GetPluginKindIcon(const TPluginKey& key)
{
    // The kind is read from the row that the lookup found, not from the key passed in, and only
    // after the lookup succeeded. Unknown plug-ins and other kinds get a null icon.
    TPluginDescription row;
    if (FindPluginDescription(key.Key(), row) && row.key.Kind() == kPxn3PluginKind)
        return GetNamedIcon("pxn3 16");
    return QIcon();
}

#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include <array>

class TPluginKey;

/// The images and mouse cursors that the editors share, taken from the current skin: document icons, marker icons of
/// every kind, range-edge icons, envelope handles, LEDs, plug-in icons and the cursors of the mouse tools. The
/// application owns one and reloads it whenever the icon caches are emptied for a new theme. Main thread.
struct TEditorPixmaps {
    static constexpr int kMarkerKinds = 17;
    static constexpr int kEdgeKinds = 6;
    static constexpr int kCursors = 33;
    static constexpr int kEnvelopeHandles = 6;

    TEditorPixmaps();
    /// Replaces every member but the edit marks.
    void Load();

    QIcon applicationIcon;
    QIcon waveIcon;
    QIcon montageIcon;
    QIcon podcastIcon;
    QIcon truePeakIcon;
    QIcon pxn3Icon;
    QIcon clockIcon;
    QIcon superClipIcon;
    QIcon superClipExtIcon;
    QPixmap superClipPixmap;
    QPixmap superClipExtPixmap;
    QPixmap sequencerEditPixmap;
    QPixmap ledRedPixmap;
    QPixmap ledGreenMidPixmap;
    QPixmap phasePixmap;
    QPixmap lockedHorizontalPixmap;
    QPixmap pluginPixmap;
    QPixmap pluginWhitePixmap;
    QPixmap playPixmap; ///< 10 × 10, cropped from the 16-pixel image.
    QPixmap anchorHintPixmap;
    QPixmap markerBindLeftPixmap;
    QPixmap markerBindRightPixmap;
    QPixmap markerBindAudioPixmap;
    /// "envelope_handle", "_disabled", "_focus", "_selected", "_junction", "_junction_focus", in 9, 18 and 27 pixels.
    std::array<QIcon, kEnvelopeHandles> envelopeHandleIcons;

    /// By marker kind in the order of the marker table.
    std::array<QIcon, kMarkerKinds> markerIcons;
    /// The same icons in the order they are loaded, with playback start and the region pair last.
    std::array<QIcon, kMarkerKinds> markerIconsByLoadOrder;
    std::array<QPixmap, kMarkerKinds> lockedMarkerPixmaps;
    std::array<QPixmap, kMarkerKinds> smallMarkerPixmaps; ///< 13 × 13.
    /// Region, loop, track, exclusion, error and correction pairs.
    std::array<QIcon, kEdgeKinds> edgeIcons;
    std::array<QIcon, kEdgeKinds> edgeIconsCopy;

    /// Start, end, index and splice, 13 × 13; set by UpdateEditMarkPixmaps only.
    std::array<QPixmap, 4> editMarkPixmaps;

    /// In the order of the cursor table of the editors.
    std::array<QCursor, kCursors> cursors;
};

/// Adds the 9, 18 and 27 pixel images of an envelope handle to the icon.
void BuildEnvelopeHandleIcon(QIcon& icon, const char* name);
/// Recolours the edit marks to the colour, unless it is the colour of the previous call.
void UpdateEditMarkPixmaps(TEditorPixmaps& pixmaps, const QColor& color);
/// "@fade_in_sinus 24" and the like.
QString FadeShapeIconName(int shape, bool fadeOut, int size, int variant);
QIcon GetFadeShapeIcon(int shape, bool fadeOut, int size, int variant);
/// The plug-in format icon for plug-ins of kind 5; a null icon for the others and for unknown plug-ins.
QIcon GetPluginKindIcon(const TPluginKey& key);

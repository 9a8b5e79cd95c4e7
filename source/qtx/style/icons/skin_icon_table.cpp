/*
 * Maps icon names to an image file together with the colours and effect to draw it with, taken
 * from the theme in use. The table is one shared hash, kept beside the id of the theme it was
 * built for. Lookups, insertions and listings enter through CurrentTable, which compares that id
 * with the current one and rebuilds when they differ. A build empties the hash and lets one helper
 * per group of icons fill it. Entries set from outside live in the same hash, so a build wipes
 * them too.
 */
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/theme/color_theme.h"

#include <QHash>

#include <optional>

namespace {

using TSkinIconTable = QHash<QString, TSkinIconDef>;

TSkinIconTable gTable;
// Empty until the first build and again after an invalidation. An empty optional is unequal to any
// id, so both cases lead CurrentTable to rebuild.
std::optional<int> gTableThemeId;

// Names no effect, so the entry keeps the default one of TSkinIconDef.
TSkinIconDef Overlay(const QString& file, const QColor& colour)
{
    return {.file = file, .colour = colour};
}

TSkinIconDef DualColor(const QString& file, const QColor& light, const QColor& dark)
{
    return {.file = file, .colour = light, .secondColour = dark, .effect = EIconEffect::DualColor};
}

void AddOwnColourIcons(TSkinIconTable& table)
{
    for (const char* file : {"quillmark", "Sonarix", "flag_germany", "flag_england", "flag_france", "flag_china",
                             "flag_italy", "flag_japan", "flag_spain"})
        table[file] = {.file = file, .effect = EIconEffect::Unchanged};
}

// Markers are two-colour images whose second colour is derived from the first by darkening.
// QColor::darker divides the brightness by outline / 100, so a brightness of 200 becomes 125 with
// 160 and about 95 with 210.
void AddMarkers(TSkinIconTable& table, const TColorTheme& theme)
{
    constexpr int kOutline = 160;
    constexpr int kDarkOutline = 210;
    const auto add = [&](const QString& key, const QString& file, const QColor& colour, int outline) {
        table[key] = DualColor(file, colour, colour.darker(outline));
    };
    // Makes two entries in the same colours: "TrackStartMarker" shows "marker_start" and
    // "TrackStartMarkerLocked" shows "marker_start_locked". A file passed here needs a "_locked"
    // sibling.
    const auto addLockable = [&](const QString& key, const QString& file, const QColor& colour, int outline) {
        add(key, file, colour, outline);
        add(key + "Locked", file + "_locked", colour, outline);
    };
    // Gives five keys per kind: the edge image, which has no locked form, and start and end with
    // their locked forms.
    const auto addPair = [&](const QString& kind, const QColor& colour, int outline) {
        add(kind + "EdgeMarkers", "marker_edge", colour, outline);
        addLockable(kind + "StartMarker", "marker_start", colour, outline);
        addLockable(kind + "EndMarker", "marker_end", colour, outline);
    };

    const ThemeColors::TMarkerColors& markers = theme.markers;
    addPair("Track", markers.cdTrackMarker, kOutline);
    addPair("Correction", markers.correctionMarker, kOutline);
    addPair("Error", markers.errorMarker, kOutline);
    addPair("Loop", markers.loopMarker, kOutline);
    addPair("Mute", markers.exclusionMarker, kOutline);
    addPair("Region", markers.regionMarker, kDarkOutline);
    // Single markers spell out their whole key. Several share a picture and differ in colour alone
    // or in colour and outline, as "TrackIndexMarker", "GenericMarker" and "TemporaryMarker" do
    // with "marker_index".
    addLockable("TrackFrontierMarker", "marker_frontier", markers.cdTrackMarker, kOutline);
    addLockable("TrackIndexMarker", "marker_index", markers.cdTrackIndexMarker, kDarkOutline);
    addLockable("PlaybackStarterMarker", "marker_start", markers.playbackMarker, kOutline);
    addLockable("GenericMarker", "marker_index", markers.genericMarker, kDarkOutline);
    addLockable("TemporaryMarker", "marker_index", markers.temporaryMarker, kOutline);
    // A fixed grey, the same in any theme: brightness 208 gives an outline of 130. The lower-cased
    // shape must match the file name, so "EditMarkStart" shows "marker_start".
    for (const QString shape : {"Start", "End", "Frontier", "Index"})
        add("EditMark" + shape, "marker_" + shape.toLower(), 0xD0D0D0, kOutline);

    for (const auto& [suffix, colour] :
         {std::pair("_correction", markers.correctionMarker), {"_error", markers.errorMarker}}) {
        // The roles turn round here: the dark ribbon colour fills the light parts, and the
        // marker's colour goes to the dark parts.
        for (const QString file : {"marker_edge_next", "marker_edge_prev"}) {
            table[file + suffix] = DualColor(file, theme.iconColors.ribbonIconDarkPart, colour);
            // Set after the assignment because DualColor takes no threshold; assigning the entry
            // again would lose it.
            table[file + suffix].threshold = 100;
        }
        for (const QString file : {"back", "next"})
            table[file + suffix] = Overlay(file, colour);
    }
}

// The key prefix tells the uses apart while the images are shared: with "number_round_ms_" the key
// "number_round_ms_3" shows "number_round_3". The tenth entry ends in "any" instead of a digit.
void AddRoundNumbers(TSkinIconTable& table, const QString& keyPrefix, const QColor& colour)
{
    for (const QString number : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "any"})
        table[keyPrefix + number] = Overlay("number_round_" + number, colour);
}

// The "_ribbon" suffix keeps these keys apart from the same images in other places, such as
// "speaker_itemviewheader". A new one-colour icon needs just its file name in the list.
void AddRibbonIcons(TSkinIconTable& table, const TColorTheme& theme)
{
    const QColor light = theme.iconColors.ribbonIconLightPart;
    // clang-format off
    for (const QString file : {
             "speaker", "render", "refresh", "snapshot", "copy", "cut", "paste", "delete", "erase", "play", "play_all",
             "pause", "stop", "back", "beginning", "end", "next", "locked", "settings", "arrow_nav_right",
             "arrow_nav_left", "arrow_nav_down", "arrow_nav_up", "arrow_dir_right", "arrow_dir_left", "arrow_dir_down",
             "arrow_dir_up", "arrow_act_down", "arrow_act_up", "reset", "check", "minus", "plus", "new", "duplicate",
             "error_correction", "master_section", "horizontal_ruler", "open", "folder", "cancel", "process", "zoom",
             "zoom_in_horizontal", "zoom_out_horizontal", "zoom_in_vertical", "zoom_out_vertical", "watch_folder",
             "hourglass", "corvex", "palino", "sequencer_edit", "burn_cd", "save", "envelope_stereo",
             "podcast_host_service"})
        table[file + "_ribbon"] = Overlay(file, light);
    // clang-format on
    table["preset_ribbon"] = Overlay("cabinet", light);
    // Like the preset icon, this one is written out because its key is not the file name plus the
    // suffix.
    table["rss_ribbon"] = Overlay("rss_black", light);
    AddRoundNumbers(table, "number_round_checked_", light);

    // These images have light and dark parts. None of them is in the list above, so neither loop
    // overwrites the other's entries.
    for (const QString file : {"pen", "basic_audio_cd", "batch_processor", "dvd_audio", "montage", "script", "wave"})
        table[file + "_ribbon"] = DualColor(file, light, theme.iconColors.ribbonIconDarkPart);
}

// Takes the colour of the header text, so the pictures match the captions beside them. "pen" has
// one colour here but two in the ribbon.
void AddHeaderIcons(TSkinIconTable& table, const TColorTheme& theme)
{
    for (const QString file : {"speaker", "locked", "locked_horizontal", "pen", "window", "cd_emphasis"})
        table[file + "_itemviewheader"] = Overlay(file, theme.itemView.headerText);
    AddRoundNumbers(table, "number_round_ms_", theme.itemView.headerText);
}

void AddSingleColourIcons(TSkinIconTable& table, const TColorTheme& theme)
{
    // Not static, because two rows read the theme's blue and must do so anew at each build. The
    // other colours are literals that hold for any theme; QColor takes such a six-digit number as
    // opaque.
    const struct {
        const char* key;
        const char* file;
        QColor colour;
    } rows[] = {
        {"speaker_file_tab_light", "speaker", 0x00F800},
        {"speaker_file_tab_light2", "speaker", 0x00F700},
        {"speaker_file_tab_dark", "speaker", 0x00B400},
        {"render_ribbon_tab", "render", 0xD6DCDF},
        {"watch_folder_task", "watch_folder", 0xD6DCDF},
        {"snapshot_red", "snapshot", 0xDC3C3C},
        {"play_range_clip", "play_range", 0xD49E67},
        {"play_pre_roll_clip", "play_pre_roll", 0xD49E67},
        {"record_red_dark", "record", 0xAB2100},
        {"record_red_highlight", "record", 0xEF2B00},
        {"arrow_nav_right_red", "arrow_nav_right", 0xD00000},
        {"check_red", "check", 0xD00000},
        {"power_red", "power", 0xD00000},
        {"master_section_off_red", "master_section_off", 0xD00000},
        {"arrow_act_left_blue", "arrow_act_left", theme.textColor.blue},
        {"arrow_act_right_blue", "arrow_act_right", theme.textColor.blue},
        {"minus_blue_dark", "minus", 0x133A6E},
        {"plus_blue_dark", "plus", 0x133A6E},
        {"power_green", "power", 0x00A218},
        {"resample_ms", "resample", 0x1F1F1F},
    };
    for (const auto& row : rows)
        table[row.key] = Overlay(row.file, row.colour);
}

void AddMenuIcons(TSkinIconTable& table, const TColorTheme& theme)
{
    const QColor light = theme.iconColors.menuIconLightPart;
    for (const QString file : {"envelope_stereo", "colors"})
        table[file + "_menu"] = DualColor(file, light, theme.iconColors.menuIconDarkPart);
    table["envelope_mono_menu"] = Overlay("envelope_mono", light);
}

void AddLeds(TSkinIconTable& table)
{
    // A factor of 100 keeps the colour, 200 halves its brightness (0xC8, or 200, becomes 100) and
    // 400 leaves a quarter. The default file is "led"; an entry with another picture must name it.
    const auto add = [&](const char* key, QRgb colour, int darker, const char* file = "led") {
        table[key] = {.file = file, .colour = QColor(colour).darker(darker), .effect = EIconEffect::Colorize};
    };
    add("led_red", 0xC80000, 100);
    add("led_red_dark", 0xC80000, 200);
    add("led_green", 0x48FF76, 130);
    add("led_green_mid", 0x00FF00, 170);
    add("led_green_dark", 0x00FF00, 400);
    add("led_empty_green", 0x48FF76, 110, "led_empty");
    add("led_blue", 0x0000FF, 100);
    add("led_yellow", 0xFFFF00, 130);
    add("led_orange", 0xFBBA15, 130);
}

// The way in for code that reads or changes the table. The reference stays valid across builds, as
// gTable itself is never replaced, but its contents do not.
TSkinIconTable& CurrentTable()
{
    if (gTableThemeId != GetCurrentThemeId())
        BuildSkinIconTable();
    return gTable;
}

} // namespace

void BuildSkinIconTable()
{
    const TColorTheme& theme = GetColorTheme();
    // Recorded with the build, so that CurrentTable finds the ids equal afterwards and does not
    // build again at each lookup.
    gTableThemeId = GetCurrentThemeId();
    gTable.clear();
    AddOwnColourIcons(gTable);
    AddMarkers(gTable, theme);
    AddRibbonIcons(gTable, theme);
    AddHeaderIcons(gTable, theme);
    AddSingleColourIcons(gTable, theme);
    AddMenuIcons(gTable, theme);
    AddLeds(gTable);
}

// Forgets the id and leaves the entries alone; they are replaced when the table is next used, not
// here.
void InvalidateSkinIconTable()
{
    gTableThemeId.reset();
}

// Looks at the name and ignores the size in the key, so "speaker_ribbon 12" and "speaker_ribbon
// 16" share one entry. The result points into the hash itself.
const TSkinIconDef* FindSkinIconEntry(const TIconName& key)
{
    const TSkinIconTable& table = CurrentTable();
    const auto found = table.find(key.name);
    return found == table.end() ? nullptr : &*found;
}

void SetSkinIconEntry(const TIconName& key, const TSkinIconDef& definition)
{
    // Going through CurrentTable runs a pending rebuild before the insertion. Written straight
    // into an outdated gTable, the entry would be wiped at the next lookup.
    CurrentTable().insert(key.name, definition);
}

QStringList GetSkinIconNames()
{
    QStringList names = CurrentTable().keys();
    // A hash has no useful order of its own. The sort is case-sensitive, so "GenericMarker" comes
    // before "led_red".
    names.sort();
    return names;
}

/*
 * Holds the fixed table of automatic variables and hands it out through one accessor, which copies
 * it on first use and appends two test rows when testerName is set. Category and description texts
 * stay untranslated here, since QT_TRANSLATE_NOOP yields the literal unchanged and marks it for
 * extraction; a recurring text needs the mark only once. Codes are distinct and identify a row,
 * whereas descriptions repeat: four rows read "Sample Rate". The row {0, "Audio", "Duration",
 * "Duration2", 9, 112} has scope 0, icon kind 9 and format 112, and a text names it as
 * @Duration2@.
 */
#include "audio/variables/auto_variable_descriptors.h"

#include "qtx/application/run_modes.h"

#include <QtGlobal>

namespace {

// The texts are translated in the context "Variable" where they are shown.
const std::vector<TAutoVariableDescriptor> kDescriptors = {
    {1, QT_TRANSLATE_NOOP("Variable", "Album"), QT_TRANSLATE_NOOP("Variable", "Number of CD Tracks"), "NumCdTracks", 12,
     0},
    {1, "Album", QT_TRANSLATE_NOOP("Variable", "CD Track Group"), "CdTrackGroup", 12, 0},
    {1, "Album", QT_TRANSLATE_NOOP("Variable", "UPC/EAN Code"), "UpcEan", 12, 0},

    {2, QT_TRANSLATE_NOOP("Variable", "CD Track"), QT_TRANSLATE_NOOP("Variable", "Title"), "CdTrackTitle", 5, 0},
    {2, "CD Track", QT_TRANSLATE_NOOP("Variable", "ISRC"), "ISRC", 5, 0},
    {2, "CD Track", QT_TRANSLATE_NOOP("Variable", "Index"), "TrackIndex", 5, 0},
    {2, "CD Track", QT_TRANSLATE_NOOP("Variable", "Index (justified 0X)"), "TrackIndex0X", 5, 0},

    {1, QT_TRANSLATE_NOOP("Variable", "CD Text (Album)"), "Title", "CdTextTitle", 7, 0},
    {1, "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Performer"), "CdTextPerformer", 7, 0},
    {1, "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Song Writer"), "CdTextSongWriter", 7, 0},
    {1, "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Composer"), "CdTextComposer", 7, 0},
    {1, "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Arranger"), "CdTextArranger", 7, 0},
    {1, "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Message"), "CdTextMessage", 7, 0},
    {1, "CD Text (Album)", QT_TRANSLATE_NOOP("Variable", "Disc ID"), "CdTextDiscId", 7, 0},

    {2, QT_TRANSLATE_NOOP("Variable", "CD Text (Track)"), "Title", "CdTextTrackTitle", 6, 0},
    {2, "CD Text (Track)", "Performer", "CdTextTrackPerformer", 6, 0},
    {2, "CD Text (Track)", "Song Writer", "CdTextTrackSongWriter", 6, 0},
    {2, "CD Text (Track)", "Composer", "CdTextTrackComposer", 6, 0},
    {2, "CD Text (Track)", "Arranger", "CdTextTrackArranger", 6, 0},
    {2, "CD Text (Track)", "Message", "CdTextTrackMessage", 6, 0},

    {3, QT_TRANSLATE_NOOP("Variable", "CD Custom Data (Album)"), "Title", "AlbumTitle", 13, 0},
    {3, "CD Custom Data (Album)", "Performer", "AlbumPerformer", 13, 0},
    {3, "CD Custom Data (Album)", "Composer", "AlbumComposer", 13, 0},
    {3, "CD Custom Data (Album)", "Arranger", "AlbumArranger", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Text writer"), "AlbumTextWriter", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Genre"), "AlbumGenre", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Year"), "AlbumYear", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Copyright"), "AlbumCopyright", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #1"), "AlbumInfo1", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #2"), "AlbumInfo2", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #3"), "AlbumInfo3", 13, 0},
    {3, "CD Custom Data (Album)", QT_TRANSLATE_NOOP("Variable", "Info #4"), "AlbumInfo4", 13, 0},

    {4, QT_TRANSLATE_NOOP("Variable", "CD Custom Data (Track)"), "Performer", "CdTrackPerformer", 8, 0},
    {4, "CD Custom Data (Track)", "Composer", "CdTrackComposer", 8, 0},
    {4, "CD Custom Data (Track)", "Arranger", "CdTrackArranger", 8, 0},
    {4, "CD Custom Data (Track)", "Text writer", "CdTrackTextWriter", 8, 0},
    {4, "CD Custom Data (Track)", "Genre", "CdTrackGenre", 8, 0},
    {4, "CD Custom Data (Track)", "Year", "CdTrackYear", 8, 0},
    {4, "CD Custom Data (Track)", "Copyright", "CdTrackCopyright", 8, 0},
    {4, "CD Custom Data (Track)", "Info #1", "CdTrackInfo1", 8, 0},
    {4, "CD Custom Data (Track)", "Info #2", "CdTrackInfo2", 8, 0},
    {4, "CD Custom Data (Track)", "Info #3", "CdTrackInfo3", 8, 0},
    {4, "CD Custom Data (Track)", "Info #4", "CdTrackInfo4", 8, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "Audio"), QT_TRANSLATE_NOOP("Variable", "Sample Rate"), "SampleRate", 9, 0},
    {0, "Audio", "Sample Rate", "SampleRate2", 9, 0},
    {0, "Audio", "Sample Rate", "SampleRate3", 9, 0},
    {0, "Audio", "Sample Rate", "SampleRate4", 9, 0},
    {0, "Audio", QT_TRANSLATE_NOOP("Variable", "Bit Depth"), "NumBits", 9, 0},
    {0, "Audio", QT_TRANSLATE_NOOP("Variable", "Number of Channels"), "NumChannels", 9, 0},
    {0, "Audio", QT_TRANSLATE_NOOP("Variable", "Mono/Stereo Tag"), "MonoStereo", 9, 0},
    {0, "Audio", QT_TRANSLATE_NOOP("Variable", "Duration"), "Duration1", 9, 106},
    {0, "Audio", "Duration", "Duration2", 9, 112},
    {0, "Audio", "Duration", "Duration3", 9, 113},
    {0, "Audio", "Duration", "Duration4", 9, 114},

    {0, QT_TRANSLATE_NOOP("Variable", "File (Source)"), QT_TRANSLATE_NOOP("Variable", "Name without Extension"),
     "SrceName", 11, 0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Name with Extension"), "SrceNameExt", 11, 0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "File name Extension"), "SrceExt", 11, 0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Full Path"), "SrcePath", 11, 0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Enclosing Folder (One Level Up)"), "SrceEnclosingFolder", 11,
     0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Enclosing Folder (Two Levels Up)"), "SrceEnclosingFolder2", 11,
     0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Enclosing Folder (Three Levels Up)"), "SrceEnclosingFolder3",
     11, 0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Enclosing Folder String (Two Levels Up)"),
     "SrceEnclosingFolder2X", 11, 0},
    {0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Enclosing Folder String (Three Levels Up)"),
     "SrceEnclosingFolder3X", 11, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "File (Destination)"), "Name without Extension", "Name", 11, 0},
    {0, "File (Destination)", "Name with Extension", "NameExt", 11, 0},
    {0, "File (Destination)", "File name Extension", "Ext", 11, 0},
    {0, "File (Destination)", "Full Path", "Path", 11, 0},
    {0, "File (Destination)", "Enclosing Folder (One Level Up)", "EnclosingFolder", 11, 0},
    {0, "File (Destination)", "Enclosing Folder (Two Levels Up)", "EnclosingFolder2", 11, 0},
    {0, "File (Destination)", "Enclosing Folder (Three Levels Up)", "EnclosingFolder3", 11, 0},
    {0, "File (Destination)", "Enclosing Folder String (Two Levels Up)", "EnclosingFolder2X", 11, 0},
    {0, "File (Destination)", "Enclosing Folder String (Three Levels Up)", "EnclosingFolder3X", 11, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "Date"), QT_TRANSLATE_NOOP("Variable", "Date"), "Date1", 1, 200},
    {0, "Date", "Date", "Date2", 1, 201},
    {0, "Date", "Date", "Date3", 1, 202},
    {0, "Date", "Date", "Date4", 1, 203},
    {0, "Date", "Date", "Date5", 1, 204},
    {0, "Date", "Date", "Date6", 1, 205},
    {0, "Date", "Date", "Date7", 1, 206},
    {0, "Date", "Date", "Date8", 1, 207},
    {0, "Date", "Date", "Date9", 1, 208},
    {0, "Date", "Date", "Date10", 1, 209},
    {0, "Date", "Date", "Date11", 1, 210},
    {0, "Date", "Date", "Date12", 1, 211},
    {0, "Date", "Date", "Date13", 1, 212},
    {0, "Date", "Date", "Date14", 1, 213},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Day"), "ThisDay", 1, 0},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Day Short"), "ThisDayShort", 1, 0},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Day Plain"), "ThisDayPlain", 1, 0},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Month"), "ThisMonth", 1, 0},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Month Short"), "ThisMonthShort", 1, 0},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Month Plain"), "ThisMonthPlain", 1, 0},
    {0, "Date", "Year", "ThisYear", 1, 0},
    {0, "Date", QT_TRANSLATE_NOOP("Variable", "Year Short"), "ThisYearShort", 1, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "Time"), QT_TRANSLATE_NOOP("Variable", "Time"), "Time1", 2, 300},
    {0, "Time", "Time", "Time2", 2, 301},
    {0, "Time", "Time", "Time3", 2, 302},
    {0, "Time", "Time", "Time4", 2, 303},
    {0, "Time", QT_TRANSLATE_NOOP("Variable", "Hours"), "Hours", 2, 0},
    {0, "Time", QT_TRANSLATE_NOOP("Variable", "Minutes"), "Minutes", 2, 0},
    {0, "Time", QT_TRANSLATE_NOOP("Variable", "Seconds"), "Seconds", 2, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "Random"), QT_TRANSLATE_NOOP("Variable", "Universal Unique Identifier"), "Uuid",
     4, 0},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 1 Digit"), "Random1", 4, 400},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 2 Digits"), "Random2", 4, 401},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 3 Digits"), "Random3", 4, 402},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 4 Digits"), "Random4", 4, 403},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 5 Digits"), "Random5", 4, 404},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 6 Digits"), "Random6", 4, 405},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 7 Digits"), "Random7", 4, 406},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 8 Digits"), "Random8", 4, 407},
    {0, "Random", QT_TRANSLATE_NOOP("Variable", "Number with 9 Digits"), "Random9", 4, 408},

    {0, "Sonarix", QT_TRANSLATE_NOOP("Variable", "Name"), "Sonarix", 3, 0},
    {0, "Sonarix", QT_TRANSLATE_NOOP("Variable", "Name + Version"), "SonarixAndVersion", 3, 0},
    {0, "Sonarix", QT_TRANSLATE_NOOP("Variable", "Version"), "SonarixVersion", 3, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "Other"), QT_TRANSLATE_NOOP("Variable", "Master Section Preset Name"),
     "MsPresetName", 15, 0},

    {0, QT_TRANSLATE_NOOP("Variable", "Sample"), QT_TRANSLATE_NOOP("Variable", "MIDI Note (key)"), "MidiNote", 14, 0},
    {0, "Sample", QT_TRANSLATE_NOOP("Variable", "MIDI Note (numeric)"), "MidiNote2", 14, 0},
    {0, "Sample", QT_TRANSLATE_NOOP("Variable", "Detune"), "Detune", 14, 0},
    {0, "Sample", QT_TRANSLATE_NOOP("Variable", "Key Range (key)"), "KeyRange", 14, 0},
    {0, "Sample", QT_TRANSLATE_NOOP("Variable", "Key Range (numeric)"), "KeyRange2", 14, 0},
    {0, "Sample", QT_TRANSLATE_NOOP("Variable", "Velocity Range"), "VelocityRange", 14, 0},
};

} // namespace

// Builds the list on the first call and returns the same object from then on, so testerName needs
// its final value before that call; setting it afterwards neither adds nor removes the test rows.
// A global in another source file must not call this from its initialiser: the order of such
// initialisers across files is not fixed, and kDescriptors might not be filled yet. Callers may
// keep pointers to rows, because nothing changes the vector once it is built. RemoveCdVariables in
// the contextual set filters by scopes 1 to 4, so these numbers must stay reserved for the CD
// categories.
const std::vector<TAutoVariableDescriptor>& GetAutoVariableDescriptors()
{
    // The lambda runs when control first passes here, and its result initialises the static. C++
    // makes other threads wait for that initialisation, but this does not protect testerName,
    // which the lambda reads without a lock: a write to it from another thread at that moment
    // would be a data race. If the copy threw for lack of memory, the static would stay
    // uninitialised and the next call would try again.
    static std::vector<TAutoVariableDescriptor> descriptors = [] {
        // A copy is needed because kDescriptors is const and cannot take further rows. It
        // duplicates the structs with their const char* members, not the characters: both vectors
        // point to the same string literals, which live as long as the program, so no row owns or
        // frees its text. Any text put into a row must live that long too; a pointer into a
        // temporary byte array would dangle.
        std::vector<TAutoVariableDescriptor> rows = kDescriptors;
        // An empty testerName leaves exactly the rows of kDescriptors. With any other content both
        // test rows are added; the name itself is not used here, only whether there is one. Code
        // that looks up either test variable must therefore cope with not finding it.
        if (!testerName.isEmpty()) {
            // The category has to be spelled exactly as in the table, since this untranslated text
            // is also the key for its translation; another spelling would show up as a separate
            // category. push_back places the row after the "Sample" rows, away from the rest of
            // "File (Source)", so code that groups rows has to compare the category text and
            // cannot rely on a category being one unbroken run.
            rows.push_back({0, "File (Source)", QT_TRANSLATE_NOOP("Variable", "Acceptance Test Resource Path"),
                            "TestResourceRoot", 11, 0});
            // Comes last in the list. Only the description carries the translation mark, because
            // "File (Destination)" is already marked in the table while this description occurs
            // nowhere else.
            rows.push_back({0, "File (Destination)", QT_TRANSLATE_NOOP("Variable", "Acceptance Test Output Path"),
                            "TestOutputRoot", 11, 0});
        }
        // Returning by value lets the static take over the vector, moved or built in place,
        // without copying the rows again. No pointer to a row has left the lambda yet, so a
        // reallocation in push_back cannot invalidate one.
        return rows;
    }();
    // The static is not const itself, but the return type is, so callers can read the rows and not
    // alter them. The reference holds until static objects are destroyed at program exit;
    // destructors of other globals must not rely on it.
    return descriptors;
}

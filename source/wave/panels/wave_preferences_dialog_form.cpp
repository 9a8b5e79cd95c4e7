/*
 * Lays out the preferences dialog as nested rows and columns, with labels, help texts, value
 * ranges and the initial disabled states. The editing and file pages are first put together as
 * Form items, then Build places them with the style page and the button row in the given widget.
 * Little behaviour lives here: the constructor of TWavePreferencesDialog calls setupUi first, then
 * fills the controls from the preferences and connects them. Ranges, entry texts and page order
 * still matter to that class, because it converts the values, parses the sample rate text and
 * selects pages by index.
 */
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "wave/panels/wave_preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Passed to both Indent calls on the editing page, so that the options depending on a box above
// them line up equally. One group hangs below the companion file option, the other below the
// overview option. The dialog enables and disables these same controls as their parent box
// changes, so a control moved out of an indented group should still match that dependency.
constexpr int kIndent = 20;

} // namespace

// Has to run once before any control member is used, as they all start out null. The two page
// items are only descriptions held in local values; Build takes them at the end, and the line edit
// limits follow it because they need the finished controls. The tr used here comes from
// Q_DECLARE_TR_FUNCTIONS, so the texts belong to the translation context WavePreferencesDialog.
// Rewording a source text cuts it off from its existing translations. The using directive stays
// inside the function to keep short names such as Row and Column out of the rest of the file.
void Ui::WavePreferencesDialog::setupUi(QWidget* form)
{
    using namespace Form;
    // The ranges here carry meaning for StorePreferences. The opening length is edited in
    // milliseconds but stored in whole seconds, so 1000 to 300000 stands for 1 to 300 seconds; a
    // lower minimum such as 500 would be stored as 0. Scrub sensitivity and scan range are stored
    // in milliseconds, rounded to whole numbers. The folder option and its edit button start
    // disabled until _SaveWaveSettings has looked at the boxes they depend on. Undo after saving
    // is worded positively, while the preference behind it, clearUndoAfterSavingWave, means the
    // opposite and is inverted both on loading and on storing.
    const TItem editing = Row{
        Column{
            CONTROL(m_audioWindow)
                .Text(tr("Display"))
                .Holds(Column{
                    CONTROL(m_saveWaveSettings, tr("Save Related Settings in Companion File"))
                        .WhatsThis(tr("If this option is activated, zoom settings, ruler settings, and optionally the "
                                      "Master Section preset that is associated with the audio file are saved in a "
                                      "companion file. If the audio file is reopened, these settings are used. "
                                      "Deleting a companion file does not alter the audio contents.")),
                    Indent(kIndent,
                           Row{CONTROL(m_saveWaveSettingsInd, tr("Save in an Independent Folder"))
                                   .Disabled()
                                   .WhatsThis(tr("If this is activated, the companion file is not saved in the same "
                                                 "folder as the related Audio File, but in a specific folder that you "
                                                 "can choose.")),
                               CONTROL(m_saveWaveSettingsEditPath, tr("Edit..."))
                                   .Disabled()
                                   .WhatsThis(tr("Click this button to edit the path where companion files are "
                                                 "written.")),
                               Stretch()}),
                    CONTROL(m_openOverview, tr("Show Overview When Opening New Audio Files"))
                        .WhatsThis(tr("If this option is activated and you open an audio file, the overview is also "
                                      "displayed. If this option is deactivated, only the main view is displayed.")),
                    Indent(kIndent,
                           Column{CONTROL(m_openOverviewOnlyForMonoStereo,
                                          tr("Show Overview for Mono and Stereo Files Only"))
                                      .WhatsThis(tr("If this option is activated, multichannel audio file are not "
                                                    "displayed with an overview. It is yet possible to reveal the "
                                                    "overview from the editor, using the standard action.")),
                                  CONTROL(m_openWaveWithOverViewInExtraTabGroup,
                                          tr("Show Overview When Opening New Audio Files in Multiple Tab Groups"))
                                      .WhatsThis(tr("If this option is activated and 2 or more tab groups are "
                                                    "available, the overview is also displayed in the wave window "
                                                    "when you open an audio file. If this option is deactivated, only "
                                                    "the main view is displayed."))}),
                    CONTROL(m_rangeIndicatorOnWaveform,
                            tr("Overview: Passive Range Indicator Also Covers the Waveform"))
                        .WhatsThis(tr("When this is activated, the range indicator displayed in the time ruler of the "
                                      "overview also covers the waveform area. Unlike the time ruler indicator, "
                                      "however, it is <i>passive</i> and cannot be modified.")),
                    CONTROL(m_interpolatedWaveZoomedCurve, tr("Analog Waveform Emulation at Sample Level Zooming"))
                        .WhatsThis(tr("If this option is activated and a waveform is zoomed in at the sample level, "
                                      "an analog emulation of the waveform is displayed.")),
                    CONTROL(m_autoZoom, tr("Auto-Zoom for Overviews"))
                        .WhatsThis(tr("On opening a file, if this is activated, the overview's zoom is set to "
                                      "display the whole file.")),
                    CONTROL(m_displayFileExtensions, tr("Display File Extension on Tabs"))
                        .WhatsThis(tr("If this option is activated, tabs will display file names with their "
                                      "extension, for example, \"Piano.mp3\" instead of \"Piano\".\n\nThis can be "
                                      "useful because you can edit files with various formats in the Audio Editor.")),
                    CONTROL(m_labeldisplayXSec, tr("Number of Seconds to Display on Opening")).Buddy(m_displayXSec),
                    Row{CONTROL(m_displayXSec)
                            .Range(1000, 300000)
                            .Set("suffix", tr(" ms"))
                            .WhatsThis(tr("Set how much time to display when opening an Audio File for the first "
                                          "time. This duration will be converted to the appropriate zoom factor by "
                                          "$APP_NAME$.")),
                        CONTROL(m_displayWholeWave, tr("Whole Audio File"))
                            .WhatsThis(tr("On opening a file, if this is activated, the horizontal zoom is set to "
                                          "display the whole file.")),
                        Stretch()},
                    CONTROL(m_processAllNoSel, tr("Process Whole File If There Is No Selection"))
                        .WhatsThis(tr("If this is activated and a process is to be applied to an Audio File, the "
                                      "whole file is processed if there is no audio selection. In the same "
                                      "situation, if the option is deactivated, a warning is issued.")),
                    CONTROL(m_canUndoAfterSaving, tr("Allow Undoing Edits After Saving"))
                        .WhatsThis(tr("If this option is activated, you can undo edits after you have saved the file. "
                                      "You can deactivate this option for the following reasons:<ul>\n<li>You are "
                                      "working with large audio files and want to save disk space.</li>\n<li>You do "
                                      "not want temporary files next to your edited file.</li></ul>")),
                }),
            Stretch(),
        },
        Column{
            CONTROL(m_2016)
                .Text(tr("Playback Scrubbing"))
                .Holds(Column{
                    CONTROL(m_scrubberPlaytool, tr("Restrict to Play Tool"))
                        .WhatsThis(tr("If this is activated, this function only works if the Play Tool is used.")),
                    Fields{{CONTROL(m_2017, tr("Sensitivity")),
                            CONTROL(m_playBrowserTime)
                                .Range(100, 1000)
                                .Set("suffix", tr(" ms"))
                                .WhatsThis(tr("This sets the micro audio loop duration that is performed when moving "
                                              "the mouse over the time ruler."))}},
                }),
            CONTROL(m_2121)
                .Text(tr("Snap Selection to Zero-Crossing"))
                .Holds(Column{
                    CONTROL(m_noSnapHyperzoom, tr("Do Not Snap at High Zoom Factors"))
                        .WhatsThis(tr("If this is activated, snapping does not occur if the waveform is displayed at "
                                      "a high zoom factor. Usually in this context, one wants to have full control "
                                      "over the selection process.")),
                    Fields{{CONTROL(m_labelscanRange, tr("Scan Range")),
                            CONTROL(m_zeroCrossingTime)
                                .Range(1, 1000)
                                .Set("suffix", tr(" ms"))
                                .WhatsThis(tr("Define here how far $APP_NAME$ can search a zero-crossing point, back "
                                              "and forth."))}},
                }),
            Stretch(),
        },
    };
    // The dialog reads the sample rate from the text, not from the number attached to an entry. It
    // strips plain spaces and calls toInt, so a translated entry may group digits only with plain
    // spaces: "44,100" would not parse and the old rate would stay. Being editable, the box also
    // takes rates not listed, such as 96000. The dual-mono selector is left empty here and filled
    // by the dialog's constructor, which also joins the Suffix and Advanced buttons into one
    // group. The pattern field starts disabled and opens up only for a rule in advanced mode.
    const TItem file = Row{
        Column{
            CONTROL(m_warnMalfHeader, tr("Warn When Opening a File with a Malformed Header"))
                .WhatsThis(tr("If this is activated, a message is issued when opening a file with a corrupt header. "
                              "This might be a damaged file, or a file not properly formatted by another "
                              "application.")),
            CONTROL(m_rf64, tr("Support RF64 File Format"))
                .WhatsThis(tr("If this is activated, $APP_NAME$ creates .WAV files that can be larger than 2 GB. This "
                              "is very useful but not all applications can open this type of file.")),
            Row{CONTROL(m_fileDefSampleRate)
                    .Choices({{tr("6 000"), 6000},
                              {tr("8 000"), 8000},
                              {tr("11 025"), 11025},
                              {tr("16 000"), 16000},
                              {tr("22 050"), 22050},
                              {tr("32 000"), 32000},
                              {tr("44 100"), 44100},
                              {tr("48 000"), 48000}})
                    .Set("editable", true)
                    .WhatsThis(tr("Specify the sample rate of Audio Files that don't have a header describing this "
                                  "property.")),
                CONTROL(m_labelfileDefSr, tr("Default Sample Rate for Files without Header"))
                    .Buddy(m_fileDefSampleRate),
                Stretch()},
            CONTROL(m_padAudioFiles, tr("Create Optimized Audio File Headers"))
                .WhatsThis(tr("If this is activated, $APP_NAME$ increases the .WAV file headers to a value that "
                              "slightly improves disk access. Although this is a standard procedure, some "
                              "applications cannot open these files correctly.")),
            CONTROL(m_saveFileInBackground, tr("Save Audio Files in the Background"))
                .WhatsThis(tr("If this is activated, $APP_NAME$ saves Audio Files in the background, so you can "
                              "continue working.")),
            CONTROL(m_writeRiffMarkers, tr("Write Markers in WAV File Header (RIFF Format)"))
                .WhatsThis(tr("If this is activated, markers are written in .WAV file headers. This allows you to "
                              "find them again when opening the files in another application. Note that $APP_NAME$ "
                              "has more marker options than the standard allows (e.g. the marker types).")),
            CONTROL(m_writeBwfMarkers, tr("Write Markers in WAV File Header (BWF Format)"))
                .WhatsThis(tr("If this is activated, markers are written in .WAV file headers, in the <b>BWF "
                              "standard</b>. This standard is meant to replace the older RIFF standard, but not all "
                              "applications support it yet.")),
            CONTROL(m_writeMrkMarkers, tr("Write Markers in Separate File"))
                .WhatsThis(tr("If this is activated, markers are written in a separate file (extension .MRK) that is "
                              "stored in the same folder as the audio file. This allows for the support of markers "
                              "in file formats that do not support markers at all, or not in a way as advanced as "
                              "$APP_NAME$.\n\nIt is recommended to keep this option activated.")),
            CONTROL(m_saveErrorMarkers, tr("Save Error and Correction Markers"))
                .WhatsThis(tr("If this is activated, Error and Correction markers are saved normally with other "
                              "markers. You can deactivate this option if you do not need to look at corrections "
                              "once you have made them.")),
            Row{CONTROL(m_peakIndependant, tr("Create Peak Files in an Independent Folder"))
                    .WhatsThis(tr("If this is activated, peak files are not saved in the same folder as the related "
                                  "Audio File, but in a folder that you specify. See also <a "
                                  "href=\"peak_files.html\">Peak Files</a>")),
                CONTROL(m_editPeakPath, tr("Edit..."))
                    .Disabled()
                    .WhatsThis(tr("Click this button to edit the path where peak files are written. See also <a "
                                  "href=\"peak_files.html\">Peak Files</a>")),
                Stretch()},
            CONTROL(m_writePeakFiles, tr("Create Peak Files When Writing Audio Files"))
                .WhatsThis(tr("If this is activated, $APP_NAME$ writes peak files while rendering Audio Files. See "
                              "also <a href=\"peak_files.html\">Peak Files</a>")),
            CONTROL(m_deletePeakFiles, tr("Delete Peak Files When Closing Audio Files"))
                .WhatsThis(tr("If this is activated, peak files are deleted after use. This saves disk space, but "
                              "means Audio Files take longer to open. See also <a href=\"peak_files.html\">Peak "
                              "Files</a>")),
            Stretch(),
        },
        Column{
            CONTROL(m_allocDualOpen, tr("Allow Opening of Dual Mono Files"))
                .WhatsThis(tr("Allows you to select two mono files to open from the file selector, and edit them as "
                              "one stereo file.")),
            CONTROL(m_dualMonoGroup)
                .Text(tr("Dual Mono File Identification"))
                .Holds(Column{
                    CONTROL(m_dualMonoSelector),
                    Fields{
                        {CONTROL(m_labLeftSuffix, tr("Left Channel ID")).TextAlign(Qt::AlignRight | Qt::AlignVCenter),
                         CONTROL(m_leftId).WhatsThis(tr("Some functions of $APP_NAME$, like Batch Processors, can "
                                                        "automatically identify mono Audio Files corresponding to "
                                                        "the left audio channel by this suffix."))},
                        {CONTROL(m_labRightSuffix, tr("Right Channel ID")).TextAlign(Qt::AlignRight | Qt::AlignVCenter),
                         CONTROL(m_rightId).WhatsThis(tr("Some functions of $APP_NAME$, like Batch Processors, can "
                                                         "automatically identify mono Audio Files corresponding to "
                                                         "the right audio channel by this suffix."))},
                    },
                    Row{CONTROL(m_dualMonoSuffix, tr("Suffix")), CONTROL(m_dualMonoAdvanced, tr("Advanced")),
                        Stretch()},
                    // TODO(qtx): the regular-expression edit box, once it exists.
                    CONTROL(m_dualMonoPattern).Disabled(),
                }),
            Stretch(),
        },
    };
    // The page order is fixed by EPage: editing is 0, file is 1 and style is 2, and the
    // constructor passes such a number straight to setCurrentIndex. A page inserted in front would
    // make callers open the wrong tab. The file page gets its margins on a copy, since the item
    // itself is const. The designated initialisers must follow the order in which the members are
    // declared. Of the buttons, the dialog looks up Ok to give it the focus; when embedded it
    // hides the whole button row and switches off the size grip requested here.
    Build(form,
          {.name = "WavePreferencesDialog",
           .title = tr("Audio Files Preferences"),
           .size = {911, 652},
           .sizeGrip = true,
           .whatsThisButton = "topRight"},
          Column{
              CONTROL(m_tabs).Grow().Pages({
                  CONTROL(m_editPage).Text(tr("Editing")).Holds(editing),
                  CONTROL(m_filePage).Text(tr("File")).Holds(TItem(file).Margins(20, 20, 0, 0)),
                  StylePage(),
              }),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
          });
    // Set after Build, since the pointer is null before it. The limit holds for typed text and for
    // setText alike: QLineEdit cuts a longer string to its first 20 characters. _DualMonoSelector
    // fills this field from the rule and StoreShownRule reads it back, so the limit applies to
    // stored rules as well as to new input; a left ID of 25 characters would come back with 20.
    // Anyone changing the number should think of rules that are already saved. The pattern field
    // gets no such limit, as an advanced pattern can be much longer than a suffix.
    m_leftId->setMaxLength(20);
    // Kept equal to the left limit, so that a pair of IDs is cut in the same way. For rule 0 the
    // dialog compares both fields without regard to case, and it sees the shortened texts: two
    // long IDs that differ only after the twentieth character would count as equal and be replaced
    // by "-L" and "-R".
    m_rightId->setMaxLength(20);
}

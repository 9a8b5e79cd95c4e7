/*
 * Builds the widgets of the audio connections page in one nested expression and then finishes them
 * with plain setter calls. The small helpers create the parts that repeat: the bus buttons, the
 * two-column port tables and the layout combos. Each helper receives the form's member pointer by
 * reference, so later code can reach the widget through the member. The setter calls have to come
 * after the expression, since they dereference those members and look up tabs by page. No signals
 * are connected here, and the combos, bus lists and port tables start without entries.
 */
#include "audio_io/connections/dialogs/audio_connections_dialog_form.h"

#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/icons/named_icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

using namespace Form;

// A free function has no tr() context of its own, so the tip and the help arrive already
// translated. The object name and the icon name are plain literals that stay the same in every
// language. The returned item can still be chained or placed straight into a Row.
TItem BusButton(QToolButton*& member, const char* name, const char* icon, const QString& tip, const QString& help)
{
    // The icon text, such as "plus 16", is passed on whole as one name, and it must stay within
    // Latin-1 for this conversion.
    return Make(member, name).Icon(QString::fromLatin1(icon)).ToolTip(tip).WhatsThis(help);
}

// Creates the table directly, because the column count goes to the constructor and the header
// needs a call that the item chain does not make here. The member is assigned before the function
// returns, and the returned item wraps the same widget, so callers can go on to set size limits.
// For example, the effect tables add a maximum of 300 by 100, while the playback and recording
// tables set just a minimum.
TItem PortTable(QTableWidget*& member, const char* name)
{
    // Starts with two columns and no rows, so the table shows no ports until it is filled. It has
    // no parent at this point; it joins the form through the returned item.
    member = new QTableWidget(0, 2);
    // Turning selection off stops rows from being highlighted, but Qt still reports clicks on
    // enabled cells, so a cell can act like a button.
    member->setSelectionMode(QAbstractItemView::NoSelection);
    member->setSelectionBehavior(QAbstractItemView::SelectRows);
    member->setWordWrap(false);
    // The user cannot type into a cell, so its text changes through code alone.
    member->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The second column takes the width that the first one leaves free, so resizing the table or
    // the first column leaves no empty strip on the right.
    member->horizontalHeader()->setStretchLastSection(true);
    // The object name is set here because this widget does not go through Make, which takes the
    // name for the other helpers.
    return TItem(member).Named(name);
}

} // namespace

// Fills in the member pointers, so it has to run before any code that uses them. The order inside
// matters too: shared texts and lambdas first, then the widget tree, then the setters that need
// finished widgets, and last the captions that copy help from their controls.
void Ui::AudioConnectionsDialog::setupUi(QWidget* form)
{
    using namespace Form;
    // The source text is the key for finding its translation, so even a small change of wording
    // loses the existing translations. The $APP_NAME$ token is part of that key and is not
    // replaced in this function.
    const QString moveUpHelp = tr("Moves the selected bus up in the bus list. This also modifies the bus order in the "
                                  "$APP_NAME$ menus.");
    const QString moveDownHelp = tr("Moves the selected bus down in the bus list. This also modifies the bus order in "
                                    "the $APP_NAME$ menus.");
    const QString removeHelp = tr("Removes the selected bus from the bus list.");
    // This text and the next serve both the playback and the recording combos, so they must stay
    // true for both directions.
    const QString modelHelp = tr("List of the channel layout categories.");
    const QString layoutHelp = tr("The way the audio channels are arranged.");
    // Makes the same header row for the playback, recording and external-effect bus lists. Inside
    // the lambda the pointers are called add, remove and so on, so the real member names must be
    // passed as strings, and each string has to be kept equal to its member by hand. The help for
    // adding is the one text that varies; the other texts are captured by reference from the
    // constants above.
    const auto busButtons = [&](QToolButton*& add, const char* addName, const QString& addHelp, QToolButton*& remove,
                                const char* removeName, QLabel*& label, const char* labelName, QToolButton*& up,
                                const char* upName, QToolButton*& down, const char* downName) {
        // The growing label sits in the middle, which keeps add and remove at one end of the row
        // and the two move buttons at the other.
        return Row{
            BusButton(add, addName, "plus 16", tr("Add Bus"), addHelp),
            BusButton(remove, removeName, "minus 16", tr("Remove Selected Bus"), removeHelp),
            Make(label, labelName).Text(tr("Buses")).TextAlign(Qt::AlignCenter).Grow(),
            BusButton(up, upName, "arrow_act_up 16", tr("Move Bus Up"), moveUpHelp),
            BusButton(down, downName, "arrow_act_down 16", tr("Move Bus Down"), moveDownHelp),
        };
    };
    // Serves the category, channel configuration and layout combos. The visible count differs by
    // use: 20 rows for the first two kinds and 80 for layouts. It limits how many rows the popup
    // shows without scrolling, not how many entries the combo may hold.
    const auto combo = [](QComboBox*& member, const char* name, int visible, const QString& help) {
        // The property is named by a string, so the compiler does not catch a misspelling.
        return Make(member, name).Set("maxVisibleItems", visible).MinSize(250).WhatsThis(help);
    };

    // The pages are listed as Playback, Recording, External Effects and Options, so counting from
    // 0 Options is tab 3. Reordering them would shift tab numbers such as the one RequestStartTab
    // takes. In the options grid, At gives row and column: the fade-in check box starts at column
    // 0 and spans 2, covering columns 0 and 1, so the caption beside it must start at column 2.
    // The debug labels are created hidden and take no room in the layout; their text is
    // deliberately outside tr().
    Build(
        form,
        {.name = "AudioConnectionsDialog", .title = tr("Audio Connections"), .size = {762, 631}, .sizeGrip = true},
        Column{
            Row{
                CONTROL(m_3008).Text(tr("Audio Device")).TextAlign(Qt::AlignRight | Qt::AlignVCenter),
                CONTROL(m_deviceCombo)
                    .Set("maxVisibleItems", 20)
                    .WhatsThis(tr("Select the audio device used for audio streaming."))
                    .Grow(),
                CONTROL(m_portNames)
                    .Text(tr("Port Names..."))
                    .WhatsThis(tr("Opens a dialog where you can specify custom names for the audio ports of your "
                                  "audio device.")),
                CONTROL(m_controlPanel)
                    .Text(tr("Control Panel..."))
                    .WhatsThis(tr("Click here to open the BRIX control panel provided by the device manufacturer.")),
                CONTROL(m_refresh)
                    .Text(tr("Refresh"))
                    .Icon(QStringLiteral("refresh 16"))
                    .WhatsThis(tr("This button causes audio devices to be evaluated again. This function is "
                                  "sometimes necessary to reflect in $APP_NAME$ some device changes.")),
                CONTROL(m_presetBox).Set("CanRestoreFactorySettings", false).MaxWidth(400),
            },
            CONTROL(m_tabs).Grow().Pages({
                CONTROL(m_tabPlayback)
                    .Text(tr("Playback"))
                    .Holds(Row{
                        CONTROL(m_playbackBusGroup)
                            .Holds(Column{
                                busButtons(m_addOutputBus, "m_addOutputBus", tr("Add a new bus"), m_removeOutputBus,
                                           "m_removeOutputBus", label_2, "label_2", m_upOutputBus, "m_upOutputBus",
                                           m_downOutputBus, "m_downOutputBus"),
                                CONTROL(m_outputBusList).Grow(),
                            }),
                        CONTROL(m_groupPlaybackChannels)
                            .MinSize(400)
                            .Grow()
                            .Holds(Column{
                                Fields{
                                    {CONTROL(m_labelCategory).Text(tr("Bus Category")),
                                     combo(
                                         m_playbackBusCategory, "m_playbackBusCategory", 20,
                                         tr("Allows you to assign a category to the selected bus. Depending on the "
                                            "category, you can select the buses in different areas of $APP_NAME$. For "
                                            "example, in the Routing menu of the reference track or in the Playback "
                                            "Processing pane in the Master Section."))},
                                    {CONTROL(m_labPlaybackModel).Text(tr("Channel Configuration")),
                                     combo(m_playbackMediaModelComboBox, "m_playbackMediaModelComboBox", 20,
                                           modelHelp)},
                                    {CONTROL(m_labPlaybackChannelLayout).Text(tr("Layout")),
                                     combo(m_playbackChannelLayoutComboBox, "m_playbackChannelLayoutComboBox", 80,
                                           layoutHelp)},
                                },
                                PortTable(m_playbackPortMapTableWidget, "m_playbackPortMapTableWidget")
                                    .MinSize(250, 50),
                                CONTROL(m_debugPlayback).Text(QStringLiteral("debug")).Hidden(),
                                Stretch(),
                            }),
                    }),
                CONTROL(m_tabRecord)
                    .Text(tr("Recording"))
                    .Holds(Row{
                        CONTROL(m_recordBusGroup)
                            .Holds(Column{
                                busButtons(m_addInputBus, "m_addInputBus", tr("Adds a new bus to the bus list."),
                                           m_removeInputBus, "m_removeInputBus", label_3, "label_3", m_upInputBus,
                                           "m_upInputBus", m_downInputBus, "m_downInputBus"),
                                CONTROL(m_inputBusList).Grow(),
                            }),
                        CONTROL(m_groupRecordChannels)
                            .MinSize(400)
                            .Grow()
                            .Holds(Column{
                                Fields{
                                    {CONTROL(m_labRecordModel).Text(tr("Channel Configuration")),
                                     combo(m_recordMediaModelComboBox, "m_recordMediaModelComboBox", 20, modelHelp)},
                                    {CONTROL(m_labRecordChannelLayout).Text(tr("Layout")),
                                     combo(m_recordChannelLayoutComboBox, "m_recordChannelLayoutComboBox", 80,
                                           layoutHelp)},
                                },
                                PortTable(m_recordPortMapTableWidget, "m_recordPortMapTableWidget").MinSize(250, 50),
                                CONTROL(m_debugRecord).Text(QStringLiteral("debug")).Hidden(),
                                Stretch(),
                            }),
                    }),
                CONTROL(m_tabExternalFx)
                    .Text(tr("External Effects"))
                    .Holds(Row{
                        CONTROL(widget2).Holds(Column{
                            busButtons(m_addExternalFxBus, "m_addExternalFxBus", tr("Add a new bus"),
                                       m_removeExternalFxBus, "m_removeExternalFxBus", label_4, "label_4", m_upFxBus,
                                       "m_upFxBus", m_downFxBus, "m_downFxBus"),
                            CONTROL(m_fxBusList).Grow(),
                        }),
                        CONTROL(widget1).Grow().Holds(Column{
                            CONTROL(m_labelSendPorts).Text(QStringLiteral("<b>%1</b>").arg(tr("Send Ports"))),
                            PortTable(m_fxSendPortMapTableWidget, "m_fxSendPortMapTableWidget")
                                .MinSize(250)
                                .MaxWidth(300)
                                .MaxHeight(100),
                            CONTROL(m_labelReturnPorts).Text(QStringLiteral("<b>%1</b>").arg(tr("Return Ports"))),
                            PortTable(m_fxReturnPortMapTableWidget, "m_fxReturnPortMapTableWidget")
                                .MinSize(250)
                                .MaxWidth(300)
                                .MaxHeight(100),
                            CONTROL(m_debugFx).Text(QStringLiteral("debug")).Hidden(),
                            Stretch(),
                        }),
                    }),
                CONTROL(m_tabOptions)
                    .Text(tr("Options"))
                    .Holds(Column{
                        Grid{
                            {CONTROL(label_5).Text(tr("Preferred Sample Rate")).At(0, 0),
                             CONTROL(m_sampleRate).At(0, 1),
                             CONTROL(label_6).Text(tr("Sample Rate Change Timeout")).At(0, 2),
                             CONTROL(m_sampleRateChangeTimeout)
                                 .Set("minMilliseconds", 200)
                                 .Set("maxMilliseconds", 10000)
                                 .Set("defMilliseconds", 1000)
                                 .Set("Format", 1)
                                 .At(0, 3)},
                            {CONTROL(m_playbackFadeInCheckBox, tr("Perform Short Fade In When Starting Playback"))
                                 .At(1, 0)
                                 .Span(2),
                             CONTROL(label).Text(tr("BRIX-Guard")).At(1, 2), CONTROL(m_brixGuardCombo).At(1, 3)},
                            {CONTROL(m_playbackFadeOutCheckBox, tr("Perform Short Fade Out When Stopping Playback"))
                                 .At(2, 0)
                                 .Span(2)},
                        },
                        CONTROL(m_latencyBox)
                            .Holds(Row{
                                CONTROL(m_adjustRecordLatency, tr("Record Latency Adjustment")).Checked(),
                                CONTROL(m_recordLatency).Set("max", 99000).Set("suffix", tr("samples")),
                                Stretch(),
                            }),
                        CONTROL(m_releaseDriver)
                            .Text(tr("Release Driver"))
                            .Checked(false)
                            .Holds(Column{
                                CONTROL(m_releaseDriverWhenAppNotActive).Text(tr("When $APP_NAME$ is in Background")),
                                CONTROL(m_releaseDriverWhenCorvino).Text(tr("When Corvex/Palino is in Foreground")),
                            }),
                        Stretch(),
                    }),
            }),
            CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
        });
    // Pairs each page with its icon by pointer rather than by position, so reordering the tabs
    // does not mix up the icons. A new page needs an entry here to get one.
    const std::pair<QWidget*, const char*> tabIcons[] = {{m_tabPlayback, "speaker 16"},
                                                         {m_tabRecord, "microphone 16"},
                                                         {m_tabExternalFx, "plugin 16"},
                                                         {m_tabOptions, "settings 16"}};
    // indexOf finds a page only once it has been inserted into the tab widget, so this loop must
    // follow Build.
    for (const auto& [page, icon] : tabIcons)
        m_tabs->setTabIcon(m_tabs->indexOf(page), GetNamedIcon(QString::fromLatin1(icon)));
    // Without this call the first page added would be the current one. Code that wants the form to
    // start on another tab has to select it after setupUi.
    m_tabs->setCurrentWidget(m_tabOptions);
    // A tool button with an icon shows the icon alone by default, which would hide the Refresh
    // text.
    m_refresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Flat drawing removes most of the group's frame, while its title and contents stay visible.
    m_releaseDriver->setFlat(true);
    // The left column has the same 250 pixels on all three bus pages, so the divide stays put when
    // tabs change and extra width goes to the growing pane on the right. With the 400 minimum of
    // the channel group, playback needs 650 of the initial 762 pixels, leaving 112 for margins,
    // spacing and growth.
    m_playbackBusGroup->setFixedWidth(250);
    m_recordBusGroup->setFixedWidth(250);
    widget2->setFixedWidth(250);

    // The longer help texts are set here rather than in the tree, and they must be in place before
    // the captions copy them at the end of the function.
    m_sampleRate->setWhatsThis(tr("Specify the value that $APP_NAME$ uses as \"Preferred Sample Rate\" in the "
                                  "Resampling pane of the Master Section."));
    // The field accepts 200 to 10000 milliseconds and defaults to 1000, so the advice of 3
    // seconds, or 3000, fits the range; keep the two in step. The blank lines between paragraphs
    // depend on the text being plain: markup would make Qt treat it as rich text, where line
    // breaks collapse into spaces.
    m_sampleRateChangeTimeout->setWhatsThis(tr(
        "After $APP_NAME$ requests the audio device to operate at a new sample rate, the driver sends $APP_NAME$ a "
        "feedback when the task has been completed.\n\nMost drivers do not require you to specify a sample rate "
        "change timeout. However, some drivers send delayed feedback or no feedback. For these cases, you can specify "
        "a timeout.\n\nAfter the time you specify here, $APP_NAME$ assumes the sample rate was accepted and attempts "
        "to start playback or recording. However, if $APP_NAME$ receives feedback from the driver, the timeout "
        "expires.\n\nIf you experience sample rate change issues, increase the timeout to 3 or more seconds. The "
        "ideal time is the shortest time that works.\n\nThe bottom right of the Master Section displays a progress "
        "bar while waiting for the driver feedback."));
    // By this text the fade lasts 10 milliseconds or one device block, whichever is shorter. At 48
    // kHz a block of 256 samples is about 5.3 milliseconds and sets the fade length, while a block
    // of 1024 is about 21.3, so the fade stays at 10.
    m_playbackFadeInCheckBox->setWhatsThis(tr(
        "If this option is activated, a short fade in is performed when you start playback. This avoids clicks caused "
        "by waveforms that do not start on a zero-crossing point.\n\nThe fade is linear and either 10 milliseconds "
        "long or corresponds to the audio device block size if the block size is below 10 milliseconds."));
    m_brixGuardCombo->setWhatsThis(tr("The higher the value, the higher the processing stability and audio "
                                      "processing performance.\nHowever, higher levels also lead to an increased "
                                      "latency and memory usage."));
    // The closing sentence gives the same fade length as the fade-in help but is translated
    // separately, so a change to one has to be made in both.
    m_playbackFadeOutCheckBox->setWhatsThis(tr(
        "If this option is activated, a short fade out is performed when you stop playback. This avoids clicks caused "
        "by waveforms that do not end on a zero-crossing point. This also discards any audio signal that is caused by "
        "latency and any tail that is caused by reverb plug-ins.\n\nThe fade is linear and either 10 milliseconds "
        "long or corresponds to the audio device block size if the block size is below 10 milliseconds."));
    // The value counts samples, not time, so the same delay needs another number at another rate:
    // 480 samples are 10 milliseconds at 48 kHz but 5 at 96 kHz. The field's maximum of 99000 is
    // about 2.06 seconds at 48 kHz.
    m_recordLatency->setWhatsThis(tr("When you record audio that is relative to the montage timeline and if your "
                                     "recording device chain has some latency, you can specify an empirical value "
                                     "here. The first recorded samples will be discarded to align the recorded audio "
                                     "to the timeline.\n"));
    // The "two possible contexts" are the two check boxes inside this group, so adding or removing
    // one means rewording this text.
    m_releaseDriver->setWhatsThis(
        tr("If this option is activated, $APP_NAME$ will release the BRIX driver in two possible contexts."));
    // This is the narrower choice: by its text, moving to a file manager leaves playback running,
    // whereas the background option below interrupts it.
    m_releaseDriverWhenCorvino->setWhatsThis(
        tr("This allows Corvex to use the same audio device, if these applications are active. Playback is not "
           "interrupted when switching to other applications such as File Explorer."));
    m_releaseDriverWhenAppNotActive->setWhatsThis(
        tr("This allows any other application to use the same audio device. But this also interrupts playback if you "
           "switch to any non-audio application, such as File Explorer."));
    // The captions of the preferred sample rate, the timeout and the guard level get the same help
    // as their controls, so asking on either gives the same answer. Each call copies the text as
    // it is now: run before the setters above, it would copy an empty string, and later changes to
    // a control's help do not reach its caption.
    label_5->setWhatsThis(m_sampleRate->whatsThis());
    label_6->setWhatsThis(m_sampleRateChangeTimeout->whatsThis());
    label->setWhatsThis(m_brixGuardCombo->whatsThis());
}

/*
 * Shows one wave in two controls, an overview above a main view, with a status bar that reports
 * positions, selection, zoom and format. The constructor builds the widgets, restores a memento
 * and connects the signals of the wave and the scenes to small slots that rewrite one text each.
 * The main scene leads: its range is framed in the overview, and its zoom and time format feed the
 * indicators. The mouse tool is held here and copied into the host state of both scenes.
 * CreateMemento gathers what the constructor restores, and CreateWaveView joins the two.
 */
#include "wave/editor/wave_view.h"

#include "audio/values/audio_texts.h"
#include "audio/values/wave_preferences.h"
#include "base/texts/frequency_texts.h"
#include "base/texts/time_texts.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/frames/splitter.h"
#include "qtx/controls/zoom/zoom_factor.h"
#include "qtx/docking/dock_space.h"
#include "qtx/docking/file_tab_group.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/html/html_text.h"
#include "wave/document/wave.h"
#include "wave/document/wave_memento.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_view_memento.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>
#include <utility>

using namespace TimeFlags;

// The order matters: the controls need the splitter, the connections need the scenes of controls
// that are set up, and synchronising needs both views in place. The memento is optional, and each
// of its parts is checked before use.
TWaveView::TWaveView(QWidget* parent, TWave* wave, const TWaveViewMemento* memento)
    : TAudioObjectWidget(parent, wave, wave), m_wave(wave)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WaveView"));
    resize(823, 620);
    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("m_gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new TSplitter(Qt::Vertical, this);
    splitter->handleKind = 1;
    m_waveControls = splitter;
    m_waveControls->setObjectName(QStringLiteral("m_waveControls"));
    m_overviewWaveControl = new TWaveControl(m_waveControls);
    m_overviewWaveControl->setObjectName(QStringLiteral("m_overviewWaveControl"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setVerticalStretch(50);
    m_overviewWaveControl->setSizePolicy(policy);
    m_waveControls->addWidget(m_overviewWaveControl);
    m_mainWaveControl = new TWaveControl(m_waveControls);
    m_mainWaveControl->setObjectName(QStringLiteral("m_mainWaveControl"));
    policy.setVerticalStretch(100);
    m_mainWaveControl->setSizePolicy(policy);
    m_waveControls->addWidget(m_mainWaveControl);
    m_statusBarLayout = new QHBoxLayout;
    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    m_statusBarLayout->addWidget(m_statusBar);
    m_statusBar->setProperty("_cm_StopLayoutPropagation", true);
    m_gridLayout->addWidget(m_waveControls, 0, 0, 1, 1);
    m_gridLayout->addLayout(m_statusBarLayout, 1, 0, 1, 1);
    setAttribute(Qt::WA_DeleteOnClose);

    connect(m_waveControls, &QSplitter::splitterMoved, this, &TWaveView::_UserResizedSplitter);
    // Only the overview may be collapsed; the main view at index 1 stays visible however far the
    // handle is dragged.
    m_waveControls->setCollapsible(1, false);
    m_waveControls->setStretchFactor(0, 25);
    m_waveControls->setStretchFactor(1, 100);
    if (StartsWithOverviewCollapsed())
        m_waveControls->setSizes({0, 1});

    // Comes after the default, so stored heights win over the preferences. An overview height of 0
    // is valid and means collapsed, whereas a main height of 0 marks sizes that cannot be used.
    if (memento && memento->mainHeight > 0 && memento->overviewHeight >= 0)
        m_waveControls->setSizes({memento->overviewHeight, memento->mainHeight});
    // Each scene gets its own part of the memento, or null to start with its defaults.
    m_mainWaveControl->Setup(this, wave, 0, memento ? &memento->mainScene : nullptr);
    m_overviewWaveControl->Setup(this, wave, 1, memento ? &memento->overviewScene : nullptr);
    m_defaultFocusWidget = m_mainWaveControl->Scene();

    // Both types are sent whichever scene changed, so a receiver does not have to ask for the
    // other one.
    const auto displayTypes = [this] {
        emit signalDisplayTypeChange(int(m_mainWaveControl->Scene()->GetDisplayType()),
                                     int(m_overviewWaveControl->Scene()->GetDisplayType()));
    };
    connect(m_mainWaveControl->Scene(), &TWaveScene::signalNewDisplayType, this, displayTypes);
    connect(m_overviewWaveControl->Scene(), &TWaveScene::signalNewDisplayType, this, displayTypes);
    connect(m_mainWaveControl->Scene(), &TWaveScene::signalSceneZoomingX, this, &TWaveView::_UpdatedMainControlXZoom);
    // The overview frames the main view's range, and the range tool drags that frame.
    const auto frameMainRange = [this] {
        const TWaveScene* main = m_mainWaveControl->Scene();
        // Works on a copy of the state, so that the tool and the vertical zoom kept in it survive.
        TWaveSceneHostState state = m_overviewWaveControl->Scene()->HostState();
        state.otherFirst = main->FirstVisible();
        state.otherLast = main->LastVisible();
        m_overviewWaveControl->Scene()->SetHostState(state);
    };
    connect(m_mainWaveControl->Scene(), &TWaveScene::signalNewVisibleRange, this, frameMainRange);
    // The range may have been set during Setup, before the connection existed, so the frame is
    // drawn once by hand.
    frameMainRange();
    // TODO(wave): the wave style choice, the tools and the spectrum level slider of the window.
    BuildStatusBar();
    // Queued, so the message appears when control is back in the event loop and not in the middle
    // of the operation.
    connect(wave, &TWave::signalOperationDone, this, &TWaveView::_OperationDone, Qt::QueuedConnection);
    // SwitchSync copies the main view's range to the overview at once, so it has to wait until
    // both controls are set up.
    if (memento && memento->viewsSynced)
        SwitchSync(true);
    // Without the flag the member keeps its default; an unset configuration in the memento must
    // not replace it.
    if (memento && memento->hasSpectrumConfig)
        m_spectrumConfig = memento->spectrumConfig;
    if (memento && memento->hasLoudnessConfig)
        m_loudnessConfig = memento->loudnessConfig;
}

std::unique_ptr<TAbstractViewMemento> TWaveView::CreateMemento()
{
    auto memento = std::make_unique<TWaveViewMemento>();
    // Heights that the user chose by dragging win over the current ones, which also change with
    // the window. The list stays empty until the handle is first moved.
    const QList<int> sizes = m_userSplitterSizes.isEmpty() ? m_waveControls->sizes() : m_userSplitterSizes;
    if (sizes.size() >= 2) {
        memento->overviewHeight = sizes[0];
        memento->mainHeight = sizes[1];
    }
    memento->viewsSynced = m_viewsSynced;
    memento->mainScene = m_mainWaveControl->Scene()->GetMemento();
    memento->overviewScene = m_overviewWaveControl->Scene()->GetMemento();
    memento->spectrumConfig = m_spectrumConfig;
    memento->loudnessConfig = m_loudnessConfig;
    // Both flags are set because the configurations were just copied; the constructor ignores a
    // configuration whose flag is off.
    memento->hasSpectrumConfig = memento->hasLoudnessConfig = true;
    return memento;
}

TWaveView::~TWaveView()
{
    // TODO(integration): tell the companion application that a file it handed over for editing is no longer edited.
}

// Gives the first state of the splitter; the constructor lets stored heights override it. The
// tests run from general to special: the preference, the number of channels, then the docking
// layout. With a threshold of 2, a wave of 3 channels starts collapsed and a stereo wave goes on
// to the next test.
bool TWaveView::StartsWithOverviewCollapsed() const
{
    if (!gWavePreferences.openWaveWithOverView)
        return true;
    if (m_wave && m_wave->GetChannelCount() > gWavePreferences.waveChannelThresholdToOpenOverview)
        return true;
    // Applies only to a view placed directly in a file tab group. The nearest dock space above it
    // decides: with two or more tab groups the overview starts collapsed.
    if (!gWavePreferences.openWaveWithOverViewInExtraTabGroup && qobject_cast<TFileTabGroup*>(parentWidget()))
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* space = qobject_cast<TDockSpace*>(up))
                return space->TabGroups().size() >= 2;
    return false;
}

// The link is set or cleared on both sides together, so neither control follows a partner that
// does not follow back.
void TWaveView::SwitchSync(bool on)
{
    m_viewsSynced = on;
    m_overviewWaveControl->SetSyncPartner(on ? m_mainWaveControl : nullptr);
    m_mainWaveControl->SetSyncPartner(on ? m_overviewWaveControl : nullptr);
    if (on) {
        const TWaveScene* scene = m_mainWaveControl->Scene();
        // Brings the views into line at once instead of waiting for the next scroll. The overview
        // takes over range and zoom, and the main view stays as it is.
        m_overviewWaveControl->FollowPartnerView(scene->FirstVisible(), scene->LastVisible(), scene->Zoom());
    }
}

namespace {

QString TwoClicks(const QString& left, const QString& right)
{
    return TWaveView::tr("<br><br><b>Left click:</b> %1.<br><br><b>Right click:</b> %2").arg(left, right);
}

QString OneClick(const QString& left)
{
    return TWaveView::tr("<br><br><b>Left click:</b> %1").arg(left);
}

} // namespace

// Creates the button without a text. BuildStatusBar runs the matching update slot right after
// connecting it, and that slot fills the text in.
QToolButton* TWaveView::MakeIndicator(const char* name, const char* icon, const QString& toolTip,
                                      const QString& whatsThis)
{
    // TODO(qtx): the status-bar label that tells left from right clicks; the indicators only show their texts.
    auto* indicator = new QToolButton(m_statusBar);
    indicator->setObjectName(QLatin1String(name));
    indicator->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    indicator->setAutoRaise(true);
    indicator->setAttribute(Qt::WA_Hover);
    indicator->setIcon(GetNamedIcon(QLatin1String(icon)));
    indicator->setIconSize(QSize(12, 12));
    indicator->setToolTip(toolTip);
    indicator->setWhatsThis(ToRichTextHtml(whatsThis));
    return indicator;
}

// Needs m_wave and both scenes. Each indicator is made, connected to the signals its text depends
// on, and then updated once by a direct call, because no signal comes for the values that hold
// already.
void TWaveView::BuildStatusBar()
{
    m_statusBar->setFixedHeight(23);
    m_mouseInfoLabel = new QLabel(m_statusBar);
    m_mouseInfoLabel->setObjectName(QStringLiteral("m_mouseInfoLabel"));
    m_mouseInfoLabel->setText(QStringLiteral(" "));
    // Both scenes report to the same label, so it shows the position in whichever view the mouse
    // is over.
    connect(m_mainWaveControl->Scene(), &TWaveScene::signalMouseFramePosition, this,
            &TWaveView::_ChangedMouseFramePosition);
    connect(m_overviewWaveControl->Scene(), &TWaveScene::signalMouseFramePosition, this,
            &TWaveView::_ChangedMouseFramePosition);

    m_cursorIndicator = MakeIndicator("m_cursorIndicator", "edit_cursor 12", tr("Audio Information at Edit Cursor"),
                                      tr("Displays audio information where the mouse cursor hovers.") +
                                          TwoClicks(GetActionDescription("ActMoveCursorCustom", false),
                                                    GetActionDescription("ActScrollToCursor", false)));
    // A right click acts on the press, as the context-menu request comes.
    m_cursorIndicator->setContextMenuPolicy(Qt::CustomContextMenu);
    // The main control is the context of the connection, so the lambda is dropped when that
    // control is destroyed.
    connect(m_cursorIndicator, &QWidget::customContextMenuRequested, m_mainWaveControl,
            [this] { m_mainWaveControl->_ActScrollToCursor(nullptr); });
    // TODO(wave): a left click opens the dialog that places the cursor, and on the selection indicator the one that
    // edits the selection; a left click on the zoom indicator opens the zoom menu and a right click the zoom dialog.
    connect(m_wave.get(), &TAudioObject::signalNewCursorPosition, this, &TWaveView::_UpdatedCursorPosition);
    // The position is stored in frames. The same frame stands for another time at a new sample
    // rate, so the text must follow the rate too.
    connect(m_wave.get(), &TAudioObject::signalUpdatedSampleRate, this, &TWaveView::_UpdatedCursorPosition);
    _UpdatedCursorPosition();

    m_selectionIndicator =
        MakeIndicator("m_selectionIndicator", "horizontal_ruler 12", tr("Audio Selection Indicator"),
                      tr("Displays the total audio length, or the length of a range, if selected.") +
                          TwoClicks(GetActionDescription("ActEditWaveSelection", false), tr("Zoom to the range")));
    m_selectionIndicator->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_selectionIndicator, &QWidget::customContextMenuRequested, m_mainWaveControl,
            [this] { m_mainWaveControl->_ZoomOutSelectionOrAll(nullptr); });
    connect(m_wave.get(), &TAudioObject::signalUpdatedSelectedRange, this, &TWaveView::_UpdatedSelectionRange);
    // The length of the wave matters as well, since it is what the indicator shows while nothing
    // is selected.
    connect(m_wave.get(), &TAudioObject::signalNewSize, this, &TWaveView::_UpdatedSelectionRange);
    connect(m_wave.get(), &TAudioObject::signalUpdatedSampleRate, this, &TWaveView::_UpdatedSelectionRange);
    connect(this, &TAudioObjectWidget::signalNewTimeFormat, this, &TWaveView::_UpdatedSelectionRange);
    _UpdatedSelectionRange();

    m_zoomIndicator = MakeIndicator(
        "m_zoomIndicator", "zoom 12", tr("Zoom Indicator"),
        tr("Displays the zoom factor (pixels: samples)") +
            TwoClicks(GetActionDescription("ActZoomCustom", false), tr("Menu with various zooming functions.")));
    connect(m_mainWaveControl->Scene(), &TWaveScene::signalSceneZoomingX, this, &TWaveView::_UpdatedSceneZoomingX);
    _UpdatedSceneZoomingX();

    m_musicKeyIndicator =
        MakeIndicator("m_musicKeyIndicator", "sample_attributes 12", tr("Sampler Key Indicator"),
                      tr("Displays the file's musical key.") + OneClick(tr("Activate the sample attribute window.")));
    connect(m_wave.get(), &TWave::signalUpdatedMusicKey, this, &TWaveView::_UpdatedMusicKey);
    _UpdatedMusicKey();

    m_audioPropertiesIndicator = MakeIndicator("m_audioPropertiesIndicator", "info 12", tr("Audio File Properties"),
                                               tr("Displays the audio properties (according to the file header).") +
                                                   OneClick(GetActionDescription("ActEditWaveSamplePattern", false)));
    connect(m_wave.get(), &TAudioObject::signalChannelLayoutChange, this, &TWaveView::_UpdatedAudioProperties);
    connect(m_wave.get(), &TAudioObject::signalUpdatedBitFormat, this, &TWaveView::_UpdatedAudioProperties);
    connect(m_wave.get(), &TAudioObject::signalUpdatedSampleRate, this, &TWaveView::_UpdatedAudioProperties);
    _UpdatedAudioProperties();

    // TODO(processing): the master-section routing and presets buttons, once the master section exists.
    auto* group = new QWidget(m_statusBar);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This list sets the order on screen, not the order of creation: the key indicator comes
    // before the zoom.
    for (QToolButton* indicator :
         {m_cursorIndicator, m_selectionIndicator, m_musicKeyIndicator, m_zoomIndicator, m_audioPropertiesIndicator})
        layout->addWidget(indicator);
    // Permanent widgets stay visible while a temporary message is shown, so the messages of
    // _OperationDone do not cover the indicators.
    m_statusBar->addPermanentWidget(m_mouseInfoLabel, 0);
    m_statusBar->addPermanentWidget(group, 0);
}

// The ruler of the main scene sets the format for the texts of the status bar. Without a main
// control or scene, clock time with milliseconds serves.
TTimeFlags TWaveView::TimeFormat() const
{
    if (const TWaveScene* scene = m_mainWaveControl ? m_mainWaveControl->Scene() : nullptr)
        return TTimeFlags(scene->TimeRulerFormat().formatFlags);
    return kClockToMilliseconds;
}

namespace {

TTimeContext ContextOf(const TWave& wave)
{
    TTimeContext context;
    // At least 1, because the rate is used as a divisor, for instance in _UpdatedSelectionRange.
    context.sampleRate = std::max(1, wave.GetSamplePattern().sampleRate);
    return context;
}

} // namespace

// Shows the position and, in brackets, the distance to the edit cursor. With the mouse at frame
// 1000 and the cursor at 1500 the distance is formatted from 500 and gets a minus sign in front. A
// negative frame means no position and leaves the label blank.
void TWaveView::_ChangedMouseFramePosition(TWaveScene*, frame_t iFrame, int)
{
    QString text = QStringLiteral(" ");
    if (iFrame >= 0 && m_wave) {
        const TTimeContext context = ContextOf(*m_wave);
        const QString position = TimeToQString(TimeFormat(), context, 0, double(iFrame));
        // The formatter gets the absolute distance; the sign is added separately below.
        const QString distance =
            TimeToQString(TimeFormat(), context, 0, double(std::abs(iFrame - m_wave->GetCursorPosition())));
        text = QStringLiteral("%1 [%2%3]")
                   .arg(position, iFrame < m_wave->GetCursorPosition() ? QStringLiteral("-") : QString(), distance);
    }
    m_mouseInfoLabel->setText(text);
}

void TWaveView::_UpdatedCursorPosition()
{
    const TTimeFlags flags = TimeFormat();
    m_cursorIndicator->setText(
        TimeToQString(flags, ContextOf(*m_wave), flags & kSamples ? 256 : 0, double(m_wave->GetCursorPosition())));
}

void TWaveView::_UpdatedSelectionRange()
{
    const TFrameRange& range = m_wave->GetSelectedRange();
    int64_t value = 0;
    // Both ends belong to the range, so start equal to end is a selection of one frame and only
    // start beyond end means none.
    const bool none = range.start > range.end;
    m_selectionIndicator->setIcon(
        GetNamedIcon(none ? QStringLiteral("horizontal_ruler 12") : QStringLiteral("wave_selection 12")));
    if (none) {
        value = m_wave->GetLength();
    } else {
        // Counts both ends: 100 to 199 gives 100 frames. A range with a negative start shows as
        // length 0.
        value = range.start < 0 ? 0 : range.end - range.start + 1;
    }
    TTimeFlags flags = TimeFormat();
    // Needs both bits of the mask. The format is then replaced as a whole except for the top bit:
    // 0x80400009 becomes 0x80800008. The tests below see the replaced flags.
    if ((flags & 0x400008) == 0x400008)
        flags = (flags & 0x80000000u) | 0x800008;
    const TTimeContext context = ContextOf(*m_wave);
    TNumberFormat extra = 0;
    // Samples are tested first, so a sample format is kept however short the range is. A clock
    // format gives way to a fixed one below a second: 22050 frames at 44100 Hz are 0.5 s and take
    // it, 44100 frames do not.
    if (flags & kSamples)
        extra = 256;
    else if ((flags & kClock) && double(value) / context.sampleRate < 1.0)
        flags = 0x7C1;
    m_selectionIndicator->setText(TimeToQString(flags, context, extra, double(value)));
}

void TWaveView::_UpdatedAudioProperties()
{
    const TSamplePattern& pattern = m_wave->GetSamplePattern();
    // TODO(audio): the bit rate of compressed files, once the audio file reports it.
    m_audioPropertiesIndicator->setText(GetSampleFormatDescription(pattern, false) + QLatin1Char(' ') +
                                        FrequencyToQString(pattern.sampleRate));
}

// Copies the fields of the scene's zoom into the type that the shared text function takes.
QString TWaveView::ZoomFactorText(const TWaveZoom& zoom)
{
    TZoomFactor factor;
    factor.factor = zoom.samplesPerPixel;
    factor.samplesPerPixel = zoom.wholeSamplesPerPixel;
    factor.pixelsPerSample = zoom.pixelsPerSample;
    factor.scale = zoom.devicePixelRatio;
    // The leading colons are needed: inside the class the plain name finds this method, which
    // hides the global function and does not take a TZoomFactor.
    return ::ZoomFactorText(factor);
}

void TWaveView::_UpdatedSceneZoomingX()
{
    m_zoomIndicator->setText(ZoomFactorText(m_mainWaveControl->Scene()->Zoom()));
}

void TWaveView::_UpdatedMusicKey()
{
    m_musicKeyIndicator->setText(m_wave->GetMusicKeyFrequencyText());
}

void TWaveView::_OperationDone(const QString& mess, int recommendedReadTimeAsMs, int)
{
    // The time is in milliseconds; with 0 the message stays until another one replaces it or it is
    // cleared.
    m_statusBar->showMessage(mess, recommendedReadTimeAsMs);
}

// Keeps the limit that _ActWaveToolPen checks when the pen is chosen. Zooming out from 8 to 9
// samples per pixel goes back to the range tool, while exactly 8 keeps the pen.
void TWaveView::_UpdatedMainControlXZoom()
{
    // The pen is only kept while the main view shows 8 samples per pixel or fewer.
    if (CurrentTool() == int(EWaveTool::Pen) && m_mainWaveControl->Scene()->Zoom().samplesPerPixel > 8)
        SetTool(int(EWaveTool::TimeRangeSelection), true, true);
}

// Changes the permanent tool, then brings commands, scenes and listeners up to date. The tool
// reaches the scenes before the later signals go out, so their receivers meet the new state. The
// temporary tool is left as it is.
void TWaveView::SetTool(int tool, bool updateCommands, bool showSpectrogram)
{
    // Stops recursion: slots of the signals below may call SetTool again, and such a nested call
    // is ignored. The counter is static and so shared by all views, which means a nested call on
    // another view is ignored as well.
    static int depth = 0;
    if (depth > 0)
        return;
    ++depth;
    const int old = std::exchange(m_tool, tool);
    // Relies on the order of EWaveTool: the value SpectrumRectangle and those above it count as
    // spectral. A tool that is not spectral has to be added below it.
    const auto spectral = [](int each) { return each >= int(EWaveTool::SpectrumRectangle); };
    // Sent only for a real change to a spectral tool or to the range tool; choosing the current
    // tool again does not send it.
    if (tool != old && (spectral(tool) || tool == int(EWaveTool::TimeRangeSelection)))
        emit m_wave->signalPossibleStyleSwitch();
    UpdateToolActions();
    // TODO(wave): a spectral tool gets the main scene its spectral selection and, with showSpectrogram, the
    // spectrogram display, once the spectral displays exist.
    Q_UNUSED(showSpectrogram);
    // Entering a spectral tool, leaving one or moving between two of them refreshes the commands
    // of the active document. Changes between ordinary tools do without this.
    if (updateCommands && (spectral(old) || spectral(tool)))
        if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry())
            emit registry->signalActiveDocChange();
    for (TWaveControl* control : {m_mainWaveControl, m_overviewWaveControl})
        if (control && control->Scene())
            control->Scene()->update();
    emit signalSpectrumEditing(spectral(CurrentTool()));
    // Every path past the increment has to come here; an early return in between would block tool
    // changes in all views.
    --depth;
}

// Leaves m_tool untouched, so the permanent tool is still known when the temporary one ends.
void TWaveView::SetTemporaryTool(int tool)
{
    m_temporaryTool = tool;
    UpdateToolActions();
}

// Refreshes the tool commands, then hands both tools to the scenes. The fields must be set before
// the call, since the commands read their checked state from the view.
void TWaveView::UpdateToolActions()
{
    // TODO(wave): the spectral tool commands, with the spectral tools.
    if (TActionRegistry* registry = TActionRegistry::MainWindowRegistry(); registry && !QCoreApplication::closingDown())
        for (const char* key :
             {"ActWaveToolTimeRangeSelection", "ActWaveToolPlay", "ActWaveToolZoom", "ActWaveToolPen"})
            if (registry->FindAction(TActionKey(key)))
                registry->UpdateAction(TActionKey(key));
    // Runs even without a registry or while the application closes, so the scenes do not depend on
    // the commands being there.
    for (TWaveControl* control : {m_mainWaveControl, m_overviewWaveControl}) {
        if (!control || !control->Scene())
            continue;
        // Changes a copy of the whole state, so that the range frame, the vertical zoom and the
        // scroll position in it are kept.
        TWaveSceneHostState state = control->Scene()->HostState();
        state.tool = m_tool;
        state.temporaryTool = m_temporaryTool;
        control->Scene()->SetHostState(state);
    }
}

void TWaveView::RefreshEditCursor()
{
    for (TWaveControl* control : {m_mainWaveControl, m_overviewWaveControl})
        if (control && control->Scene())
            control->Scene()->update();
}

// Runs when the handle is moved, not when the constructor sets sizes, so the list holds only
// heights that the user chose. CreateMemento prefers them.
void TWaveView::_UserResizedSplitter()
{
    m_userSplitterSizes = m_waveControls->sizes();
}

bool TWaveView::ScrollToShowPosition(int64_t position, int mode)
{
    return m_mainWaveControl->RevealSample(position, mode);
}

// Direction 2 reverses the amount, so 3 becomes -3; other directions pass it unchanged. Only the
// main control is scrolled directly.
void TWaveView::ScrollBy(int direction, int unit, double amount)
{
    m_mainWaveControl->ScrollBy(unit, direction == 2 ? -amount : amount);
}

QStatusBar* TWaveView::GetStatusBar()
{
    return m_statusBar;
}

// Returns null without a wave. A wave with no memento, or with a view memento of another kind,
// gives a null viewMemento, and the view then opens with its defaults.
TWaveView* CreateWaveView(QWidget* parent, TWave* wave)
{
    if (!wave)
        return nullptr;
    const TWaveMemento* memento = wave->GetMemento().get();
    const auto* viewMemento = memento ? dynamic_cast<const TWaveViewMemento*>(memento->GetViewMemento()) : nullptr;
    return new TWaveView(parent, wave, viewMemento);
}

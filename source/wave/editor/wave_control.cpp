/*
 * Assembles a wave view from a scene, a level ruler, scroll bars and zoom wheels and keeps them in
 * step. The scene holds the visible range and zoom. Horizontal changes go through SetVisibleRange
 * or SetZoomAround, which alter the scene first, refresh the controls from it and hand the view to
 * the sync partner; FollowPartnerView takes it over without handing it back. The guards
 * m_horzScrollGuard and m_horzRangeGuard keep programmatic moves of zoom wheel and scroll bar from
 * returning as user input. Setup must bind a wave before a resize can size the view.
 */
#include "wave/editor/wave_control.h"

#include "audio/files/marks/edit_marks.h"
#include "audio/values/general_preferences.h"
#include "audio_io/playback/playback_control.h"

#include "qtx/commands/action.h"
#include "qtx/commands/action_registry.h"
#include "qtx/controls/sliders/scroll_bar.h"
#include "qtx/controls/sliders/thumb_wheel.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/named_icons.h"
#include "wave/document/wave.h"
#include "wave/editor/level_ruler.h"
#include "wave/editor/scene_tab_bar_style.h"
#include "wave/editor/wave_scene.h"
#include "wave/editor/wave_snapshot_operation.h"
#include "wave/editor/wave_view.h"
#include "wave/editor/zoom_dialog.h"
#include "wave/panels/wave_preferences_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Zoom is counted in samples per pixel, so this limit means 32 pixels for one sample.
constexpr double kMostZoomedIn = 1.0 / 32.0;
constexpr int kWheelStepsPerDoubling = 30;
/// Raised while a control hands its view to its sync partner, so that the partner does not hand it back.
int gPartnerSync = 0;

// Counts instead of setting a flag, so guards on the same counter can nest: an inner one going out
// of scope does not lift the outer one.
struct TGuard {
    explicit TGuard(int& value) : value(value) { ++value; }
    ~TGuard() { --value; }
    int& value;
};

QToolButton* MakeToolButton(QWidget* parent, const char* name, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // Ignoring the vertical hint lets the bottom row take its height from the horizontal scroll
    // bar, whose vertical policy is Fixed.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setIconSize(QSize(12, 12));
    return button;
}

} // namespace

void Ui::WaveControl::setupUi(QWidget* control)
{
    if (control->objectName().isEmpty())
        control->setObjectName(QStringLiteral("WaveControl"));
    control->resize(1031, 527);
    gridLayout = new QGridLayout(control);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    hboxLayout = new QHBoxLayout;
    hboxLayout->setSpacing(0);
    m_scene = new TWaveScene(control);
    m_scene->setObjectName(QStringLiteral("m_scene"));
    m_scene->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The ruler takes the scene as an argument, so the scene is made first although it stands to
    // the right of the ruler.
    m_levelRuler = new TLevelRuler(control, m_scene);
    m_levelRuler->setObjectName(QStringLiteral("m_levelRuler"));
    m_levelRuler->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_levelRuler->setMinimumSize(32, 16);
    vboxLayout = new QVBoxLayout;
    vboxLayout->setSpacing(1);
    const int margin = control->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    vboxLayout->setContentsMargins(margin, margin, margin, 1);
    m_vertScrollBar = new QScrollBar(Qt::Vertical, control);
    m_vertScrollBar->setObjectName(QStringLiteral("m_vertScrollBar"));
    m_vertScrollBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_vertZoomWheel = new QtThumbWheel(control);
    m_vertZoomWheel->setOrientation(Qt::Vertical);
    m_vertZoomWheel->setObjectName(QStringLiteral("m_vertZoomWheel"));
    m_vertZoomWheel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_vertZoomWheel->setMaximumSize(30, 72);
    m_vertZoomWheel->setFocusPolicy(Qt::NoFocus);
    m_vertZoomWheel->setToolTip(QObject::tr("Vertical Zoom"));
    vboxLayout->addWidget(m_vertScrollBar);
    vboxLayout->addWidget(m_vertZoomWheel);
    hboxLayout->addWidget(m_levelRuler);
    hboxLayout->addWidget(m_scene);
    hboxLayout->addLayout(vboxLayout);

    hboxLayout1 = new QHBoxLayout;
    hboxLayout1->setSpacing(1);
    hboxLayout1->setContentsMargins(0, 0, 2, 0);
    m_midSide = MakeToolButton(control, "m_midSide", true);
    m_midSide->setMinimumWidth(28);
    m_sceneSwitches = new QTabBar(control);
    m_sceneSwitches->setObjectName(QStringLiteral("m_sceneSwitches"));
    m_sceneSwitches->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_sceneSwitches->setMinimumWidth(50);
    m_viewSettings = MakeToolButton(control, "m_viewSettings", false);
    m_sync = MakeToolButton(control, "m_sync", true);
    m_viewEditMarks = MakeToolButton(control, "m_viewEditMarks", true);
    m_horzScrollBar = new TScrollBar(Qt::Horizontal, control);
    // TODO(wave): resizing the visible range by the handle's edges (resizable, signalResizedRange), once the control
    // applies a resized range.
    m_horzScrollBar->setObjectName(QStringLiteral("m_horzScrollBar"));
    m_horzScrollBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_horzZoomControl = new QtThumbWheel(control);
    m_horzZoomControl->setObjectName(QStringLiteral("m_horzZoomControl"));
    m_horzZoomControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_horzZoomControl->setMaximumSize(72, 30);
    m_horzZoomControl->setFocusPolicy(Qt::NoFocus);
    m_horzZoomControl->setToolTip(QObject::tr("Horizontal Zoom"));
    for (QWidget* widget :
         {static_cast<QWidget*>(m_midSide), static_cast<QWidget*>(m_sceneSwitches),
          static_cast<QWidget*>(m_viewSettings), static_cast<QWidget*>(m_sync), static_cast<QWidget*>(m_viewEditMarks),
          static_cast<QWidget*>(m_horzScrollBar), static_cast<QWidget*>(m_horzZoomControl)})
        hboxLayout1->addWidget(widget);
    gridLayout->addLayout(hboxLayout, 0, 0);
    gridLayout->addLayout(hboxLayout1, 1, 0);

    m_viewSettings->setWhatsThis(QObject::tr("This opens a different dialog according to the selected display type."));
    m_sync->setWhatsThis(
        QObject::tr("When activated, the top and bottom views automatically display the same audio range."));
    m_viewEditMarks->setWhatsThis(
        QObject::tr("If this option is activated, edit indicators are displayed in the active audio file. Edit "
                    "indicators allow you to see where audio parts have been edited."));
}

TWaveControl::TWaveControl(QWidget* parent)
    : QWidget(parent), TChiefOperator("WaveControl", 1000, 300), m_horzZoomMap(1.0, 1.0, 0)
{
    setupUi(this);
    m_sceneSwitches->addTab(tr("Waveform"));
    // TODO(wave): the spectrogram, wavelet and loudness tabs, once those displays exist.
    m_sceneSwitches->setCurrentIndex(0);
    m_sceneSwitches->setStyle(TSceneTabBarStyle::Instance());
    m_sceneSwitches->setFont(TAutoSetting_Fonts::GetFont(EFontId(4)));
    m_sceneSwitches->setDrawBase(false);
    // Connected to clicked, which setChecked does not emit, so SetSyncPartner can set the button
    // without starting another switch.
    connect(m_sync, &QToolButton::clicked, this, &TWaveControl::_SyncViews);
    connect(m_horzZoomControl, &QAbstractSlider::sliderPressed, this, [this] { m_zoomHint = 0; });
    connect(m_horzZoomControl, &QtThumbWheel::signalDoubleClick, this, &TWaveControl::_ResetHorizontalZoom);
    // TODO(wave): the vertical wheel's double click runs the vertical-zoom double-click action.
    m_vertScrollBar->setWhatsThis(tr("Move the waveform up and down.\n\nDouble-click to set the centered position."));
    m_horzScrollBar->setWhatsThis(tr("Move to display the waveform on the left or right."));
    // The filter tells the control about resizes of the scene, from which range, scroll bar and
    // zoom wheel are worked out.
    m_scene->installEventFilter(this);
}

TWaveControl::~TWaveControl()
{
    // Dropped while the control and its child widgets still exist; the children are deleted after
    // this body, by the QWidget base.
    m_pendingViewOp.reset();
    for (const QMetaObject::Connection& connection : std::as_const(m_waveConnections))
        disconnect(connection);
}

// Binds the control to a wave, first cutting the signal connections and position listeners of the
// previous one. With a null wave it stops after that, leaving the control unbound. The wave's
// signals go into m_waveConnections so that the next call or the destructor can cut them.
void TWaveControl::Setup(TWaveView* view, TWave* wave, int isOverview, const TWaveSceneMemento* sceneMemento)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_waveConnections))
        disconnect(connection);
    m_waveConnections.clear();
    if (m_wave)
        m_wave->RemovePositionListeners(this);
    m_isOverview = isOverview;
    m_wave = wave;
    m_view = view;
    if (!wave)
        return;
    // The playback position follows the sound; -1 hides it when playback ends.
    wave->AddPositionListener(this, [this](int64_t position) { m_scene->SetPlayPosition(position, 1, !m_isOverview); });
    m_sceneSwitches->setTabToolTip(0, tr("Waveform Display"));
    if (wave->GetChannelCount() == 2) {
        m_midSide->setToolTip(tr("Mid/Side or Left/Right Editing"));
        m_midSide->setIcon(GetNamedIcon(QStringLiteral("waveform_left_right 12")));
        // TODO(wave): the mid/side toggle command and its icons.
        m_midSide->setEnabled(false);
    } else {
        m_midSide->hide();
    }
    m_viewSettings->setToolTip(tr("Edit Settings..."));
    m_viewSettings->setIcon(GetNamedIcon(QStringLiteral("settings 12")));
    // TODO(wave): the settings dialogs of the spectrogram, wavelet and loudness displays, with those displays.
    connect(m_viewSettings, &QToolButton::clicked, this, &TWaveControl::_ViewSettings);
    m_sync->setToolTip(tr("Sync with Other View"));
    m_sync->setIcon(GetNamedIcon(QStringLiteral("switch_vertical 12")));
    m_viewEditMarks->setToolTip(tr("Show/Hide Edit Indicators"));
    m_viewEditMarks->setIcon(GetNamedIcon(QStringLiteral("mark_visualization_switch 12")));
    m_viewEditMarks->setChecked(true);
    connect(m_viewEditMarks, &QToolButton::toggled, this, [this](bool on) {
        // Copied, changed and set back, so the other fields of the host state stay as they are.
        TWaveSceneHostState state = m_scene->HostState();
        state.editIndicators = on;
        m_scene->SetHostState(state);
    });
    // Whether new views show edit indicators: a program-wide choice for main views and one for overviews.
    m_viewEditMarks->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_viewEditMarks, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        bool& byDefault = IsOverview() ? gEditMarkDefaults.forceEditMarksVisibleForOverView
                                       : gEditMarkDefaults.forceEditMarksVisibleForMainView;
        QMenu menu(this);
        QAction* action = menu.addAction(tr("Show Edit Indicators by Default"));
        action->setCheckable(true);
        action->setChecked(byDefault);
        // exec returns null when the menu is dismissed, which leaves the default untouched. A
        // chosen checkable action has already been toggled, so isChecked is the new value.
        if (menu.exec(m_viewEditMarks->mapToGlobal(point)) == action)
            byDefault = action->isChecked();
    });
    m_levelRuler->SetGroupButtonsAllowed(!isOverview);
    m_waveConnections << connect(wave, &TAudioObject::signalUpdatedChannels, m_levelRuler,
                                 qOverload<>(&QWidget::update));
    m_waveConnections << connect(wave, &TWave::signalMuteSoloChange, m_levelRuler, qOverload<>(&QWidget::update));
    connect(m_scene, &TWaveScene::signalNewZoning, m_levelRuler, qOverload<>(&QWidget::update));

    // The host state is in place before SetWave gives the scene its wave.
    TWaveSceneHostState state = m_scene->HostState();
    state.viewIndex = isOverview ? 1 : 0;
    state.editIndicators = true;
    m_scene->SetHostState(state);
    m_scene->SetWave(*wave, isOverview != 0, sceneMemento);
    m_scene->setWhatsThis(
        isOverview ? tr("This is a secondary place to visualize various representations of the audio. It is usually "
                        "for overviews.")
                   : tr("This is the main place to visualize and interact with various representations of the audio."));
    {
        // Only the waveform has its tab so far.
        const QSignalBlocker blocker(m_sceneSwitches);
        m_sceneSwitches->setCurrentIndex(0);
    }
    // TODO(wave): the spectrogram, wavelet and loudness displays keep their vertical zoom here too, with their tabs.
    SyncVerticalZoomWheel();
    UpdateVerticalScrollBar(0, false, VerticalZoom());
    // Connected after wheel and scroll bar have received their first values, so on the first
    // set-up those do not count as user input. UniqueConnection keeps a repeated Setup from
    // doubling these connections.
    connect(m_vertZoomWheel, &QAbstractSlider::valueChanged, this, &TWaveControl::_OnVertZoomWheelChange,
            Qt::UniqueConnection);
    connect(m_vertScrollBar, &QScrollBar::valueChanged, this, &TWaveControl::_GuiOnVertScrolling, Qt::UniqueConnection);

    connect(m_horzZoomControl, &QAbstractSlider::valueChanged, this, &TWaveControl::_OnHorzZoomWheelChange,
            Qt::UniqueConnection);
    connect(m_horzScrollBar, &TScrollBar::signalNewScrollPosition, this, &TWaveControl::_GuiOnHorzScrolling,
            Qt::UniqueConnection);
    m_waveConnections << connect(wave, &TAudioObject::signalNewSize, this, &TWaveControl::_OnNewAudioObjectSize);
    m_waveConnections << connect(wave, &TAudioObject::signalNewCursorPosition, this, &TWaveControl::_NewCursorPosition);
    // Both snapshots are taken last, when the scene and the vertical controls have their starting
    // values.
    m_initialSnapshot = Capture(0);
    m_lastSnapshot = Capture(2);
}

void TWaveControl::SetSyncPartner(TWaveControl* partner)
{
    m_syncPartner = partner;
    m_sync->setChecked(partner != nullptr);
}

int64_t TWaveControl::ScrollableLength(int64_t length, int64_t rate)
{
    rate = std::max<int64_t>(1, rate);
    // Leaves empty room after the audio: 40 % of its length or 60 seconds, whichever is more. At
    // 48,000 Hz one minute (2,880,000 samples) becomes 5,760,000, two minutes, while ten minutes
    // become fourteen.
    return std::max(length + std::max(int64_t(std::floor(0.4 * double(length))), 60 * rate), 10 * rate);
}

int64_t TWaveControl::ScrollableLength() const
{
    return m_wave ? ScrollableLength(m_wave->GetLength(), m_wave->GetSamplePattern().sampleRate) : 0;
}

int TWaveControl::SceneWidth() const
{
    return m_scene->width();
}

// Converts a sample count to pixels at the scene's zoom, rounding down when one pixel covers
// several samples: at 256 samples per pixel, 1000 samples are 3 pixels. SamplesOf turns these into
// 768, so a round trip can lose the remainder.
int64_t TWaveControl::PixelsOf(int64_t samples) const
{
    const TWaveZoom& zoom = m_scene->Zoom();
    if (zoom.IsZoomedIn())
        return samples * zoom.pixelsPerSample;
    return zoom.wholeSamplesPerPixel > 0 ? samples / zoom.wholeSamplesPerPixel : 0;
}

int64_t TWaveControl::SamplesOf(int64_t pixels) const
{
    const TWaveZoom& zoom = m_scene->Zoom();
    if (zoom.IsZoomedIn())
        return pixels / zoom.pixelsPerSample;
    return pixels * zoom.wholeSamplesPerPixel;
}

double TWaveControl::ClampZoom(double zoom) const
{
    const int width = std::max(1, SceneWidth());
    // The upper limit fits the whole scrollable length into the scene: 5,760,000 samples in 1000
    // pixels allow 5760 samples per pixel. The inner max keeps the upper limit from falling below
    // the lower one when there is no wave and the length is 0, as std::clamp requires.
    return std::clamp(zoom, kMostZoomedIn, std::max(kMostZoomedIn, std::ceil(double(ScrollableLength()) / width)));
}

// Fits the view to a new scene width. Until the initial zoom is done, an empty range gets the
// scene's initial zoom, and an existing one is kept while its zoom is derived anew from the width.
// Afterwards the zoom and the first sample stay, and a wider scene shows more audio on the right.
void TWaveControl::AdaptToSceneWidth(int width)
{
    if (QWidget::width() == 0 || !m_view || !m_wave || QApplication::closingDown())
        return;
    // A last sample before the first marks a range that has not been set yet.
    if (m_scene->LastVisible() < m_scene->FirstVisible() && !m_initialZoomDone)
        m_scene->InitialZoom(width);
    else if (!m_initialZoomDone) {
        const frame_t range[2] = {m_scene->FirstVisible(), m_scene->LastVisible()};
        m_scene->SetVisibleRange(range, true);
    }
    const int64_t scrollable = ScrollableLength();
    {
        const TGuard guard(m_horzScrollGuard);
        SetScrollInfo(PixelsOf(m_scene->FirstVisible()), PixelsOf(scrollable), width, std::max(1, width / 60));
        SetupZoomWheel(width, scrollable, m_scene->Zoom().samplesPerPixel);
        if (m_initialZoomDone) {
            const frame_t first = m_scene->FirstVisible();
            SetVisibleRange(first, first + SamplesOf(width), width, false);
        }
    }
    if (width > 0) {
        m_lastSceneWidth = width;
        if (!m_initialZoomDone)
            QMetaObject::invokeMethod(this, "_InitializationFullyDone", Qt::QueuedConnection);
    }
}

void TWaveControl::_InitializationFullyDone()
{
    // Several resizes may have queued several calls; the first to succeed sets m_initialZoomDone,
    // and the rest stop here.
    if (m_lastSceneWidth <= 0 || m_initialZoomDone || m_scene->LastVisible() < m_scene->FirstVisible())
        return;
    // Set before AdaptToSceneWidth, which then keeps the zoom and widens the range to fill the
    // scene, and does not queue this method again.
    m_initialZoomDone = true;
    if (m_scene->LastVisible() - m_scene->FirstVisible() + 1 < SamplesOf(m_lastSceneWidth))
        AdaptToSceneWidth(m_lastSceneWidth);
}

// Position, total and page are pixels at the current zoom, so they have to be set again after each
// change of zoom, even if the first sample stays. The guard makes _GuiOnHorzScrolling ignore a
// signal caused by this.
void TWaveControl::SetScrollInfo(int64_t position, int64_t total, int page, int single)
{
    const TGuard guard(m_horzRangeGuard);
    m_horzScrollBar->SetScrollInfo({std::max<int64_t>(0, position), total, std::max(1, page), std::max(1, single)});
}

void TWaveControl::UpdateZoomPageStep()
{
    // With 30 positions per doubling, a factor of 10 makes a page step of 30, about one doubling
    // of the zoom.
    m_horzZoomControl->setPageStep(3 * std::max(1, GeneralPreferences().horzZoomFactor));
}

// Rebuilds the logarithmic scale of the zoom wheel for this width and length, and puts the wheel
// at the given zoom. Low positions are zoomed out, high ones zoomed in. Positions are rounded, so
// the guard matters: without it the handler would replace the scene's exact zoom by the nearest
// one on the wheel.
void TWaveControl::SetupZoomWheel(int width, int64_t scrollable, double zoom)
{
    const TGuard guard(m_horzScrollGuard);
    const double maximum = std::max(double(scrollable) / std::max(1, width), 1.0);
    // For 5,760,000 samples in 1000 pixels the maximum is 5760; times 32 that is 184,320, about
    // 17.49 doublings, which gives 525 positions, 0 to 524.
    const int count = int(std::ceil(kWheelStepsPerDoubling * std::log(maximum * 32.0) / std::log(2.0)));
    m_horzZoomMap = TLogMap(kMostZoomedIn, maximum, count);
    UpdateZoomPageStep();
    m_horzZoomControl->setSingleStep(1);
    // The range comes before the value, which would otherwise be cut to the old range.
    m_horzZoomControl->setRange(0, std::max(0, count - 1));
    const double z = std::clamp(zoom, kMostZoomedIn, maximum);
    const double r = std::round(count * std::log(z / kMostZoomedIn) / std::log(maximum / kMostZoomedIn));
    // Subtracting turns the scale round. In the example a zoom of 1 lies 5 doublings above the
    // minimum, so r is 150 and the position 376.
    m_horzZoomControl->setValue(std::clamp(int(count + 1 - r), 0, std::max(0, count - 1)));
}

// Brings the scroll bar, and on request the wheel, into line with the scene. The wheel is left out
// when it caused the change itself, since setting it again could shift it under the user's hand.
void TWaveControl::RefreshHorizontalControls(int width, bool wheel)
{
    const TGuard scrollGuard(m_horzScrollGuard);
    const TGuard rangeGuard(m_horzRangeGuard);
    const int64_t scrollable = ScrollableLength();
    if (wheel)
        SetupZoomWheel(width, scrollable, m_scene->Zoom().samplesPerPixel);
    SetScrollInfo(PixelsOf(m_scene->FirstVisible()), PixelsOf(scrollable), width, std::max(width / 60, 1));
    m_scene->update();
}

// The flag is shared by all controls, so while one hands over its view, a partner that reached
// this method would return at once.
void TWaveControl::HandToPartner()
{
    if (!m_syncPartner || gPartnerSync != 0)
        return;
    gPartnerSync = 1;
    m_syncPartner->FollowPartnerView(m_scene->FirstVisible(), m_scene->LastVisible(), m_scene->Zoom());
    gPartnerSync = 0;
}

// The range is inclusive. With deriveZoom the zoom is worked out from range and width; without it
// the present zoom stays, as scrolling needs. The scene is set first because the controls and the
// partner are then served from its values.
void TWaveControl::SetVisibleRange(frame_t first, frame_t last, int width, bool deriveZoom)
{
    const frame_t range[2] = {first, last};
    m_scene->SetVisibleRange(range, deriveZoom);
    RefreshHorizontalControls(width, true);
    HandToPartner();
}

void TWaveControl::FollowPartnerView(frame_t first, frame_t last, const TWaveZoom& zoom)
{
    const frame_t range[2] = {first, last};
    // Takes range and zoom as given instead of deriving the zoom, so both views use the same scale
    // even if their scenes differ in width.
    m_scene->ApplyZoomAndRange(range, zoom);
    RefreshHorizontalControls(SceneWidth(), true);
}

// Does not limit the zoom; callers do that or pass a value from a bounded source. Those without a
// fixed point pass -1, pixel 0 and centre.
bool TWaveControl::SetZoomAround(frame_t anchor, int anchorPixel, bool centre, bool refreshWheel, double zoom)
{
    m_scene->SetZoomFactor(anchor, anchorPixel, centre, zoom);
    RefreshHorizontalControls(SceneWidth(), refreshWheel);
    HandToPartner();
    return true;
}

// Shows an inclusive range, widened by a percentage on both sides and to the fewest samples the
// scene can hold. An empty range or a scene without width is ignored.
void TWaveControl::ZoomToRange(frame_t first, frame_t last, int marginPercent, int mode, bool restart)
{
    const int width = SceneWidth();
    if (first > last || width <= 0)
        return;
    const TScopedViewChange change(*this, restart, !restart);
    if (marginPercent != 0) {
        // For 0 to 999 and 5 % this is 50 samples a side, giving -50 to 1049, which the shift
        // below turns into 0 to 1099.
        const frame_t extra = marginPercent * (last - first + 1) / 100;
        first -= extra;
        last += extra;
    }
    // The width divided by 32, rounded up, because a sample is at most 32 pixels wide. 1000 pixels
    // need 32 samples, so a range of 10 grows by 11 on both sides.
    const frame_t minimum = (width - 1 + 32) / 32;
    if (last - first + 1 < minimum) {
        const frame_t extra = (minimum - (last - first + 1) + 1) / 2;
        first -= extra;
        last += extra;
    }
    // Shifted rather than cut, so the length and with it the zoom survive at the start of the
    // file.
    if (first < 0) {
        last += -first;
        first = 0;
    }
    const frame_t cf = m_scene->FirstVisible(), cl = m_scene->LastVisible();
    bool unchanged = true;
    // Decides whether the view may stay. Mode 0 keeps it only if it matches exactly, mode 2 if the
    // range is already inside, mode 1 if it is inside and the view is between half and twice its
    // length. Other modes leave the view alone.
    switch (mode) {
    case 0: unchanged = first == cf && last == cl; break;
    case 2: unchanged = first >= cf && last <= cl; break;
    case 1: {
        const double ratio = double(cl - cf + 1) / double(last - first + 1);
        unchanged = first >= cf && last <= cl && ratio >= 0.5 && ratio <= 2.0;
        break;
    }
    default: break;
    }
    if (!unchanged)
        SetVisibleRange(first, last, width, true);
}

frame_t TWaveControl::ScrollTo(frame_t start, frame_t, bool withTransaction)
{
    // The optional keeps a view change open to the end of the method when one is wanted, so that
    // it encloses SetVisibleRange.
    std::optional<TScopedViewChange> change;
    if (withTransaction)
        change.emplace(*this, false, true);
    const frame_t cf = m_scene->FirstVisible(), cl = m_scene->LastVisible();
    // The last start that still fills the view: with 5,760,000 scrollable samples and 100,000
    // visible, 5,660,000. If more is visible than can be scrolled, it is 0.
    const frame_t highest = std::max<frame_t>(0, ScrollableLength() - (cl - cf + 1));
    start = std::min(std::max<frame_t>(start, 0), highest);
    SetVisibleRange(start, cl + start - cf, SceneWidth(), false);
    return start;
}

void TWaveControl::SetZoom(double zoom)
{
    const TGuard guard(m_horzScrollGuard);
    const TScopedViewChange change(*this, false, true);
    SetZoomAround(-1, 0, true, true, ClampZoom(zoom));
    m_scene->update();
}

// Scrolls only if the sample lies outside the view or within about 20 pixels of an edge, and
// returns whether it scrolled. Placement 0 centres the sample, 1 puts it 20 pixels from the left
// edge, other values 20 pixels from the right.
bool TWaveControl::RevealSample(frame_t sample, int placement)
{
    const TWaveZoom& zoom = m_scene->Zoom();
    const int width = SceneWidth();
    const frame_t first = m_scene->FirstVisible(), last = m_scene->LastVisible();
    const frame_t margin = SamplesOf(20);
    const frame_t lo = std::max<frame_t>(std::max<frame_t>(first + margin, 0), first);
    const frame_t inner =
        zoom.IsZoomedIn() ? (width - 20) / zoom.pixelsPerSample : (width - 19) * zoom.wholeSamplesPerPixel - 1;
    const frame_t hi = std::min(std::max<frame_t>(first + inner, 0), last);
    // At the start of the file the left margin is waived, since the view cannot scroll further
    // back.
    if (sample <= hi && (first == 0 || sample >= lo))
        return false;
    frame_t start = 0;
    if (placement == 0) {
        start = std::max<frame_t>(sample - (last - first + 1) / 2, 0);
    } else {
        // Counted in pixels from sample 0. At 100 samples per pixel and a width of 1000, sample
        // 200,000 is pixel 2000: placement 1 starts at pixel 1980, sample 198,000; the right-hand
        // placement at pixel 1020, sample 102,000. ScrollTo raises a negative start to 0.
        int64_t pixel = 0;
        if (placement == 1)
            pixel = zoom.IsZoomedIn() ? sample * zoom.pixelsPerSample - 20 : PixelsOf(sample) - 20;
        else
            pixel = zoom.IsZoomedIn() ? sample * zoom.pixelsPerSample + zoom.pixelsPerSample - 1 - width + 20
                                      : PixelsOf(sample) - width + 20;
        start = SamplesOf(pixel);
    }
    ScrollTo(start, 0, true);
    return true;
}

void TWaveControl::RevealPosition(frame_t sample)
{
    const TWaveZoom& zoom = m_scene->Zoom();
    const int width = SceneWidth();
    const frame_t first = m_scene->FirstVisible(), last = m_scene->LastVisible();
    const frame_t lo = std::max<frame_t>(std::max<frame_t>(first + SamplesOf(20), 0), first);
    const frame_t inner =
        zoom.IsZoomedIn() ? (width - 20) / zoom.pixelsPerSample : (width - 19) * zoom.wholeSamplesPerPixel - 1;
    const frame_t hi = std::min(std::max<frame_t>(first + inner, 0), last);
    if (sample <= hi && (first == 0 || sample >= lo))
        return;
    ScrollTo(std::max<frame_t>(sample - (last - first + 1) / 2, 0), 0, true);
}

// A jog position comes first, then the playback position while this wave plays, then the cursor.
// Negative values mean there is none; 0 is a valid position.
void TWaveControl::RevealCurrentPosition()
{
    if (!m_wave)
        return;
    if (const frame_t jog = m_wave->GetJogPosition(); jog >= 0) {
        RevealPosition(jog);
        return;
    }
    const TPlaybackControl* control = TPlaybackControl::Instance();
    const frame_t played = control && m_wave->IsPlaying() ? control->cachedPosition.load() : -1;
    RevealPosition(played >= 0 ? played : m_wave->GetCursorPosition());
}

// Positive amounts zoom in, negative ones out. Amounts above 1 count in doublings, the rest in
// factors of 1.2: at speed 1, an amount of 1 takes 1200 samples per pixel to 1000, while 2 divides
// them by 4. The base depends on the amount before speed scales it.
void TWaveControl::ZoomBy(int speed, double amount)
{
    const double d = speed == 0 ? 0.1 * amount : speed == 2 ? 5 * amount : amount;
    const double base = amount > 1 ? 2.0 : 1.2;
    SetZoom(std::max(kMostZoomedIn, m_scene->Zoom().samplesPerPixel * std::pow(base, -d)));
}

void TWaveControl::ScrollBy(int speed, double amount)
{
    if (m_horzRangeGuard)
        return;
    const TScopedViewChange change(*this, false, true);
    int64_t b = std::llround(amount);
    if (speed == 2)
        b *= m_horzScrollBar->Visible();
    else if (speed == 1)
        b *= 2 * m_horzScrollBar->LineStep();
    // Moves the bar without raising the range guard, because the scene follows only through the
    // bar's signal and _GuiOnHorzScrolling.
    m_horzScrollBar->_ScrollTo(m_horzScrollBar->Position() + b);
}

void TWaveControl::_OnHorzZoomWheelChange(int index)
{
    if (m_horzScrollGuard)
        return;
    const TGuard guard(m_horzScrollGuard);
    const TScopedViewChange change(*this, false, true);
    const int count = m_horzZoomMap.Count();
    if (count < 2)
        return;
    const double minimum = m_horzZoomMap.Minimum(), maximum = m_horzZoomMap.Maximum();
    const int c = std::clamp(index, 0, count - 1);
    // Equal steps of the wheel are equal ratios of zoom. Position 0 gives the maximum and the last
    // one 1/32; with a maximum of 5760 and 525 positions, the middle one, 262, gives the square
    // root of 5760 / 32, about 13.4.
    double z = minimum * std::pow(maximum / minimum, double(count - 1 - c) / double(count - 1));
    z = std::clamp(z, minimum, maximum);
    if (c != 0 && c != count - 1)
        z = ClampZoom(z);
    frame_t anchor = -1;
    int pixel = 0;
    bool centre = true;
    // Raised while wheelEvent runs, so here the mouse decides the fixed point: the sample under
    // the pointer keeps its pixel. With Shift it is the cursor, which keeps its pixel if visible
    // and is centred otherwise. Without a mouse wheel event the zoom is applied about the centre.
    if (m_wheelDepth > 0) {
        const frame_t first = m_scene->FirstVisible();
        const int width = SceneWidth();
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
            const frame_t cursor = m_wave ? m_wave->GetCursorPosition() : 0;
            anchor = cursor;
            if (cursor >= first && cursor <= m_scene->LastVisible()) {
                pixel = int(std::clamp<int64_t>(PixelsOf(cursor - first), 0, width - 1));
                centre = false;
            } else {
                pixel = width / 2;
            }
        } else {
            const int x = std::clamp(m_scene->mapFrom(this, m_wheelPoint).x(), 0, width);
            anchor = std::max<frame_t>(0, first + SamplesOf(x));
            pixel = x;
            centre = false;
        }
    }
    // The wheel is not refreshed, as it already stands where the user put it.
    SetZoomAround(anchor, pixel, centre, false, z);
    m_scene->update();
}

void TWaveControl::_GuiOnHorzScrolling(int64_t position)
{
    if (m_horzRangeGuard)
        return;
    // SetVisibleRange sets the scroll bar again; the guard keeps that from re-entering this
    // handler.
    const TGuard guard(m_horzRangeGuard);
    const TScopedViewChange change(*this, false, true);
    const TWaveZoom& zoom = m_scene->Zoom();
    const int width = SceneWidth();
    frame_t first = 0, last = 0;
    if (zoom.IsZoomedIn()) {
        first = position / zoom.pixelsPerSample;
        last = (int64_t(position) + width) / zoom.pixelsPerSample;
    } else {
        // Position 500 at 100 samples per pixel and a width of 1000 shows samples 50,000 to
        // 150,099; the extra pixel covers a partly visible one at the right edge.
        first = int64_t(position) * zoom.wholeSamplesPerPixel;
        last = (int64_t(position) + width + 1) * zoom.wholeSamplesPerPixel - 1;
    }
    SetVisibleRange(first, last, width, false);
    m_scene->update();
}

void TWaveControl::_ResetHorizontalZoom()
{
    // The lowest position is the furthest zoomed out. Setting it goes through the wheel's handler
    // like a user's turn.
    m_horzZoomControl->setValue(m_horzZoomControl->minimum());
}

void TWaveControl::_OneZoomInTrigger()
{
    m_horzZoomControl->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void TWaveControl::_OneZoomOutTrigger()
{
    m_horzZoomControl->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void TWaveControl::_SyncViews(bool on)
{
    if (m_view)
        m_view->SwitchSync(on);
}

void TWaveControl::_OnNewAudioObjectSize()
{
    const int width = SceneWidth();
    const int64_t scrollable = ScrollableLength();
    if (m_scene->LastVisible() >= scrollable)
        SetVisibleRange(0, scrollable - 1, width, true);
    // Needed even if the range did not move, because the scrollable length, and so the scales of
    // bar and wheel, depend on the audio length.
    RefreshHorizontalControls(width, true);
}

void TWaveControl::_ViewSettings()
{
    TWavePreferencesDialog::Run(this, TWavePreferencesDialog::kStylePage);
}

// Commands serve two purposes. Given a registry with an action to update, they only report whether
// they are enabled, and true tells the caller to stop there. With a null registry, or no action to
// update, this returns false and the command runs.
bool TWaveControl::Updated(const TActionRegistry* registry, bool enabled)
{
    if (!registry)
        return false;
    const_cast<TActionRegistry*>(registry)->answered = true;
    if (TAction* action = registry->GetActionToUpdate()) {
        action->SetState(nullptr, nullptr, enabled);
        return true;
    }
    return false;
}

void TWaveControl::StepZoomWheel(int hint, bool in)
{
    const TScopedViewChange change(*this, false, true);
    m_zoomHint = hint;
    if (in)
        _OneZoomInTrigger();
    else
        _OneZoomOutTrigger();
}

void TWaveControl::_ActZoomInAudio(const TActionRegistry* registry)
{
    if (!Updated(registry, true))
        StepZoomWheel(1, true);
}

void TWaveControl::_ActZoomOutAudio(const TActionRegistry* registry)
{
    if (!Updated(registry, true))
        StepZoomWheel(2, false);
}

void TWaveControl::_ActZoomInAudio10(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    // A twentieth on both sides of the cursor leaves about a tenth of the view: 100,000 visible
    // samples become 10,001.
    const frame_t d = (m_scene->LastVisible() - m_scene->FirstVisible() + 1) / 20;
    const frame_t cursor = m_wave->GetCursorPosition();
    ZoomToRange(cursor - d, cursor + d, 0, 0, true);
}

void TWaveControl::_ActZoomOutAudio10(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    // Five view lengths on both sides make about ten: 100,000 visible samples become 1,000,001.
    // Near the start, ZoomToRange shifts the range to begin at 0.
    const frame_t d = (m_scene->LastVisible() - m_scene->FirstVisible()) * 5;
    const frame_t cursor = m_wave->GetCursorPosition();
    ZoomToRange(cursor - d - 5, cursor + d + 5, 0, 0, true);
}

void TWaveControl::_ActZoomSelection(const TActionRegistry* registry)
{
    const bool any = m_wave && !m_wave->GetSelectedRange().IsEmpty();
    if (Updated(registry, any) || !any)
        return;
    ZoomToRange(m_wave->GetSelectedRange().start, m_wave->GetSelectedRange().end, 5, 0, true);
}

void TWaveControl::_ZoomOutSelectionOrAll(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    if (!m_wave->GetSelectedRange().IsEmpty())
        ZoomToRange(m_wave->GetSelectedRange().start, m_wave->GetSelectedRange().end, 5, 0, true);
    else
        _ActZoomForOverview(nullptr);
}

void TWaveControl::_ActZoomForOverview(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    const int64_t length = m_wave->GetLength();
    // Adds 5 % and below another 1 %, so 1,000,000 samples are shown as 0 to 1,060,500. An empty
    // wave shows about 10 seconds.
    int64_t b = length + length / 20;
    if (b == 0)
        b = int64_t(m_wave->GetSamplePattern().sampleRate) * 10;
    ZoomToRange(0, b + b / 100, 0, 0, true);
}

void TWaveControl::_ActZoom1_1(const TActionRegistry* registry)
{
    if (Updated(registry, true) || m_scene->Zoom().samplesPerPixel == 1.0)
        return;
    const TScopedViewChange change(*this, false, true);
    SetZoomAround(-1, 0, true, true, 1.0);
}

void TWaveControl::_ActZoomCustom(const TActionRegistry* registry)
{
    if (Updated(registry, true) || !m_wave)
        return;
    TZoomDialog dialog(this, SceneWidth(), m_wave->GetSamplePattern().sampleRate, m_scene->Zoom().samplesPerPixel,
                       m_horzZoomMap.Maximum());
    if (dialog.Exec() != QDialog::Accepted)
        return;
    // Opened after the dialog is accepted, so cancelling leaves no view change behind.
    const TScopedViewChange change(*this, false, true);
    SetZoomAround(-1, 0, true, true, dialog.ResultZoom());
}

void TWaveControl::_ActZoomMicroscope(const TActionRegistry* registry)
{
    if (Updated(registry, true))
        return;
    const TScopedViewChange change(*this, false, true);
    SetZoomAround(-1, 0, true, true, kMostZoomedIn);
}

void TWaveControl::ZoomToDuration(const TActionRegistry* registry, int milliseconds)
{
    const int width = SceneWidth();
    // The state query comes first, so it is answered even when there is no width or wave.
    if (Updated(registry, true) || width < 1 || !m_wave)
        return;
    const double rate = m_wave->GetSamplePattern().sampleRate;
    const TScopedViewChange change(*this, false, true);
    // At 48,000 Hz, 1000 milliseconds in 1000 pixels are 48 samples per pixel.
    SetZoomAround(-1, 0, true, true, double(std::llround(rate * milliseconds * 0.001)) / width);
}

void TWaveControl::_ActScrollToStart(const TActionRegistry* registry)
{
    const bool enabled = m_scene->FirstVisible() > 0 || m_scene->LastVisible() < 0;
    if (!Updated(registry, enabled))
        ScrollTo(0, 0, true);
}

bool TWaveControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scene && event->type() == QEvent::Resize) {
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        // Changes of height alone are skipped. The event is not consumed, so the scene still
        // handles its own resize.
        if (width != m_lastSceneWidth)
            AdaptToSceneWidth(width);
    }
    return QWidget::eventFilter(watched, event);
}

void TWaveControl::wheelEvent(QWheelEvent* event)
{
    const TGuard depth(m_wheelDepth);
    const QPoint delta = event->angleDelta();
    // Takes the stronger axis, so horizontal wheels and touchpads work too.
    const int value = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    m_wheelRemainder += value;
    // A usual wheel notch of 120 makes 4 steps. Smaller deltas add up in the remainder: two of 20
    // give one step and leave 10. Division truncates towards zero, so the same holds for negative
    // values.
    const int steps = m_wheelRemainder / 30;
    m_wheelRemainder -= steps * 30;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const Qt::MouseButtons buttons = event->buttons();
    // Stored before the zoom wheel is triggered, whose handler reads it to find the sample under
    // the pointer.
    m_wheelPoint = event->position().toPoint();
    for (int i = 0; i < std::abs(steps); ++i) {
        // Control or the left button is tested first, so Control with Shift still zooms
        // horizontally, then around the cursor. Vertical zoom needs Shift alone or the middle
        // button; the rest scrolls, turning up moving left.
        if ((modifiers & Qt::ControlModifier) || (buttons & Qt::LeftButton)) {
            m_zoomHint = steps > 0 ? 1 : 2;
            m_horzZoomControl->triggerAction(steps > 0 ? QAbstractSlider::SliderPageStepAdd
                                                       : QAbstractSlider::SliderPageStepSub);
        } else if (modifiers == Qt::ShiftModifier || (buttons & Qt::MiddleButton)) {
            m_vertZoomWheel->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepAdd
                                                     : QAbstractSlider::SliderSingleStepSub);
        } else {
            m_horzScrollBar->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
        }
    }
    event->accept();
}

void TWaveControl::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Fills the gaps between the child widgets, which paint themselves on top afterwards.
    painter.fillRect(rect(), palette().brush(QPalette::Dark));
}

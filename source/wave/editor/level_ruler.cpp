/*
 * Draws the strip beside a wave scene and turns mouse input on it into channel selection, mute,
 * solo, fold and mode changes. RebuildButtons derives the button list from the scene's zoning
 * whenever the scene signals a new one, and painting, hit testing and tooltips all read that list.
 * Mouse moves only record what is hovered and ask for a repaint; presses select channels, while
 * releases operate buttons. A left drag that may become a zoom arrives as a custom event and is
 * answered with an action object. The scene pointer may be null, so handlers test it first.
 */
#include "wave/editor/level_ruler.h"

#include "audio/values/channels/channel_layouts.h"
#include "audio/values/wave_options.h"
#include "qtx/commands/mouse_observer.h"
#include "qtx/style/fonts/fonts.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/style/wave/wave_style.h"
#include "wave/document/wave.h"
#include "wave/editor/level_ruler_format.h"
#include "wave/editor/vert_zooming_action.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_mute_solo_handler.h"
#include "wave/editor/wave_scene.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace {

// The column covers x 0 to 47 and the scale starts at 48. customEvent and PaintArea write these
// numbers out, so a new width has to be changed there too.
constexpr int kButtonColumnWidth = 48;

// Mute and solo mean nothing while only the focused channels play.
bool MuteSoloSuspended()
{
    const TRef<const Wave::TOptions> options = Wave::Options();
    // Both conditions count: with the cursor mode at AllChannels the play option is ignored and
    // mute and solo stay usable.
    return options->waveEditCursorMode != Wave::EEditCursorMode::AllChannels && options->playFocusedChannels;
}

// Gives 0 for a group outside the layout or one starting at channel 64 or above, which a 64-bit
// mask can't hold. Callers must treat 0 as "no group".
uint64_t GroupMask(const TWaveZoning& zoning, int group)
{
    const TChannelGroups groups = GetLayoutGroups(zoning.Layout());
    return group >= 0 && group < groups.size() && groups[group].first < 64 ? groups[group].Mask() : 0;
}

} // namespace

TLevelRuler::TLevelRuler(QWidget* parent, TWaveScene* scene)
    : QWidget(parent), m_scene(scene), m_mouseObserver(std::make_unique<TMouseObserver>(this))
{
    // These two attributes stop Qt from clearing the widget, so paintEvent has to cover every
    // pixel itself. Hover and mouse tracking deliver enter, leave and move events without a
    // pressed button.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setProperty("_cm_DynamicToolTip", true);
    m_labels.reserve(200);
    m_unit = TAutoSetting_LevelRulerFormat::DefaultUnit(scene && scene->IsOverview() ? 1 : 0);
    m_tickColor = m_textColor = GetColorTheme().editArea.rulerTicks;
    // The constructor builds no buttons; the list stays empty until the first zoning signal or a
    // direct call of RebuildButtons.
    if (scene)
        connect(scene, &TWaveScene::signalNewZoning, this, &TLevelRuler::RebuildButtons);
    ApplyWaveStyle();
}

// Defined here, where TMouseObserver is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TLevelRuler::~TLevelRuler() = default;

// The unit is stored unchecked and takes effect in the waveform display only; ComputeLabels picks
// its own unit for the others.
void TLevelRuler::SetUnit(int unit)
{
    m_unit = unit;
    update();
}

void TLevelRuler::ApplyWaveStyle()
{
    const TLevelRulerStyle& record =
        GetWaveStyle(m_scene ? m_scene->HostState().colorScheme : 0, m_scene && m_scene->IsOverview() ? 1 : 0).lru;
    m_fontId = record.fontId;
    m_style = record.style;
    const QColor ticks = GetColorTheme().editArea.rulerTicks;
    // Only style 2 brings its own colours, and each falls back to the theme's tick colour when
    // invalid.
    m_tickColor = m_style == 2 && record.tickColor.isValid() ? record.tickColor : ticks;
    m_textColor = m_style == 2 && record.textColor.isValid() ? record.textColor : ticks;
    // The button column adds to the space for labels: font 0 needs 36 pixels alone and 78 with the
    // column, which leaves 30 for the scale.
    const int width = m_fontId == 0   ? (m_buttonColumn ? 78 : 36)
                      : m_fontId == 2 ? (m_buttonColumn ? 83 : 36)
                                      : (m_buttonColumn ? 88 : 40);
    setFixedWidth(width);
    // Style 0 hides the ruler. With other styles a ruler already hidden under an invisible parent
    // stays hidden instead of being switched on.
    setVisible(m_style != 0 && (parentWidget() == nullptr || parentWidget()->isVisible() || !isHidden()));
    update();
}

void TLevelRuler::RebuildButtons()
{
    if (!m_scene)
        return;
    const TWaveZoning& z = m_scene->Zoning();
    const int n = z.AreaCount();
    // The width depends on the column, so the style is applied again, but only when the column
    // appears or goes.
    if (m_buttonColumn != (n > 2)) {
        m_buttonColumn = n > 2;
        ApplyWaveStyle();
    }
    // This invalidates every pointer ButtonAt has returned.
    m_buttons.clear();
    m_buttons.reserve(3 * n + 1);
    // QRect takes inclusive corners, so 2 to 17 makes 16 pixels. These two come first in the list,
    // and ButtonAt returns the first hit.
    if (n > 1 && !m_scene->IsOverview()) {
        m_buttons.append({QRect(QPoint(2, 2), QPoint(17, 17)), TRulerButton::kCursorMode, 0});
        m_buttons.append({QRect(QPoint(19, 2), QPoint(34, 17)), TRulerButton::kPlayChannel, 0});
    }
    if (m_buttonColumn && m_groupButtonsAllowed) {
        // Counts groups, not areas: k advances only at a group's first channel, so the mute, solo
        // and fold buttons of one group share an index.
        int k = 0;
        for (int i = 0; i < n; ++i) {
            const int top = z.AreaTop(i);
            // Areas may show channels in another order; an area without an entry stands for the
            // channel of the same number.
            const int c = z.areaToChannel.value(int8_t(i), i);
            const auto info = GetLayoutChannelInfo(c, z.Layout());
            if (!info || info->positionInGroup != 0)
                continue;
            m_buttons.append({QRect(QPoint(0, top + 3), QPoint(15, top + 18)), TRulerButton::kMute, k});
            m_buttons.append({QRect(QPoint(16, top + 3), QPoint(31, top + 18)), TRulerButton::kSolo, k});
            // A channel beyond the end of the flag list counts as unfolded.
            const bool folded = c < m_scene->ChannelFlags().size() && (m_scene->ChannelFlags()[c] & kChannelFolded);
            m_buttons.append({QRect(QPoint(34, top + 3), QPoint(49, top + 18)), TRulerButton::kFold, k, folded});
            ++k;
        }
    }
    update();
}

// The pointer leads into m_buttons and holds only until the next rebuild; null means that no
// button lies there.
const TRulerButton* TLevelRuler::ButtonAt(QPoint point) const
{
    for (const TRulerButton& button : m_buttons)
        if (button.rect.contains(point))
            return &button;
    return nullptr;
}

QString TLevelRuler::ToolTipAt(QPoint point) const
{
    const TRulerButton* button = ButtonAt(point);
    if (!button)
        return {};
    switch (button->kind) {
    case TRulerButton::kFold: return tr("Fold/Unfold Channel Cluster");
    case TRulerButton::kMute: return tr("Mute");
    case TRulerButton::kSolo: return tr("Solo");
    case TRulerButton::kCursorMode:
        // TODO(qtx): append the shortcut of "ActWaveCursorMode" from the main window's command registry.
        return tr("Toggle Channel Selection Mode");
    default: return tr("Play Back Focused Audio Channels");
    }
}

bool TLevelRuler::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(e);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        // Entering clears the highlight as well as leaving, so nothing stale is shown until the
        // next mouse move sets it again.
        m_hover.valid = false;
        m_hovered = {-1, -1};
        update();
        break;
    default: break;
    }
    return QWidget::event(e);
}

void TLevelRuler::mouseMoveEvent(QMouseEvent* e)
{
    // The loudness display has one common scale instead of one per channel, so there is nothing to
    // highlight or select by channel.
    if (!m_scene || !m_scene->GetWave() || m_scene->GetDisplayType() == EWaveDisplayType::Loudness)
        return;
    const QPoint point = e->pos();
    const TRulerButton* button = ButtonAt(point);
    // The hovered button is remembered by kind and index, not by pointer, so it can still be
    // matched after the list is rebuilt.
    const std::pair<int, int> identity = button ? std::make_pair(button->kind, button->index) : std::make_pair(-1, -1);
    if (identity != m_hovered) {
        m_hovered = identity;
        update();
    }
    // Channels are highlighted only right of the column and off the buttons, and only in the mode
    // where a click would select them.
    if (!button && (!m_buttonColumn || point.x() >= kButtonColumnWidth) &&
        Wave::Options()->waveEditCursorMode == Wave::EEditCursorMode::SelectedChannels) {
        const TWaveScene::TChannelMaskHit hit = m_scene->ChannelMaskAt(point);
        // TODO(qtx): the five channel-selection cursors of the cursor table.
        setCursor(Qt::PointingHandCursor);
        // Moving within the same hit changes nothing visible, so the repaint is saved.
        if (m_hover.valid && m_hover.mask == hit.mask && m_hover.group == hit.group && m_hover.kind == hit.kind)
            return;
        m_hover = {hit.mask, hit.group, hit.kind, true};
        update();
        return;
    }
    if (m_hover.valid) {
        m_hover.valid = false;
        update();
    }
    unsetCursor();
}

// A press on a button is ignored here because buttons act on release; otherwise it would also
// select the channels beneath.
void TLevelRuler::mousePressEvent(QMouseEvent* e)
{
    if (!m_scene || !m_scene->GetWave() || ButtonAt(e->pos()))
        return;
    TWave& wave = *m_scene->GetWave();
    if (e->button() == Qt::LeftButton &&
        Wave::Options()->waveEditCursorMode == Wave::EEditCursorMode::SelectedChannels) {
        uint64_t mask = m_scene->ChannelMaskAt(e->pos()).mask;
        // Shift joins the hit with the current selection and fills the gap. With channel 1
        // selected and a hit on channel 4, low is 1 and high is 4, so bits 1 to 4 are set and the
        // mask is 30.
        if (e->modifiers() & Qt::ShiftModifier) {
            mask |= wave.GetSelectedChannels() & wave.GetSamplePattern().channels.mask;
            // The bit-scan builtins are undefined for 0.
            if (mask) {
                const int low = __builtin_ctzll(mask), high = 63 - __builtin_clzll(mask);
                for (int bit = low; bit <= high; ++bit)
                    mask |= uint64_t(1) << bit;
            }
        }
        wave.SetSelectedChannels(mask, true, true);
        m_scene->update();
        update();
    }
    // TODO(qtx): the customisable ruler menus "PopupMenuWaveLevelRulerMain" and "PopupMenuWaveLevelRulerOverview".
}

void TLevelRuler::customEvent(QEvent* e)
{
    if (e->type() != TMouseActionChanceEvent::EventType())
        return QWidget::customEvent(e);
    auto* chance = static_cast<TMouseActionChanceEvent*>(e);
    // Outside the waveform display, for other buttons and over the button column the event is left
    // unaccepted and without an answer.
    if (!m_scene || m_scene->GetDisplayType() != EWaveDisplayType::Waveform || chance->button != Qt::LeftButton ||
        (m_buttonColumn && chance->position.x() <= 47))
        return;
    e->accept();
    // The wave control may sit several levels up, so the whole parent chain is searched. The new
    // action is handed over through the event; the ruler keeps no pointer to it.
    for (QObject* object = parent(); object; object = object->parent())
        if (auto* control = qobject_cast<TWaveControl*>(object)) {
            chance->answer = new TVertZoomingAction(control, chance->position);
            return;
        }
}

void TLevelRuler::mouseReleaseEvent(QMouseEvent* e)
{
    const TRulerButton* button = ButtonAt(e->pos());
    if (!button || !m_scene)
        return;
    // Copied because the actions below can lead to a new zoning, which rebuilds the list and would
    // leave the pointer dangling.
    const TRulerButton pressed = *button;
    TWave* wave = m_scene->GetWave();
    switch (pressed.kind) {
    case TRulerButton::kMute:
        // PaintButton leaves these buttons out under the same condition, so a click on the empty
        // spot must do nothing.
        if (MuteSoloSuspended() || !wave)
            return;
        TWaveMuteSoloHandler(*wave).ClickMute(pressed.index);
        break;
    case TRulerButton::kSolo: {
        if (MuteSoloSuspended() || !wave)
            return;
        // Other modifier bits, such as the keypad one, are masked out because the comparisons
        // below need exact equality.
        const Qt::KeyboardModifiers keys =
            e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Ctrl+Alt defeats and Ctrl alone toggles; every other combination, Ctrl+Shift included,
        // solos exclusively.
        const ESoloClick mode = keys == (Qt::ControlModifier | Qt::AltModifier) ? ESoloClick::Defeat
                                : keys == Qt::ControlModifier                   ? ESoloClick::Toggle
                                                                                : ESoloClick::Exclusive;
        TWaveMuteSoloHandler(*wave).ClickSolo(pressed.index, mode);
        break;
    }
    // Any mode other than AllChannels switches back to AllChannels.
    case TRulerButton::kCursorMode:
        // TODO(qtx): trigger "ActWaveCursorMode" through the main window's command registry.
        Wave::SetEditCursorMode(Wave::Options()->waveEditCursorMode == Wave::EEditCursorMode::AllChannels
                                    ? Wave::EEditCursorMode::SelectedChannels
                                    : Wave::EEditCursorMode::AllChannels);
        break;
    case TRulerButton::kPlayChannel:
        // TODO(qtx): trigger "ActPlayChannelAtCursor" through the main window's command registry.
        Wave::SetPlayFocusedChannels(!Wave::Options()->playFocusedChannels);
        break;
    case TRulerButton::kFold: {
        const TChannelGroups groups = GetLayoutGroups(m_scene->Zoning().Layout());
        // A group index beyond the layout is passed on as channel -1.
        const int first = pressed.index < groups.size() ? groups[pressed.index].first : -1;
        const bool shift = e->modifiers() & Qt::ShiftModifier;
        const bool control = e->modifiers() & Qt::ControlModifier;
        // No key passes 3 and 1, Shift 2 and 3, Control 2 and 2; with both held Control wins.
        m_scene->FoldChannelGroup(first, !shift && !control ? 3 : 2, control ? 2 : shift ? 3 : 1);
        return; // the rezoning has rebuilt the buttons
    }
    default: break;
    }
    update();
    m_scene->update();
}

int TLevelRuler::LabelHeight() const
{
    // Measured on a fixed sample, so the height depends on the font alone and all areas space
    // their labels alike.
    return TAutoSetting_Fonts::GetFontMetrics(EFontId(m_fontId)).boundingRect("-00000").height();
}

void TLevelRuler::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const TColorTheme& theme = GetColorTheme();
    const QColor background = theme.editArea.rulerBackground;
    // Must come before the early return, since the widget is declared opaque and would otherwise
    // show leftover pixels.
    painter.fillRect(rect(), background);
    if (!m_scene || !m_scene->GetWave())
        return;
    painter.setFont(TAutoSetting_Fonts::GetFont(EFontId(m_fontId)));
    const TWaveZoning& z = m_scene->Zoning();
    if (m_hover.valid) {
        const auto spans = z.channelSpans(m_hover.mask);
        // QColor::darker with a factor below 100 brightens, so 75 lifts the spans in a dark theme
        // and 108 dims them slightly in a light one.
        for (const auto& [top, bottom] : spans)
            painter.fillRect(QRect(QPoint(m_buttonColumn ? kButtonColumnWidth : 0, top), QPoint(width() - 1, bottom)),
                             background.darker(IsDarkTheme() ? 75 : 108));
    }
    if (m_buttonColumn)
        painter.fillRect(QRect(QPoint(0, z.top), QPoint(kButtonColumnWidth - 1, height() - 1)),
                         IsDarkTheme() ? background.lighter(120) : background.darker(120));
    const int labelHeight = LabelHeight();
    // The loudness scale is shared by all channels, so only area 0 is painted.
    const int n = m_scene->GetDisplayType() == EWaveDisplayType::Loudness ? 1 : z.AreaCount();
    for (int i = 0; i < n; ++i)
        PaintArea(painter, i, labelHeight);
    // Buttons come last so that they lie on top of the column and the channel names.
    for (const TRulerButton& button : m_buttons)
        PaintButton(painter, button);
    Q_UNUSED(e)
}

void TLevelRuler::PaintButton(QPainter& painter, const TRulerButton& button)
{
    const bool hovered = m_hovered == std::make_pair(button.kind, button.index);
    const TRef<const Wave::TOptions> options = Wave::Options();
    // Each early return below has to restore the painter, or its state would leak into the next
    // button.
    painter.save();
    bool on = false;
    QIcon icon;
    const TWave* wave = m_scene ? m_scene->GetWave() : nullptr;
    switch (button.kind) {
    case TRulerButton::kFold: {
        QStyleOption option;
        option.initFrom(this);
        option.rect = button.rect.adjusted(3, 3, -3, -3);
        option.state = QStyle::State_Enabled | (hovered ? QStyle::State_MouseOver : QStyle::State_None);
        option.palette.setColor(QPalette::ButtonText, m_textColor);
        option.palette.setColor(QPalette::WindowText, m_textColor);
        if (hovered)
            painter.fillRect(button.rect, GetColorTheme().editArea.rulerBackground.lighter(180));
        style()->drawPrimitive(button.folded ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown, &option,
                               &painter, this);
        painter.restore();
        return;
    }
    case TRulerButton::kMute: {
        // The button is left out of the picture but stays in m_buttons.
        if (MuteSoloSuspended() || !wave) {
            painter.restore();
            return;
        }
        const uint64_t mask = GroupMask(m_scene->Zoning(), button.index);
        // Lit only when the whole group is muted: for mask 12 and muted channels 4 it stays off.
        // The test for 0 keeps an unknown group from matching.
        on = mask != 0 && (wave->GetMutedChannels() & mask) == mask;
        icon = GetSkinIcon(QStringLiteral("track_control_mute 16"));
        break;
    }
    case TRulerButton::kSolo: {
        if (MuteSoloSuspended() || !wave) {
            painter.restore();
            return;
        }
        // 0 is off and 2 is solo defeat with its own icon; other values show the plain solo icon.
        const int solo = wave->GetGroupMuteSolo(button.index).second;
        on = solo != 0;
        icon = GetSkinIcon(solo == 2 ? QStringLiteral("track_control_solo_defeat 16")
                                     : QStringLiteral("track_control_solo 16"));
        break;
    }
    case TRulerButton::kCursorMode:
        on = options->waveEditCursorMode == Wave::EEditCursorMode::AllChannels;
        icon = GetSkinIcon(on ? QStringLiteral("channel_selection_both 16")
                              : QStringLiteral("channel_selection_single 16"));
        break;
    case TRulerButton::kPlayChannel:
        // The stored play option alone doesn't light the button; it takes effect only in the
        // SelectedChannels mode.
        on = options->waveEditCursorMode == Wave::EEditCursorMode::SelectedChannels && options->playFocusedChannels;
        icon = GetSkinIcon(on ? QStringLiteral("only_play_channels_with_cursor_on 16")
                              : QStringLiteral("only_play_channels_with_cursor_off 16"));
        break;
    default: break;
    }
    // TODO(qtx): the toggle-button and icon-button painters of the shared widgets.
    const QColor base = GetColorTheme().editArea.rulerBackground;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_tickColor);
    painter.setBrush(on ? QBrush(base.darker(140)) : hovered ? QBrush(base.lighter(130)) : QBrush(Qt::NoBrush));
    // The half-pixel inset puts the one-pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    painter.drawRoundedRect(QRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    icon.paint(&painter, button.rect.adjusted(1, 1, -1, -1));
    painter.restore();
}

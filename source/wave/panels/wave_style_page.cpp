// The page "Style" of the audio-file preferences: the colours and drawing options of the wave colour styles, and the
// conditions under which a style is chosen for a file. Edits are shown at once; Cancel restores the styles.

#include "app/sonarix_application.h"
#include "qtx/application/gui_application.h"
#include "qtx/controls/colors/color_triangle.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/theme_id.h"
#include "qtx/style/wave/wave_style_theme.h"
#include "wave/panels/wave_preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The values are stored in the low byte of the tree's item codes, so they must stay below 256, and
// 0 is left free to mean no element. The order matters too: the first ten, kWaveform to kHalfAxis,
// exist per channel and index kChannelElements, and the four backgrounds must stay adjacent for
// IsBackground.
enum EElement : int {
    kWaveform = 1,
    kWaveformSelected,
    kOutline,
    kOutlineSelected,
    kBackgroundTop,
    kBackgroundTopSelected,
    kBackgroundBottom,
    kBackgroundBottomSelected,
    kMainAxis,
    kHalfAxis,
    kSeparator,
    kMarkerLine,
    kEditLine,
    kEditHead,
    kEndOfFile,
    kEditCursor,
    kEditCursorNoFocus,
    kPlayCursor,
    kPreRoll,
    kTimeRuler,
    kTimeRulerFont,
    kLevelRuler,
    kLevelRulerFont,
};

// Only the leaves of the tree carry this data; view and channel rows have none, which is how they
// are told apart from editable elements.
constexpr int kCodeRole = Qt::UserRole + 1;

/// Kept between openings.
int gLastStyle = 0;
// A code made by CodeOf, or -1 until an element has been shown.
int gLastElementCode = -1;

// Indexed by element - 1, so the texts must follow the enum: kHalfAxis is 10 and finds its text at
// index 9.
const char* const kChannelElements[] = {
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform Outline"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform Outline (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Top"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Top (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Bottom"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Background Bottom (Selected)"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform Main Axis"),
    QT_TRANSLATE_NOOP("WavePreferencesDialog", "Waveform 50% Axis"),
};

// A row for an element that a view has once, not per channel; its code is built with channel 0.
struct TViewElement {
    int element;
    const char* text;
};

// In the order of the tree.
const TViewElement kViewElements[] = {
    {kSeparator, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Channel separator")},
    {kEditCursor, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Cursor (Edit)")},
    {kEditCursorNoFocus, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Cursor (Edit, No Focus)")},
    {kPlayCursor, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Cursor (Play)")},
    {kPreRoll, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Pre- / Post-Roll Indication")},
    {kMarkerLine, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Marker Line")},
    {kEditLine, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Edit Indicator Line")},
    {kEditHead, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Edit Indicator Head")},
    {kEndOfFile, QT_TRANSLATE_NOOP("WavePreferencesDialog", "End of File Indicator")},
    {kTimeRuler, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Time Ruler Style")},
    {kTimeRulerFont, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Time Ruler Font")},
    {kLevelRuler, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Level Ruler Style")},
    {kLevelRulerFont, QT_TRANSLATE_NOOP("WavePreferencesDialog", "Level Ruler Font")},
};

// Packs the three numbers so that they can be taken apart by division: view 1, channel 1, element
// 10 gives 65536 + 256 + 10 = 65802. Back again, 65802 / 65536 is 1, (65802 / 256) % 256 is 1 and
// 65802 % 256 is 10.
int CodeOf(int view, int channel, int element)
{
    return view * 65536 + channel * 256 + element;
}

// For these elements the alpha is edited separately from the colour: ApplyColour preserves it and
// ApplyTransparency writes it. None of them depends on the channel.
bool HasTransparency(int element)
{
    return element == kMarkerLine || element == kEditLine || element == kEditCursor || element == kEditCursorNoFocus;
}

// A range test over the enum, covering top and bottom, normal and selected. _UpdatedElementColor
// uses it to keep background edits to the selected channel.
bool IsBackground(int element)
{
    return element >= kBackgroundTop && element <= kBackgroundBottomSelected;
}

// Returns a reference into the style, never an out-of-range one: an empty list first gets a
// default entry, and the channel wraps around the list. With a single entry, channels 0 and 1 both
// give entry 0, so they share their colours.
TWaveChannelColors& ChannelSet(TWaveStyle& style, int channel)
{
    if (style.channels.isEmpty())
        style.channels.append(TWaveChannelColors());
    return style.channels[channel % style.channels.size()];
}

/// The colour of an element of a style; null for an element without one.
QColor* ColourOf(TWaveStyle& style, int channel, int element)
{
    // Fetched for view-wide elements as well, where it goes unused; the cases from kSeparator on
    // ignore the channel. The returned pointer leads into the style itself, so writing through it
    // edits the style.
    TWaveChannelColors& colours = ChannelSet(style, channel);
    switch (element) {
    case kWaveform: return &colours.wav.nor;
    case kWaveformSelected: return &colours.wav.sel;
    case kOutline: return &colours.wao.nor;
    case kOutlineSelected: return &colours.wao.sel;
    case kBackgroundTop: return &colours.bac.nor;
    case kBackgroundTopSelected: return &colours.bac.sel;
    case kBackgroundBottom: return &colours.bab.nor;
    case kBackgroundBottomSelected: return &colours.bab.sel;
    case kMainAxis: return &colours.cax;
    case kHalfAxis: return &colours.chx;
    case kSeparator: return &style.ccs;
    case kMarkerLine: return &style.cml;
    case kEditLine: return &style.eml;
    case kEditHead: return &style.emh;
    case kEndOfFile: return &style.ceo;
    case kEditCursor: return &style.ccf;
    case kEditCursorNoFocus: return &style.ccn;
    case kPlayCursor: return &style.cpc;
    case kPreRoll: return &style.cpr;
    case kTimeRuler: return &style.tru.cti;
    case kTimeRulerFont: return &style.tru.ctx;
    case kLevelRuler: return &style.lru.tickColor;
    case kLevelRulerFont: return &style.lru.textColor;
    default: return nullptr;
    }
}

// An invalid colour gives a fully transparent icon of the same size, so the tree's texts stay
// aligned.
QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    if (colour.isValid()) {
        QPainter painter(&pixmap);
        painter.fillRect(pixmap.rect(), colour);
        painter.setPen(Qt::gray);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, so the right and bottom edges are pulled in to keep the frame inside.
        painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    }
    return QIcon(pixmap);
}

/// The size choices of an element that has them, as text and stored value.
std::vector<std::pair<QString, int>> SizeChoices(int element)
{
    // The texts are translated in the dialog's context, since a free function has no tr of its
    // own.
    const auto tr = [](const char* text) { return QCoreApplication::translate("WavePreferencesDialog", text); };
    switch (element) {
    case kEditCursor:
    case kEditCursorNoFocus: return {{tr("Thin"), 1}, {tr("Medium"), 2}, {tr("Thick"), 3}};
    case kTimeRuler: return {{tr("Hidden"), 0}, {tr("Compact"), 1}, {tr("Two Levels"), 2}};
    case kTimeRulerFont:
    case kLevelRulerFont: return {{tr("Small"), 0}, {tr("Medium"), 2}, {tr("Large"), 4}};
    default: return {};
    }
}

// Reads the field that ApplyOption writes for the same element, so the two must be changed
// together with SizeChoices. The 0 for other elements is not used, because _UpdateElementControls
// asks only when there are choices.
int SizeValueOf(const TWaveStyle& style, int element)
{
    switch (element) {
    case kEditCursor:
    case kEditCursorNoFocus: return style.cw;
    case kTimeRuler: return style.tru.mod;
    case kTimeRulerFont: return style.tru.fon;
    case kLevelRulerFont: return style.lru.fontId;
    default: return 0;
    }
}

// With conditions set, the condition signal goes out before the redraw signal. The document views
// are refreshed last, whether or not the application is a TSonarixApplication.
void TellViews(bool conditions)
{
    if (TSonarixApplication* application = qobject_cast<TSonarixApplication*>(qApp)) {
        if (conditions)
            emit application->signalUpdatedWaveStyleCondition();
        emit application->signalUpdatedWaveStyle(kWaveRedraw);
    }
    if (TDocManager* manager = TDocManager::GetInstance())
        manager->RefreshAllViews();
}

} // namespace

// Builds the controls and fills the member pointers, but connects nothing and shows no style; that
// is left to SetupThemeControls, which therefore has to run after it.
Form::TItem Ui::WavePreferencesDialog::StylePage()
{
    using namespace Form;
    // Make has to run first, as it sets the member that the following lines configure.
    const auto component = [](TNumericSpinBox*& member, const char* name, const QString& whatsThis) {
        TItem item = Make(member, name);
        member->setProperty("max", 255);
        member->setWhatsThis(whatsThis);
        return item;
    };
    const auto rate = [](TNumericSpinBox*& member, const char* name, const QString& whatsThis) {
        TItem item = Make(member, name);
        member->setProperty("min", 5000);
        member->setProperty("max", 384000);
        member->SetSuffix(tr(" Hz"));
        member->setWhatsThis(whatsThis);
        return item;
    };
    // Runs parallel to bitValues; an added depth needs an entry in both and a higher limit in the
    // loop that fills the boxes.
    const QString bitDepths[] = {tr("8 bit"),  tr("16 bit"),       tr("20 bit"),
                                 tr("24 bit"), tr("32 bit float"), tr("64 bit float")};
    // The floating-point depths are stored as negative numbers. These values are the item data,
    // which is what the style conditions hold and what findData looks for.
    const int bitValues[] = {8, 16, 20, 24, -32, -64};
    const TItem page = Column{
        Row{CONTROL(m_theme), CONTROL(m_resetTheme).Text(tr("Reset")).Icon(QStringLiteral("undo 16")),
            CONTROL(m_waveStyleComboBox).WhatsThis(tr("Select one of the available styles to edit.")).Grow()},
        CONTROL(m_colorControls)
            .Grow()
            .Holds(Row{
                CONTROL(m_elements).WhatsThis(tr("Select the visual element to edit.")).Grow(),
                Column{
                    CONTROL(m_colorTriangle).MinSize(200, 200),
                    Fields{{CONTROL(m_labRed, tr("Red")),
                            component(m_red, "m_red", tr("The red component of the RGB color."))},
                           {CONTROL(m_labGreen, tr("Green")),
                            component(m_green, "m_green", tr("The green component of the RGB color."))},
                           {CONTROL(m_labBlue, tr("Blue")),
                            component(m_blue, "m_blue", tr("The blue component of the RGB color."))}},
                    Row{CONTROL(m_copy, tr("Copy Color"))
                            .Icon(QStringLiteral("copy 16"))
                            .WhatsThis(tr("Copy the current color to the clipboard.")),
                        CONTROL(m_paste, tr("Paste"))
                            .Icon(QStringLiteral("paste 16"))
                            .WhatsThis(tr("Paste the color from the clipboard."))},
                    CONTROL(m_changeBothChannels, tr("Change Both Channels If Applicable"))
                        .WhatsThis(tr("If this option is activated, style changes that can be independent for each "
                                      "audio channel are applied to both audio channels.")),
                    CONTROL(m_changeBothViews, tr("Change Both Main View and Overview"))
                        .Checked()
                        .WhatsThis(tr("If this is activated, style changes are applied to the main view and "
                                      "overview.")),
                    CONTROL(m_dimMutedChannels, tr("Dim Playback Cursor for Muted Channels"))
                        .Hidden()
                        .WhatsThis(tr("If this option is activated, the part of the playback cursor that overlaps "
                                      "muted audio channels is dimmed.")),
                    Fields{{CONTROL(m_transparencyLabel, tr("Transparency")),
                            component(m_transparency, "m_transparency",
                                      tr("Edit the degree of transparency of the selected element."))}},
                    CONTROL(m_hideCheckBox, tr("Hide"))
                        .WhatsThis(tr("If this is activated, the selected element will be hidden.")),
                    CONTROL(m_dottedLine, tr("Dotted Line"))
                        .WhatsThis(tr("If this is activated, the line corresponding to the selected element will be "
                                      "dotted.")),
                    CONTROL(m_sizeElement).WhatsThis(tr("Edit the size of the selected element.")),
                    CONTROL(m_transparent, tr("Transparent"))
                        .WhatsThis(tr("If this is activated, you can alter the transparency of the selected "
                                      "element.")),
                    Stretch(),
                },
                CONTROL(m_conditionBox)
                    .Text(tr("This Style Is Used If These Conditions Apply"))
                    .WhatsThis(tr("If more than one option is activated, all of them must be verified for the style to "
                                  "be automatically applied."))
                    .Holds(Column{
                        CONTROL(m_condMidSide, tr("Mid/Side Display")),
                        CONTROL(m_condFileExt, tr("File Extension Is Any Of..."))
                            .WhatsThis(tr("If this is activated, the style will be applied automatically for files "
                                          "having a specified extension.")),
                        CONTROL(m_fileExt).WhatsThis(tr("Separate extensions with a <b>;</b> character.")),
                        CONTROL(m_condName, tr("Name Contains Any of These Keywords..."))
                            .WhatsThis(tr("If this is activated, the style will be applied automatically for files "
                                          "having certain keywords in their name.")),
                        CONTROL(m_name).WhatsThis(tr("Separate keywords with a <b>;</b> character.")),
                        CONTROL(m_condSampleRate, tr("Sample Rate Is in the Range..."))
                            .WhatsThis(tr("If this is activated, the style will be applied automatically for files "
                                          "having a sample rate within the specified range.")),
                        Row{rate(m_sampleRateLow, "m_sampleRateLow", tr("The lowest sample rate for this style.")),
                            rate(m_sampleRateHigh, "m_sampleRateHigh", tr("The highest sample rate for this style."))},
                        CONTROL(m_condBitResolution, tr("Bit Depth Is in the Range..."))
                            .WhatsThis(tr("If this is activated, the style will be applied automatically for files "
                                          "having a bit depth within the specified range.")),
                        Row{CONTROL(m_bitResolutionLow).WhatsThis(tr("The lowest bit depth for this style.")),
                            CONTROL(m_bitResolutionHigh).WhatsThis(tr("The highest bit depth for this style."))},
                        CONTROL(m_condNumChannels, tr("Number of Channels Is..."))
                            .WhatsThis(tr("If this is activated, the style will be applied automatically for files "
                                          "having the specified number of channels.")),
                        CONTROL(m_numChannels)
                            .Range(1, 2)
                            .WhatsThis(tr("The number of channels related to this style.")),
                        Stretch(),
                    }),
            }),
    };
    // From here on the members are used directly, which is possible only because evaluating page
    // has created them.
    for (QComboBox* box : {m_bitResolutionLow, m_bitResolutionHigh})
        for (int i = 0; i < 6; ++i)
            box->addItem(bitDepths[i], bitValues[i]);
    m_waveStyleComboBox->setMaxVisibleItems(20);
    m_elements->setHeaderLabels({tr("Parts")});
    m_elements->setProperty("_cm_FixedIconColor", true);
    m_elements->setMinimumWidth(220);
    m_resetTheme->setPopupMode(QToolButton::InstantPopup);
    m_resetTheme->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_resetTheme->setAutoRaise(true);
    m_resetTheme->setProperty("_cm_ForceNoPopupMenuArrow", true);
    return CONTROL(m_stylePage).Text(tr("Style")).Holds(page);
}

// With no style selected, the remembered one is kept. SetupThemeControls uses it to choose the
// style shown at the next opening.
void TWavePreferencesDialog::RememberShownStyle() const
{
    if (CurrentStyle() >= 0)
        gLastStyle = CurrentStyle();
}

void TWavePreferencesDialog::RefreshStyleViews()
{
    TellViews(true);
}

// The index into GetWaveStyleList, taken from the item's data and not its text, since the text of
// a named style can be edited; -1 when no item is current.
int TWavePreferencesDialog::CurrentStyle() const
{
    const QVariant data = m_waveStyleComboBox->currentData();
    return data.isValid() ? data.toInt() : -1;
}

// Styles can be edited only under the custom theme or in the developer interface. The theme
// selector m_theme is left out of the list, so the user can still switch from a fixed theme to the
// custom one.
void TWavePreferencesDialog::EnableStyleEditing()
{
    const TGuiApplication* application = TGuiApplication::GetInstance();
    const bool editable = GetWaveStyleThemeId() == kCustomTheme || (application && application->IsDeveloperUi());
    for (QWidget* widget :
         {static_cast<QWidget*>(m_waveStyleComboBox), static_cast<QWidget*>(m_resetTheme), m_colorControls})
        widget->setEnabled(editable);
}

// Fills the controls from the current theme and styles, connects them, and then shows the
// remembered style and element. The order matters: choices made before a connection exists cause
// no edit, and the explicit update near the end makes up for the signals not received.
void TWavePreferencesDialog::SetupThemeControls()
{
    SetupThemeSelector(m_theme, m_resetTheme,
                       [this](int themeId, const QString& name) { ResetFromFactoryTheme(themeId, name); });
    {
        // Showing the current theme must not look like a choice by the user: ChangeTheme would
        // save and reload the styles.
        const QSignalBlocker blocker(m_theme);
        m_theme->setCurrentIndex(std::max(0, m_theme->findData(GetWaveStyleThemeId())));
    }
    connect(m_theme, qOverload<int>(&QComboBox::currentIndexChanged), this, &TWavePreferencesDialog::ChangeTheme);
    EnableStyleEditing();

    const std::vector<TDualWaveStyle>& styles = GetWaveStyleList();
    for (int i = 0; i < int(styles.size()); ++i)
        m_waveStyleComboBox->addItem(styles[size_t(i)].name, i);
    // Set before the connection below, so nothing is updated yet. A remembered style that is no
    // longer listed falls back to the first one.
    m_waveStyleComboBox->setCurrentIndex(std::max(0, m_waveStyleComboBox->findData(gLastStyle)));
    connect(m_waveStyleComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { _UpdateStyleControls(m_waveStyleComboBox->itemData(index).toInt()); });

    // Views 0 and 1 are the indices into TDualWaveStyle::styles, the main view and the overview.
    // Channel and view rows get no code, so selecting one of them leaves the colour controls
    // disabled.
    for (int view = 0; view < 2; ++view) {
        auto* viewItem = new QTreeWidgetItem(m_elements, {view == 0 ? tr("Main view") : tr("Overview")});
        for (int channel = 0; channel < 2; ++channel) {
            auto* channelItem =
                new QTreeWidgetItem(viewItem, {channel == 0 ? tr("Left Channel") : tr("Right Channel")});
            for (int element = kWaveform; element <= kHalfAxis; ++element) {
                auto* item = new QTreeWidgetItem(channelItem, {tr(kChannelElements[element - 1])});
                item->setData(0, kCodeRole, CodeOf(view, channel, element));
            }
        }
        for (const TViewElement& row : kViewElements) {
            auto* item = new QTreeWidgetItem(viewItem, {tr(row.text)});
            item->setData(0, kCodeRole, CodeOf(view, 0, row.element));
        }
    }
    m_elements->expandAll();
    connect(m_elements, &QTreeWidget::itemSelectionChanged, this, &TWavePreferencesDialog::_UpdateElementControls);
    connect(m_elements, &QTreeWidget::itemDoubleClicked, this, &TWavePreferencesDialog::_UpdateElementControlsEx);
    // The spin boxes and the triangle mirror each other. Whichever the user moves sets the other
    // under m_syncingColour, which stops the answer from coming back, and the colour is then
    // stored once.
    for (TNumericSpinBox* box : {m_red, m_green, m_blue})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, this, [this] {
            if (m_syncingColour)
                return;
            m_syncingColour = true;
            m_colorTriangle->setColor(CurrentColour());
            m_syncingColour = false;
            _UpdatedElementColor(CurrentColour());
        });
    connect(m_colorTriangle, &QtColorTriangle::colorChanged, this, [this](const QColor& colour) {
        if (m_syncingColour)
            return;
        m_syncingColour = true;
        // Without the flag, the first of these three calls could store a mix of the new red and
        // the old green and blue.
        m_red->SetValue(colour.red());
        m_green->SetValue(colour.green());
        m_blue->SetValue(colour.blue());
        m_syncingColour = false;
        _UpdatedElementColor(CurrentColour());
    });
    // clicked and activated are sent for user actions only, so the setChecked and setCurrentIndex
    // calls that show an element do not write it back.
    for (QCheckBox* box : {m_hideCheckBox, m_dottedLine, m_transparent, m_dimMutedChannels})
        connect(box, &QCheckBox::clicked, this, &TWavePreferencesDialog::_UpdatedElementOption);
    connect(m_sizeElement, qOverload<int>(&QComboBox::activated), this, &TWavePreferencesDialog::_UpdatedElementOption);
    connect(m_transparency, &TAbstractNumericSpinBox::signalNewValue, this,
            &TWavePreferencesDialog::_UpdatedElementTransparency);
    connect(m_copy, &QPushButton::clicked, this, &TWavePreferencesDialog::_Copy);
    connect(m_paste, &QPushButton::clicked, this, &TWavePreferencesDialog::_Paste);

    // Each condition shows its values only while it is on.
    const std::pair<QCheckBox*, std::vector<QWidget*>> pairs[] = {
        {m_condFileExt, {m_fileExt}},
        {m_condName, {m_name}},
        {m_condSampleRate, {m_sampleRateLow, m_sampleRateHigh}},
        {m_condBitResolution, {m_bitResolutionLow, m_bitResolutionHigh}},
        {m_condNumChannels, {m_numChannels}},
    };
    for (const auto& [box, values] : pairs)
        for (QWidget* value : values) {
            // Sets the starting state; after that toggled is used, not clicked, because the values
            // must also follow when _UpdateStyleControls ticks a box for another style.
            value->setVisible(box->isChecked());
            connect(box, &QCheckBox::toggled, value, &QWidget::setVisible);
        }
    for (QCheckBox* box :
         {m_condMidSide, m_condFileExt, m_condName, m_condSampleRate, m_condBitResolution, m_condNumChannels})
        connect(box, &QCheckBox::clicked, this, &TWavePreferencesDialog::_UpdatedCondition);
    // textEdited, unlike textChanged, is not sent by setText, so filling in a style's words does
    // not count as an edit.
    for (QLineEdit* edit : {m_fileExt, m_name})
        connect(edit, &QLineEdit::textEdited, this, &TWavePreferencesDialog::_UpdatedCondition);
    for (TNumericSpinBox* box : {m_sampleRateLow, m_sampleRateHigh, m_numChannels})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, this, &TWavePreferencesDialog::_UpdatedCondition);
    for (QComboBox* box : {m_bitResolutionLow, m_bitResolutionHigh})
        connect(box, qOverload<int>(&QComboBox::activated), this, &TWavePreferencesDialog::_UpdatedCondition);

    // The selection is still empty here, so _UpdateElementControls returns before it touches
    // gLastElementCode, and the remembered element can be selected next. Selecting it triggers the
    // update of its controls.
    _UpdateStyleControls(CurrentStyle());
    if (gLastElementCode >= 0)
        if (QTreeWidgetItem* item = ElementItem(gLastElementCode))
            item->setSelected(true);
    // Last, so that nothing done while filling the controls counts as a change by the user.
    m_stylesChanged = false;
}

// Searches the whole tree for the leaf with this code, skipping rows without one. Returns null
// when there is no match, so the caller has to check.
QTreeWidgetItem* TWavePreferencesDialog::ElementItem(int code) const
{
    for (QTreeWidgetItemIterator it(m_elements); *it; ++it)
        if ((*it)->data(0, kCodeRole).isValid() && (*it)->data(0, kCodeRole).toInt() == code)
            return *it;
    return nullptr;
}

// Gives -1 for no selection, for several items, or for a view or channel row. The handlers below
// rely on that to ignore edits that have no element to go to.
int TWavePreferencesDialog::SelectedElementCode() const
{
    const QList<QTreeWidgetItem*> selected = m_elements->selectedItems();
    if (selected.size() != 1 || !selected.first()->data(0, kCodeRole).isValid())
        return -1;
    return selected.first()->data(0, kCodeRole).toInt();
}

// Recolours each leaf from the current style, not just the edited one, since a single edit may
// reach the other channel and the other view.
void TWavePreferencesDialog::RefreshSwatches()
{
    const int index = CurrentStyle();
    if (index < 0 || index >= int(GetWaveStyleList().size()))
        return;
    TDualWaveStyle& style = GetWaveStyleList()[size_t(index)];
    for (QTreeWidgetItemIterator it(m_elements); *it; ++it) {
        const QVariant code = (*it)->data(0, kCodeRole);
        if (!code.isValid())
            continue;
        const int value = code.toInt();
        if (const QColor* colour = ColourOf(style.styles[value / 65536], (value / 256) % 256, value % 256))
            (*it)->setIcon(0, Swatch(*colour));
    }
}

// Shows the style at this index in all controls, then the selected element of that style. An index
// outside the list changes nothing. The first two styles are special: 0 has no conditions, 1 is
// tied to the Mid/Side display, and those from 2 on can be named and given conditions.
void TWavePreferencesDialog::_UpdateStyleControls(int index)
{
    if (index < 0 || index >= int(GetWaveStyleList().size()))
        return;
    TDualWaveStyle& style = GetWaveStyleList()[size_t(index)];
    // A counter, not a flag, so guarded sections can nest. While it is above zero, the handlers
    // for colours, transparency, options and conditions return at once, and setting the controls
    // writes nothing back into the style.
    ++m_styleUpdateGuard;
    const bool named = index >= 2;
    m_waveStyleComboBox->setEditable(named);
    if (named && !m_nameConnected && m_waveStyleComboBox->lineEdit()) {
        connect(m_waveStyleComboBox->lineEdit(), &QLineEdit::textEdited, this,
                &TWavePreferencesDialog::_UpdatedStyleName);
        m_nameConnected = true;
    }
    m_conditionBox->setEnabled(index >= 1);
    // Reading the main view's copy is enough, because _UpdatedCondition writes the same conditions
    // to both views.
    const TWaveStyleCondition& condition = style.styles[0].con;
    const std::pair<QCheckBox*, bool> flags[] = {
        {m_condMidSide, condition.ms},     {m_condFileExt, condition.cex},       {m_condName, condition.cke},
        {m_condSampleRate, condition.csr}, {m_condBitResolution, condition.cbi}, {m_condNumChannels, condition.cch}};
    for (const auto& [box, on] : flags) {
        // For style 1 the group is enabled but its boxes are not: Mid/Side is shown ticked and the
        // others clear, whatever the stored flags say.
        box->setEnabled(index >= 2);
        box->setChecked(index == 1 ? box == m_condMidSide : on);
    }
    m_fileExt->setText(condition.exw);
    m_name->setText(condition.kew);
    m_sampleRateLow->SetValue(condition.sr1);
    m_sampleRateHigh->SetValue(condition.sr2);
    // A stored depth that is not in the list, such as 0, gives -1 and an empty box;
    // _UpdatedCondition turns that back into 0.
    m_bitResolutionLow->setCurrentIndex(m_bitResolutionLow->findData(condition.bi1));
    m_bitResolutionHigh->setCurrentIndex(m_bitResolutionHigh->findData(condition.bi2));
    m_numChannels->SetValue(condition.ch);
    RefreshSwatches();
    --m_styleUpdateGuard;
    // Called after the guard is released; it raises the guard itself while it sets the element's
    // controls.
    _UpdateElementControls();
}

// Built from the three spin boxes alone, so it is opaque; a stored alpha has to be kept by
// ApplyColour.
QColor TWavePreferencesDialog::CurrentColour() const
{
    return QColor(int(m_red->GetValue()), int(m_green->GetValue()), int(m_blue->GetValue()));
}

void TWavePreferencesDialog::_UpdateElementControlsEx()
{
    _UpdateElementControls();
}

// Hides the optional controls first and then shows those that suit the selected element, so
// nothing is left over from the previous one. Without an element or a style, the colour controls
// are disabled and the remembered element is kept.
void TWavePreferencesDialog::_UpdateElementControls()
{
    const int code = SelectedElementCode();
    const int element = code >= 0 ? code % 256 : 0;
    const int index = CurrentStyle();
    for (QWidget* widget : {static_cast<QWidget*>(m_hideCheckBox), static_cast<QWidget*>(m_dottedLine),
                            static_cast<QWidget*>(m_transparent), static_cast<QWidget*>(m_sizeElement),
                            static_cast<QWidget*>(m_dimMutedChannels), static_cast<QWidget*>(m_transparencyLabel),
                            static_cast<QWidget*>(m_transparency)})
        widget->hide();
    if (code < 0 || element == 0 || index < 0) {
        for (QWidget* widget : {static_cast<QWidget*>(m_red), static_cast<QWidget*>(m_green),
                                static_cast<QWidget*>(m_blue), static_cast<QWidget*>(m_colorTriangle)})
            widget->setEnabled(false);
        m_copy->setEnabled(false);
        m_paste->setEnabled(false);
        return;
    }
    gLastElementCode = code;
    // Showing an element writes nothing back.
    ++m_styleUpdateGuard;
    TWaveStyle& style = GetWaveStyleList()[size_t(index)].styles[code / 65536];
    const int channel = (code / 256) % 256;
    // The dereference relies on each code in the tree having a case in ColourOf; an element added
    // to the tree without one would give a null pointer here.
    const QColor colour = *ColourOf(style, channel, element);
    const TWaveChannelColors& colours = ChannelSet(style, channel);
    if (element == kMainAxis || element == kHalfAxis) {
        m_dottedLine->show();
        // Bits 2 and 3 hold the line pattern, and 1 means dotted. A value of 6 is binary 0110: 6
        // >> 2 is 1, so the box is ticked.
        m_dottedLine->setChecked(((element == kMainAxis ? colours.sax : colours.shx) >> 2 & 3) == 1);
    }
    if (element == kHalfAxis) {
        m_hideCheckBox->show();
        // Bit 1 means the axis is shown, so the box shows its opposite: 6 has the bit set and
        // leaves Hide clear.
        m_hideCheckBox->setChecked(!(colours.shx & 2));
    }
    if (element == kTimeRuler) {
        m_transparent->show();
        // The low two bits hold the ruler's background mode, where 2 is transparent; ApplyOption
        // writes 1 when the box is clear.
        m_transparent->setChecked((style.tru.fla & 3) == 2);
    }
    if (element == kLevelRuler) {
        m_hideCheckBox->show();
        // One number serves both boxes: 0 is hidden, 1 is shown and 2 is shown transparent. A
        // hidden ruler therefore always shows Transparent unticked.
        m_hideCheckBox->setChecked(style.lru.style == 0);
        m_transparent->show();
        m_transparent->setChecked(style.lru.style == 2);
    }
    const auto choices = SizeChoices(element);
    if (!choices.empty()) {
        const QSignalBlocker blocker(m_sizeElement);
        m_sizeElement->clear();
        for (const auto& [text, value] : choices)
            m_sizeElement->addItem(text, value);
        // A stored size that is not among the choices gives -1, leaving the box without a
        // selection instead of showing a wrong one.
        m_sizeElement->setCurrentIndex(m_sizeElement->findData(SizeValueOf(style, element)));
        m_sizeElement->show();
    }
    // The edit head is always changed in both views, so the option is ticked and locked while that
    // element is selected.
    m_changeBothViews->setEnabled(element != kEditHead);
    if (element == kEditHead)
        m_changeBothViews->setChecked(true);
    if (element == kPlayCursor) {
        m_dimMutedChannels->show();
        m_dimMutedChannels->setChecked(style.dim);
    }
    if (HasTransparency(element)) {
        m_transparencyLabel->show();
        m_transparency->show();
        // The box shows the opposite of alpha: an alpha of 200 appears as 55, and 0 means opaque.
        m_transparency->SetValue(255 - colour.alpha());
    }
    // An invalid stored colour has nothing to show, and ApplyColour refuses to overwrite one, so
    // the controls are disabled to match.
    for (TNumericSpinBox* box : {m_red, m_green, m_blue})
        box->setEnabled(colour.isValid());
    m_colorTriangle->setEnabled(colour.isValid());
    if (colour.isValid()) {
        m_syncingColour = true;
        m_red->SetValue(colour.red());
        m_green->SetValue(colour.green());
        m_blue->SetValue(colour.blue());
        // The triangle gets the colour without its alpha, the same as CurrentColour would return.
        m_colorTriangle->setColor(QColor(colour.red(), colour.green(), colour.blue()));
        m_syncingColour = false;
    }
    m_copy->setEnabled(true);
    // Paste is offered only after a copy has been made in this dialog.
    m_paste->setEnabled(m_clipboardColour.isValid());
    --m_styleUpdateGuard;
}

// The common end of colour, transparency and option edits, called once per edit after all affected
// views and channels are written. Condition edits do not come through here, because they also need
// the condition signal.
void TWavePreferencesDialog::StylesEdited()
{
    m_stylesChanged = true;
    RefreshSwatches();
    TellViews(false);
}

// Writes one colour of the current style and returns whether it changed, so the caller can combine
// several calls and redraw once. Invalid stored colours are left as they are.
bool TWavePreferencesDialog::ApplyColour(int view, int channel, int element, const QColor& colour)
{
    const int index = CurrentStyle();
    if (m_styleUpdateGuard != 0 || element == 0 || index < 0)
        return false;
    QColor* stored = ColourOf(GetWaveStyleList()[size_t(index)].styles[view], channel, element);
    if (!stored || !stored->isValid())
        return false;
    QColor value = colour;
    // The incoming colour has no alpha of its own to offer, so the stored one is kept here;
    // without this, each colour edit would make a translucent marker line or cursor opaque.
    if (HasTransparency(element))
        value.setAlpha(stored->alpha());
    else if (element == kPlayCursor || element == kPreRoll)
        value.setAlpha(255);
    // Compared after the alpha is settled, so a difference in alpha alone does not count as an
    // edit.
    if (value == *stored)
        return false;
    *stored = value;
    return true;
}

bool TWavePreferencesDialog::ApplyTransparency(int view, int element, int transparency)
{
    const int index = CurrentStyle();
    if (m_styleUpdateGuard != 0 || !HasTransparency(element) || index < 0)
        return false;
    // Channel 0 will do, since the elements that pass HasTransparency belong to the whole view.
    QColor* stored = ColourOf(GetWaveStyleList()[size_t(index)].styles[view], 0, element);
    // The reverse of what _UpdateElementControls shows: 55 is stored as alpha 200. Values outside
    // 0 to 255 are clamped first.
    const int alpha = 255 - std::clamp(transparency, 0, 255);
    if (!stored || stored->alpha() == alpha)
        return false;
    stored->setAlpha(alpha);
    return true;
}

// Takes the new value from the option controls and not from an argument, so they must be showing
// the element being written. Returns whether the style changed, as ApplyColour does.
bool TWavePreferencesDialog::ApplyOption(int view, int channel, int element)
{
    const int index = CurrentStyle();
    if (m_styleUpdateGuard != 0 || element == 0 || index < 0)
        return false;
    TWaveStyle& style = GetWaveStyleList()[size_t(index)].styles[view];
    TWaveChannelColors& colours = ChannelSet(style, channel);
    const auto pattern = [this](uint32_t flags) {
        // Clears bits 2 and 3, then stores 1 for dotted or 2 for solid, leaving the other bits
        // alone. Flags of 6 with the box cleared become 2 | 8 = 10; ticking it again gives 2 | 4 =
        // 6.
        return (flags & ~0xCu) | (uint32_t(m_dottedLine->isChecked() ? 1 : 2) << 2);
    };
    // Meaningful only for elements that have size choices; for the others the box is hidden and
    // this value is not used.
    const int size = m_sizeElement->currentData().toInt();
    const auto store = [](auto& target, auto value) {
        if (target == value)
            return false;
        target = value;
        return true;
    };
    switch (element) {
    case kMainAxis: return store(colours.sax, pattern(colours.sax));
    case kHalfAxis: {
        const uint32_t flags = pattern(colours.shx);
        // Hide clears bit 1 and keeps the line pattern, so the axis comes back dotted or solid as
        // it was.
        return store(colours.shx, m_hideCheckBox->isChecked() ? flags & ~2u : flags | 2u);
    }
    case kEditCursor:
    // Both edit cursors share one width, so changing it for one changes it for the other.
    case kEditCursorNoFocus: return store(style.cw, size);
    case kPlayCursor: return store(style.dim, m_dimMutedChannels->isChecked());
    case kTimeRuler: {
        // The two stores run as separate statements; joined directly by ||, a changed mode would
        // skip storing the transparency.
        const bool mode = store(style.tru.mod, size);
        const bool flags = store(style.tru.fla, (style.tru.fla & ~3u) | (m_transparent->isChecked() ? 2u : 1u));
        return mode || flags;
    }
    case kTimeRulerFont: return store(style.tru.fon, size);
    case kLevelRuler:
        return store(style.lru.style, m_hideCheckBox->isChecked() ? 0 : 1 + int(m_transparent->isChecked()));
    case kLevelRulerFont: return store(style.lru.fontId, size);
    default: return false;
    }
}

// Applies the colour to the selected element and, depending on the two options, to the other
// channel, the other view, or both: up to four places. For view-wide elements the call for the
// other channel finds the colour already stored and reports no change.
void TWavePreferencesDialog::_UpdatedElementColor(QColor colour)
{
    const int code = SelectedElementCode();
    if (code < 0 || m_styleUpdateGuard != 0)
        return;
    const int view = code / 65536, channel = (code / 256) % 256, element = code % 256;
    // A background colour stays with its own channel even when the option for both channels is on.
    const bool both = m_changeBothChannels->isChecked() && !IsBackground(element);
    const bool views = m_changeBothViews->isChecked();
    bool changed = ApplyColour(view, channel, element, colour);
    if (both) {
        // Uses |= because each call must run; a short-circuiting || would stop after the first
        // change.
        changed |= ApplyColour(view, 1 - channel, element, colour);
        if (views)
            changed |= ApplyColour(1 - view, 1 - channel, element, colour);
    }
    if (views)
        changed |= ApplyColour(1 - view, channel, element, colour);
    if (changed)
        StylesEdited();
}

// Has no step for the other channel, because the elements with transparency belong to the whole
// view. A fractional value is cut to a whole number.
void TWavePreferencesDialog::_UpdatedElementTransparency(double value)
{
    const int code = SelectedElementCode();
    if (code < 0 || m_styleUpdateGuard != 0)
        return;
    const int view = code / 65536, element = code % 256;
    bool changed = ApplyTransparency(view, element, int(value));
    if (m_changeBothViews->isChecked())
        changed |= ApplyTransparency(1 - view, element, int(value));
    if (changed)
        StylesEdited();
}

// Follows the same pattern as _UpdatedElementColor but needs no exception for backgrounds, since
// ApplyOption has no case for them and reports no change.
void TWavePreferencesDialog::_UpdatedElementOption()
{
    const int code = SelectedElementCode();
    if (code < 0 || m_styleUpdateGuard != 0)
        return;
    const int view = code / 65536, channel = (code / 256) % 256, element = code % 256;
    const bool views = m_changeBothViews->isChecked();
    bool changed = ApplyOption(view, channel, element);
    if (m_changeBothChannels->isChecked()) {
        changed |= ApplyOption(view, 1 - channel, element);
        if (views)
            changed |= ApplyOption(1 - view, 1 - channel, element);
    }
    if (views)
        changed |= ApplyOption(1 - view, channel, element);
    if (changed)
        StylesEdited();
}

// Stores all conditions at once, whichever control was edited. Styles 0 and 1 are left alone, as
// their conditions are fixed.
void TWavePreferencesDialog::_UpdatedCondition()
{
    const int index = CurrentStyle();
    if (m_styleUpdateGuard != 0 || index < 2)
        return;
    // Both views get the same conditions, which is why _UpdateStyleControls can read them from the
    // main view alone.
    for (TWaveStyle& style : GetWaveStyleList()[size_t(index)].styles) {
        TWaveStyleCondition& condition = style.con;
        condition.ms = m_condMidSide->isChecked();
        condition.cex = m_condFileExt->isChecked();
        condition.cke = m_condName->isChecked();
        condition.csr = m_condSampleRate->isChecked();
        condition.cbi = m_condBitResolution->isChecked();
        condition.cch = m_condNumChannels->isChecked();
        condition.exw = m_fileExt->text();
        condition.kew = m_name->text();
        // Has to come after both texts are stored, so the lists are rebuilt from the new words.
        condition.RebuildLists();
        condition.sr1 = int(std::lround(m_sampleRateLow->GetValue()));
        condition.sr2 = int(std::lround(m_sampleRateHigh->GetValue()));
        // With nothing selected the depth is stored as 0, which later shows as an empty box again.
        condition.bi1 = m_bitResolutionLow->currentIndex() >= 0 ? m_bitResolutionLow->currentData().toInt() : 0;
        condition.bi2 = m_bitResolutionHigh->currentIndex() >= 0 ? m_bitResolutionHigh->currentData().toInt() : 0;
        condition.ch = int(std::lround(m_numChannels->GetValue()));
    }
    m_stylesChanged = true;
    // Passes true, unlike StylesEdited, since a changed condition may give files a different style
    // and not just different colours.
    TellViews(true);
}

void TWavePreferencesDialog::_UpdatedStyleName(QString name)
{
    const int index = CurrentStyle();
    // The first two styles keep their names; their box is not editable either.
    if (index < 2 || index >= int(GetWaveStyleList().size()))
        return;
    TDualWaveStyle& style = GetWaveStyleList()[size_t(index)];
    if (style.name == name)
        return;
    style.name = name;
    m_stylesChanged = true;
}

// The colour is kept in the dialog's own member, without any transparency, and is available to
// Paste for other elements and styles.
void TWavePreferencesDialog::_Copy()
{
    m_clipboardColour = CurrentColour();
    m_paste->setEnabled(true);
}

// Sets the controls first and stores the colour afterwards, as one edit.
void TWavePreferencesDialog::_Paste()
{
    if (!m_clipboardColour.isValid())
        return;
    {
        // Both guards are needed: one keeps the spin boxes and the triangle from answering each
        // other, the other keeps the intermediate mixes out of the style.
        ++m_styleUpdateGuard;
        m_syncingColour = true;
        m_red->SetValue(m_clipboardColour.red());
        m_green->SetValue(m_clipboardColour.green());
        m_blue->SetValue(m_clipboardColour.blue());
        m_colorTriangle->setColor(CurrentColour());
        m_syncingColour = false;
        --m_styleUpdateGuard;
    }
    // Must follow the release of the guard, because _UpdatedElementColor returns at once while it
    // is raised.
    _UpdatedElementColor(m_clipboardColour);
}

void TWavePreferencesDialog::ChangeTheme(int index)
{
    // Saved before the theme id changes and the list is loaded again; afterwards the edits to the
    // old theme's styles would no longer be in the list.
    SaveEditableWaveStyles();
    const QVariant data = m_theme->itemData(index);
    // An entry without a theme id falls back to the dark theme.
    SetWaveStyleThemeId(data.isValid() ? data.toInt() : int(kDarkTheme));
    LoadWaveStyleList(ResolveThemeFile(QString::fromLatin1(kWaveStyleFileName), GetWaveStyleThemeId()));
    // The list now holds other styles, so the controls are filled again for the same index.
    _UpdateStyleControls(CurrentStyle());
    TellViews(true);
    // Depends on the new theme id, so it has to come after the switch: moving to the custom theme
    // unlocks the controls, leaving it locks them unless the developer interface is on.
    EnableStyleEditing();
}

// Replaces the styles with those of the chosen theme while the current theme id stays as it is.
// Cancel is the default answer, and anything but Ok leaves the styles untouched.
void TWavePreferencesDialog::ResetFromFactoryTheme(int themeId, const QString& name)
{
    const int answer = AskQuestion(
        tr("The current theme is going to be overwritten with the colors of \"%1\".\nPlease confirm.").arg(name),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {}, this);
    if (answer != QMessageBox::Ok)
        return;
    LoadWaveStyleList(ResolveThemeFile(QString::fromLatin1(kWaveStyleFileName), themeId));
    _UpdateStyleControls(CurrentStyle());
    TellViews(true);
    // Saving comes after the load, so the copied colours are what is written; nothing is saved
    // beforehand, as the user has just agreed to lose the old ones.
    SaveEditableWaveStyles();
}

/*
 * Keeps four combo boxes and a sample pattern in step. setup stores the pattern and the
 * capabilities, fills the boxes and connects them; from then on a choice goes from the box into
 * m_pattern and out through onChanged. The other way, updateUi writes the pattern into the boxes
 * with their signals blocked. The layout list depends on the media model, so it is refilled
 * whenever the model may have changed, and its connection is kept apart from the others. m_pattern
 * refers to the pattern inside m_preset, so both names reach the same data.
 */
#include "audio/widgets/properties/sample_pattern_editor_model.h"

#include "audio/values/channels/channel_layouts.h"
#include "audio/widgets/rates/sample_rate_menu_editor.h"
#include "qtx/presets/preset_box.h"
#include "qtx/style/fonts/fonts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

namespace {

constexpr int kMinimumRate = 1000;
constexpr int kMaximumRate = 384000;
// Order of the entries in the media-model box; setup adds those that the capabilities list,
// whatever order they have there.
constexpr EMediaModel kModelOrder[] = {kMediaModelUniversal,   kMediaModelMono,       kMediaModelStereo,
                                       kMediaModelSurround,    kMediaModelAmbisonics, kMediaModelMultiMono,
                                       kMediaModelMultiStereo, kMediaModelDvdAudio};

// A negative depth stands for floating point, so 32 and -32 remain distinct as item data.
struct TDepthItem {
    const char* text;
    int depth;
};
constexpr TDepthItem kDepths[] = {{"8 bit", 8},   {"16 bit", 16},        {"20 bit", 20},       {"24 bit", 24},
                                  {"32 bit", 32}, {"32 bit float", -32}, {"64 bit float", -64}};

QString Tr(const char* text)
{
    return QCoreApplication::translate("TSamplePatternEditorModel", text);
}

// Shows the entry with this data while signals are blocked, so the handlers do not take it for a
// user's choice. Data that no entry holds leaves the present entry in place.
void SelectData(QComboBox* combo, const QVariant& data)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    const int index = combo->findData(data);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

void SetVisible(QWidget* widget, bool visible)
{
    if (widget)
        widget->setVisible(visible);
}

} // namespace

TSamplePatternEditorModel::TSamplePatternEditorModel(const TSamplePatternEditorCaps& caps) : m_caps(caps) {}

// The connected lambdas hold this model, while the boxes belong to the owner's form and may
// outlive it; a signal after destruction would reach a dead object.
TSamplePatternEditorModel::~TSamplePatternEditorModel()
{
    Disconnect();
}

void TSamplePatternEditorModel::Disconnect()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    QObject::disconnect(m_layoutConnection);
}

void TSamplePatternEditorModel::SetWidgets(QComboBox* mediaModel, QComboBox* layout, QComboBox* sampleRate,
                                           QComboBox* bits, QLabel* mediaModelLabel, QLabel* layoutLabel,
                                           QLabel* sampleRateLabel, QLabel* bitsLabel)
{
    m_mediaModelCombo = mediaModel;
    m_layoutCombo = layout;
    m_sampleRateCombo = sampleRate;
    m_bitsCombo = bits;
    m_mediaModelLabel = mediaModelLabel;
    m_layoutLabel = layoutLabel;
    m_sampleRateLabel = sampleRateLabel;
    m_bitsLabel = bitsLabel;
}

void TSamplePatternEditorModel::SetPresetBox(TPresetBox* box)
{
    m_presetBox = box;
}

// The limits are tested in rising order, so a depth gets the first format that can hold it: 20 is
// not below 9 or 17 but is below 21, which gives kFormatInt20. -64 is tested ahead of the general
// negative case, which would turn it into 32-bit float.
uint32_t TSamplePatternEditorModel::FormatOfDepth(int depth)
{
    if (depth == -64)
        return kFormatFloat64;
    if (depth < 0)
        return kFormatFloat32;
    if (depth < 9)
        return kFormatUInt8;
    if (depth < 17)
        return kFormatInt16;
    if (depth < 21)
        return kFormatInt20;
    if (depth < 25)
        return kFormatInt24;
    return kFormatInt32;
}

void TSamplePatternEditorModel::setup(const TSamplePattern& pattern, const TSamplePatternEditorCaps& caps)
{
    // A second setup would otherwise connect the boxes twice and run a handler twice for one
    // choice.
    Disconnect();
    m_initialPattern = pattern;
    m_pattern = pattern;
    m_caps = caps;
    if (m_presetBox) {
        m_presetBox->_UpdateTitleFromPreset(true);
    }

    if (m_mediaModelCombo) {
        const QSignalBlocker blocker(m_mediaModelCombo);
        m_mediaModelCombo->clear();
        for (const EMediaModel model : kModelOrder)
            if (std::find(m_caps.mediaModels.begin(), m_caps.mediaModels.end(), model) != m_caps.mediaModels.end())
                m_mediaModelCombo->addItem(GetMediaModelName(model), int(model));
        m_connections.push_back(QObject::connect(m_mediaModelCombo, qOverload<int>(&QComboBox::currentIndexChanged),
                                                 m_mediaModelCombo, [this] { MediaModelChosen(); }));
        m_mediaModelCombo->setEnabled(m_caps.channelsEditable);
    }
    fillLayoutCombo();
    if (m_caps.depthEditable && m_bitsCombo) {
        {
            const QSignalBlocker blocker(m_bitsCombo);
            m_bitsCombo->clear();
            for (const TDepthItem& item : kDepths) {
                m_bitsCombo->addItem(Tr(item.text), item.depth);
                if (item.depth == -32)
                    m_bitsCombo->setItemData(m_bitsCombo->count() - 1,
                                             TAutoSetting_Fonts::GetFont(EFontId::Default, EFontVariant::Bold),
                                             Qt::FontRole);
            }
        }
        m_connections.push_back(QObject::connect(m_bitsCombo, qOverload<int>(&QComboBox::currentIndexChanged),
                                                 m_bitsCombo, [this] { DepthChosen(); }));
        SetVisible(m_bitsCombo, true);
        SetVisible(m_bitsLabel, true);
    } else {
        SetVisible(m_bitsCombo, false);
        SetVisible(m_bitsLabel, false);
    }
    if (m_sampleRateCombo)
        setupSampleRateComboBox();
    updateUi();
}

void TSamplePatternEditorModel::setupSampleRateComboBox()
{
    // A rate of zero or less keeps the previous rate in the pattern, but the change is still
    // reported.
    SetupSampleRateComboBox(m_sampleRateCombo, m_pattern.sampleRate, [this](int rate) {
        if (rate > 0)
            m_pattern.sampleRate = rate;
        Changed();
    });
}

void TSamplePatternEditorModel::fillLayoutCombo()
{
    if (!m_layoutCombo)
        return;
    // Broken here and made again below, since repeated calls would otherwise pile up connections.
    QObject::disconnect(m_layoutConnection);
    const EMediaModel model = GetMediaModelOfLayout(m_pattern.channels.layout);
    // Smallest channel count to list. Context 3 raises 0 to 1, and context 2 raises a value below
    // 3 to 2, so ambisonics keeps 4 and multi-mono keeps 3 in either context.
    int minimum = model == kMediaModelAmbisonics ? 4 : model == kMediaModelMultiMono ? 3 : 0;
    if (m_caps.context == 3 && minimum == 0)
        minimum = 1;
    if (m_caps.context == 2 && minimum < 3)
        minimum = 2;
    const std::vector<TLayoutChoice> choices = GetLayoutsOfMediaModel(model, minimum, true);
    const bool headers =
        std::any_of(choices.begin(), choices.end(), [](const TLayoutChoice& choice) { return choice.IsHeader(); });
    {
        const QSignalBlocker blocker(m_layoutCombo);
        m_layoutCombo->clear();
        for (const TLayoutChoice& choice : choices) {
            if (choice.IsHeader()) {
                m_layoutCombo->addItem(choice.channelCount == 1 ? Tr("1 channel")
                                                                : Tr("%1 channels").arg(choice.channelCount));
                // A heading cannot be chosen.
                if (auto* items = qobject_cast<QStandardItemModel*>(m_layoutCombo->model()))
                    items->item(m_layoutCombo->count() - 1)->setEnabled(false);
                continue;
            }
            const QString name = GetLayoutDisplayName(choice.layout);
            m_layoutCombo->addItem(headers ? QStringLiteral("    ") + name : name, int(choice.layout));
        }
    }
    const int count = m_layoutCombo->count();
    // Ambisonics stays visible with a single layout, though disabled; the other models hide a box
    // that offers no choice.
    const bool shown = m_caps.channelsEditable && (model == kMediaModelAmbisonics || count > 1);
    if (shown && count > 1)
        m_layoutConnection = QObject::connect(m_layoutCombo, qOverload<int>(&QComboBox::currentIndexChanged),
                                              m_layoutCombo, [this] { LayoutChosen(); });
    m_layoutCombo->setEnabled(shown && count > 1);
    SetVisible(m_layoutCombo, shown);
    SetVisible(m_layoutLabel, shown);
}

// The order matters: the fixed format and the interleaving are restored first, then the layout box
// is refilled for the model of the pattern's layout, because SelectData can find the layout only
// if the list already belongs to that model. If there is a rate box, a rate outside the limits is
// clamped, so 500 becomes 1000.
void TSamplePatternEditorModel::updateUi()
{
    if (!m_caps.depthEditable) {
        m_pattern.sampleFormat.format = m_initialPattern.sampleFormat.format;
        m_pattern.sampleFormat.setSizeFromFormat();
    }
    m_pattern.channels.interleaved = m_initialPattern.channels.interleaved;
    if (m_sampleRateCombo)
        m_pattern.sampleRate = std::clamp(m_pattern.sampleRate, kMinimumRate, kMaximumRate);
    SelectData(m_mediaModelCombo, int(GetMediaModelOfLayout(m_pattern.channels.layout)));
    fillLayoutCombo();
    SelectData(m_layoutCombo, int(m_pattern.channels.layout));
    if (m_sampleRateCombo) {
        SelectData(m_sampleRateCombo, m_pattern.sampleRate);
        m_sampleRateCombo->setProperty("_cm_LastSelectedSampleRate", m_pattern.sampleRate);
    }
    if (m_caps.depthEditable)
        SelectData(m_bitsCombo, m_pattern.DepthCode());
}

void TSamplePatternEditorModel::Changed()
{
    if (onChanged)
        onChanged();
}

void TSamplePatternEditorModel::MediaModelChosen()
{
    const QVariant data = m_mediaModelCombo->currentData();
    const auto model = EMediaModel(data.isValid() ? data.toInt() : int(kMediaModelStereo));
    // Choosing the model that the pattern already has changes nothing, which keeps the present
    // layout instead of the model's default.
    if (model == GetMediaModelOfLayout(m_pattern.channels.layout))
        return;
    m_pattern.channels.AssignLayout(GetDefaultLayoutOfMediaModel(model, m_pattern.channels.count));
    Changed();
    fillLayoutCombo();
    updateUi();
}

void TSamplePatternEditorModel::LayoutChosen()
{
    const QVariant data = m_layoutCombo->currentData();
    m_pattern.channels.AssignLayout(data.isValid() ? EChannelLayout(data.toInt()) : m_pattern.channels.layout);
    Changed();
}

void TSamplePatternEditorModel::DepthChosen()
{
    const QVariant data = m_bitsCombo->currentIndex() >= 0 ? m_bitsCombo->currentData() : QVariant();
    // With no entry chosen the format falls back to 8 bit. The size is derived from the format, so
    // setSizeFromFormat has to follow the assignment.
    m_pattern.sampleFormat.format = data.isValid() ? FormatOfDepth(data.toInt()) : kFormatUInt8;
    m_pattern.sampleFormat.setSizeFromFormat();
    Changed();
}

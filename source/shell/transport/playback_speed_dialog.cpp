/*
 * Runs a modal editor for the playback-speed presets on working copies, so that Cancel leaves the
 * store as it was. The constructor copies the store's entries into m_copies, and m_shown tells
 * which copy the controls stand for. ShowCopy fills the controls from that copy and StoreControls
 * reads them back; the latter has to run before m_shown changes, and once more on acceptance.
 * Names go their own way through _EditedText. EditPlaybackSpeedPresets opens the dialog and, on
 * OK, copies the whole set back into the store.
 */
#include "shell/transport/playback_speed_dialog.h"

#include "audio/widgets/levels/audio_level_spin_box.h"
#include "audio/widgets/time/time_spin_box.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/tool/widgets/widget_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The floor of the decibel scale, stored as level 0. The lower limit of m_levelThreshold in
// setupUi repeats the number and has to change with it.
constexpr double kSilenceDecibels = -144.0;

QString Tr(const char* text)
{
    return QCoreApplication::translate("PlaybackSpeed", text);
}

} // namespace

// Creates and arranges the widgets but connects nothing and leaves both combo boxes empty; the
// constructor does the rest. Their Qt parents delete the widgets, so the struct's pointers own
// nothing.
void Ui::PlaybackSpeed::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("PlaybackSpeed"));
    dialog->resize(339, 288);
    dialog->setWindowTitle(Tr("Playback Speed"));
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_presets = new QComboBox(dialog);
    m_presets->setObjectName(QStringLiteral("m_presets"));
    m_presets->setEditable(true);
    m_presets->setMaxVisibleItems(20);
    m_presets->setWhatsThis(Tr("You can store settings as a Preset. You can also name the Preset in the name field "
                               "above the buttons. Stored presets can be selected from the Playback Speed pop-up "
                               "menu."));

    m_doTimeStretch = new QGroupBox(Tr("Speed Factor"), dialog);
    m_doTimeStretch->setObjectName(QStringLiteral("m_doTimeStretch"));
    m_doTimeStretch->setFlat(true);
    // Qt disables the contents of a checkable group box while it is unchecked. StoreControls still
    // reads them, so a preset keeps its factor while stretching is off.
    m_doTimeStretch->setCheckable(true);
    gridLayout_2 = new QGridLayout(m_doTimeStretch);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    m_factor = new TNumericSpinBox(m_doTimeStretch);
    m_factor->setObjectName(QStringLiteral("m_factor"));
    m_factor->setProperty("min", 25.0);
    m_factor->setProperty("max", 400.0);
    m_factor->setProperty("NumDecimals", 0);
    m_factor->SetSuffix(QStringLiteral("%"));
    m_factor->setWhatsThis(Tr("This sets the playback speed, as a percentage of normal speed. A setting of 100 means "
                              "that the speed is unaffected. Lower settings lower the speed and higher settings raise "
                              "the speed."));
    m_constantPitch = new QCheckBox(Tr("Keep Constant Pitch"), m_doTimeStretch);
    m_constantPitch->setObjectName(QStringLiteral("m_constantPitch"));
    m_constantPitch->setWhatsThis(
        Tr("If you want the pitch of the audio to remain unaffected when the speed is changed, make sure this option "
           "is activated. Deactivating this makes the Playback Speed feature work more like the pitch/speed control "
           "of a tape recorder."));
    m_quality = new QComboBox(m_doTimeStretch);
    m_quality->setObjectName(QStringLiteral("m_quality"));
    gridLayout_2->addWidget(m_factor, 0, 0);
    gridLayout_2->addWidget(m_constantPitch, 0, 1);
    gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    gridLayout_2->addWidget(m_quality, 2, 0, 1, 3);

    m_skipMode = new QGroupBox(Tr("Acceleration by Skipping Low Level Regions"), dialog);
    m_skipMode->setObjectName(QStringLiteral("m_skipMode"));
    m_skipMode->setFlat(true);
    m_skipMode->setCheckable(true);
    m_skipMode->setWhatsThis(
        Tr("By activating this option and setting a \"threshold\" level, you can cause regions of the audio that are "
           "below this level to be skipped during playback. This is useful when you have raised the playback speed to "
           "quickly locate and audition material, and want to skip silent sections (e.g. when editing speech)."));
    formLayout = new QFormLayout(m_skipMode);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_levelSens = new TTimeSpinBox(m_skipMode);
    m_levelSens->setObjectName(QStringLiteral("m_levelSens"));
    m_levelSens->SetMinMilliseconds(1);
    m_levelSens->SetMaxMilliseconds(100);
    m_levelSens->SetPredefinedFormat(TTimeSpinBox::k_clock_ms);
    m_levelSens->setWhatsThis(
        Tr("This determines the \"resolution\" of the level detection analysis, and thus its sensitivity."));
    m_labelspLevelSens = new QLabel(Tr("Level Detection Sensitivity"), m_skipMode);
    m_labelspLevelSens->setObjectName(QStringLiteral("m_labelspLevelSens"));
    m_labelspLevelSens->setBuddy(m_levelSens);
    m_levelThreshold = new TAudioLevelSpinBox(m_skipMode);
    m_levelThreshold->setObjectName(QStringLiteral("m_levelThreshold"));
    m_levelThreshold->setProperty("min", -144.0);
    m_levelThreshold->setProperty("max", -12.0);
    m_levelThreshold->setProperty("NumDecimals", 0);
    m_levelThreshold->setWhatsThis(
        Tr("This determines the level threshold for a region to be considered \"low level\"."));
    m_labelspLevelThreshold = new QLabel(Tr("Level under Which Audio Is Skipped"), m_skipMode);
    m_labelspLevelThreshold->setObjectName(QStringLiteral("m_labelspLevelThreshold"));
    m_labelspLevelThreshold->setBuddy(m_levelThreshold);
    formLayout->addRow(m_labelspLevelSens, m_levelSens);
    formLayout->addRow(m_labelspLevelThreshold, m_levelThreshold);

    m_buttonBox =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));

    verticalLayout->addWidget(m_presets);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    verticalLayout->addWidget(m_doTimeStretch);
    verticalLayout->addWidget(m_skipMode);
    verticalLayout->addWidget(m_buttonBox);
    QWidget::setTabOrder(m_presets, m_doTimeStretch);
    QWidget::setTabOrder(m_doTimeStretch, m_factor);
    QWidget::setTabOrder(m_factor, m_quality);
    QWidget::setTabOrder(m_quality, m_skipMode);
    QWidget::setTabOrder(m_skipMode, m_levelSens);
    QWidget::setTabOrder(m_levelSens, m_levelThreshold);
    QWidget::setTabOrder(m_levelThreshold, m_buttonBox);
}

TPlaybackSpeedDialog::TPlaybackSpeedDialog(QWidget* parent, int initialIndex) : TDialog(parent), m_shown(initialIndex)
{
    setupUi(this);
    connect(m_presets, qOverload<int>(&QComboBox::currentIndexChanged), this, &TPlaybackSpeedDialog::_SelectPreset);
    connect(m_factor, &TNumericSpinBox::signalNewValue, this, &TPlaybackSpeedDialog::_NewSpeedFactor);
    // Qt emits clicked only for user action, not for setChecked. ShowCopy can thus set both boxes
    // without starting _DoTimeStretch or _SkipRegions, and neither of these sets off the other.
    connect(m_doTimeStretch, &QGroupBox::clicked, this, &TPlaybackSpeedDialog::_DoTimeStretch);
    connect(m_skipMode, &QGroupBox::clicked, this, &TPlaybackSpeedDialog::_SkipRegions);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    FixSize();
    {
        // The first item added becomes current and would call _SelectPreset too early. With
        // initialIndex 3, preset 0 would become the shown one, and the move to 3 below would then
        // store the still empty quality box into copy 0 as algorithm 0.
        const QSignalBlocker blocker(m_presets);
        auto& store = TAutoSetting_PlaybackSpeed::Instance();
        for (int i = 0; i < TAutoSetting_PlaybackSpeed::kCount; ++i) {
            m_copies[size_t(i)] = store.Entry(i);
            m_presets->addItem(m_copies[size_t(i)].name, i);
        }
        m_presets->setCurrentIndex(m_presets->findData(initialIndex));
        // An editable combo box completes typed text from its items by default, which would get in
        // the way of a name that begins like another preset's.
        m_presets->setCompleter(nullptr);
    }
    // The stretch modes that the editor offers.
    m_quality->addItem(Tr("High Quality (Multi-Purpose)"), 0);
    m_quality->addItem(Tr("Fast Preview"), 1);
    // The item data is the algorithm number kept in the preset, not the row: this is row 2 but
    // algorithm 4.
    m_quality->addItem(Tr("Speech"), 4);
    m_quality->setWhatsThis(Tr("Choose the time stretching algorithm."));
    ShowCopy();
    // Selecting a preset changes the edit text before currentIndexChanged is emitted, while
    // m_shown still names the old preset. A direct call would write the new name into the old
    // copy; the queued one arrives after _SelectPreset has moved m_shown.
    connect(m_presets, &QComboBox::editTextChanged, this, &TPlaybackSpeedDialog::_EditedText, Qt::QueuedConnection);
}

// Uses the natural logarithm, with 20 / ln 10 as the factor: a level of 0.5 gives -0.6931 *
// 8.6859, about -6.02 dB.
double TPlaybackSpeedDialog::ThresholdToDecibels(float level)
{
    if (level == 1.0f)
        return 0.0;
    // Keeps zero and negative levels away from the logarithm; even the smallest positive float is
    // larger than this limit.
    if (double(level) < 1e-50)
        return kSilenceDecibels;
    // A level of 1e-8 would be -160 dB; it is raised to -144, which DecibelsToThreshold turns into
    // 0.
    return std::max(kSilenceDecibels, std::log(double(level)) * 8.685889638065035);
}

// The factor is ln 10 / 20. The field's upper limit of -12 dB gives exp(-1.3816), about 0.251.
float TPlaybackSpeedDialog::DecibelsToThreshold(double decibels)
{
    if (decibels == 0.0)
        return 1.0f;
    if (decibels <= kSilenceDecibels)
        return 0.0f;
    return float(std::exp(decibels * 0.11512925464970229));
}

void TPlaybackSpeedDialog::ShowCopy()
{
    const TPlaybackSpeedConfig& copy = m_copies[size_t(m_shown)];
    m_doTimeStretch->setChecked(copy.doTimeStretch);
    m_factor->SetValue(copy.speedFactor * 100.0);
    m_constantPitch->setChecked(copy.keepConstantPitch);
    // An algorithm that the box does not offer, such as 2, gives row -1 and no choice, and
    // StoreControls then writes 0.
    m_quality->setCurrentIndex(m_quality->findData(copy.algorithm));
    m_skipMode->setChecked(copy.skipMode);
    m_levelSens->SetValue(copy.levelTimeMs);
    m_levelThreshold->SetValue(ThresholdToDecibels(copy.levelThreshold));
}

// Takes everything but the name, which _EditedText maintains. Call it only while m_shown still
// names the preset whose values the controls hold.
void TPlaybackSpeedDialog::StoreControls()
{
    CommitEditorData();
    TPlaybackSpeedConfig& copy = m_copies[size_t(m_shown)];
    copy.doTimeStretch = m_doTimeStretch->isChecked();
    copy.speedFactor = m_factor->GetValue() * 0.01;
    copy.keepConstantPitch = m_constantPitch->isChecked();
    const QVariant data = m_quality->currentIndex() >= 0 ? m_quality->currentData() : QVariant();
    copy.algorithm = data.isValid() ? data.toInt() : 0;
    copy.skipMode = m_skipMode->isChecked();
    copy.levelTimeMs = qint32(m_levelSens->GetValue());
    copy.levelThreshold = DecibelsToThreshold(m_levelThreshold->GetValue());
}

// Presets left earlier were stored by _SelectPreset, so only the one still shown has to be read
// here.
void TPlaybackSpeedDialog::OnAccepted()
{
    StoreControls();
}

void TPlaybackSpeedDialog::_SelectPreset(int index)
{
    // For index -1 the missing data becomes 0, which is a real preset; hence the test of the index
    // itself.
    const int preset = m_presets->itemData(index).toInt();
    if (index < 0 || preset == m_shown)
        return;
    // Going from preset 2 to 5, the controls are saved into copy 2 before m_shown becomes 5. The
    // other order would overwrite copy 5 with the values of preset 2.
    StoreControls();
    m_shown = preset;
    ShowCopy();
}

void TPlaybackSpeedDialog::_EditedText(const QString& text)
{
    const int current = m_presets->currentIndex();
    if (current < 0)
        return;
    // setItemText on the current item also rewrites the line edit. The blocker keeps the combo box
    // from reporting that as another edit, and the saved cursor position keeps typing in the
    // middle of a name from jumping to the end.
    const QSignalBlocker blocker(m_presets);
    QLineEdit* edit = m_presets->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    m_copies[size_t(m_shown)].name = text;
    m_presets->setItemText(current, text);
    if (edit)
        edit->setCursorPosition(cursor);
}

// Together with _SkipRegions, keeps a click from switching both functions off: the other one is
// switched on instead. Only clicks are covered, so a preset stored with both off is shown that
// way.
void TPlaybackSpeedDialog::_DoTimeStretch(bool on)
{
    if (!on && !m_skipMode->isChecked())
        m_skipMode->setChecked(true);
}

void TPlaybackSpeedDialog::_SkipRegions(bool on)
{
    if (!on && !m_doTimeStretch->isChecked())
        m_doTimeStretch->setChecked(true);
}

int EditPlaybackSpeedPresets(QWidget* parent, QObject*, int selection)
{
    // The selection counts from 1, the index from 0: 1 gives 0 and 10 gives 9. Zero and negative
    // selections give 0, and 25 is cut to 9 below, as the dialog uses the index unchecked.
    const int initial = selection >= 1 ? selection - 1 : 0;
    TPlaybackSpeedDialog dialog(parent, std::min(initial, TAutoSetting_PlaybackSpeed::kCount - 1));
    if (dialog.Exec() != 1)
        return -1;
    auto& store = TAutoSetting_PlaybackSpeed::Instance();
    for (int i = 0; i < TAutoSetting_PlaybackSpeed::kCount; ++i)
        store.Entry(i) = dialog.WorkingCopy(i);
    // TODO(audio_io): write entry i to "Preset-i.dat" in the presets' folder, once the store keeps its files.
    return dialog.ShownIndex();
}

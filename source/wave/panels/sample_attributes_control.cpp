/*
 * Edits the sampler values of the active wave in a docked form and writes the edits back to that
 * wave. After the form is built, UpdateFromWave carries the values from the wave into the boxes,
 * and _SaveData carries all of them back whenever one box changes. The counter m_updating stands
 * between the two, so that filling the boxes does not count as an edit. _Create adds or removes
 * the whole set of values. The wave is looked up anew on each call and not kept as a member.
 */
#include "wave/panels/sample_attributes_control.h"

#include "audio/metadata/sampler_metadata.h"
#include "base/texts/midi_note_texts.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "qtx/dialogs/form.h"
#include "qtx/docking/content.h"
#include "qtx/style/icons/named_icons.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int kSampleAttributesFeatures = 27;

// The QPointer turns null by itself when the window is destroyed, so Instance() needs no help from
// the destructor.
QPointer<TSampleAttributesControl>& GlobalControl()
{
    static QPointer<TSampleAttributesControl> control;
    return control;
}

// Runs in the constructor's initialiser list, before the panel exists, so it must not depend on
// any member of the window.
TContent SampleAttributesContent()
{
    return TContent(ContentRegistry().value("SampleAttributesWindow"),
                    TSampleAttributesControl::tr("<color1>SAMPLE</color1><color2>ATTRIBUTES</color2>"),
                    GetNamedIcon(QStringLiteral("sample_attributes 12")), kSampleAttributesFeatures);
}

// Null while no wave is active, so callers have to test the result.
TWave* ActiveWave()
{
    return TWaveNotificationCenter::Instance().GetActiveWave();
}

/// Rounds halves away from zero.
int RoundHalfAway(double value)
{
    // The sign is taken off first because floor(x + 0.5) alone rounds negative halves upwards:
    // -2.5 would give -2, while here it becomes -floor(3.0) = -3.
    return int(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

// Finds the row by its note number, not by position or text, since the lists start at different
// notes and their texts follow the display format. A note that is not listed gives index -1, which
// leaves the box without a selection.
void SelectNote(QComboBox* box, int note)
{
    box->setCurrentIndex(box->findData(note));
}

/// Refills the list with the notes first..127 in the current display format and selects the note it showed before.
void FillNoteList(QComboBox* box, int first)
{
    // Read before the list is cleared, because clearing drops the item data. A box without a
    // current row, such as one just built, falls back to note 60.
    const QVariant current = box->currentData();
    const int note = current.isValid() ? current.toInt() : 60;
    {
        // Without the blocker, clearing a connected box would run _SaveData, which reads a missing
        // selection as note 0 and would store it.
        const QSignalBlocker blocker(box);
        box->clear();
        const MidiNoteDisplay& display = GlobalMidiNoteDisplay();
        for (int value = first; value <= 127; ++value)
            box->addItem(MidiNoteToQString(display, value), value);
        // Adding to an empty box makes its first row current. Resetting it here makes the
        // selection below a real change, even for the first note.
        box->setCurrentIndex(-1);
    }
    // The blocker has ended, so a connected box reports this selection to _SaveData. As long as
    // the boxes show the stored values, that finds nothing different to store.
    SelectNote(box, note);
}

// Creates the box without a parent, so it gets an owner only by being placed in the layout that
// setupUi builds. Returning it allows further settings to be chained, as the gain box does with
// its suffix.
TNumericSpinBox* SpinBox(TNumericSpinBox*& member, const char* name, double minimum, double maximum, bool plusSign)
{
    member = new TNumericSpinBox;
    member->setObjectName(QLatin1String(name));
    member->setProperty("min", minimum);
    member->setProperty("max", maximum);
    member->ShowPlusSign = plusSign;
    return member;
}

} // namespace

void Ui::SampleAttributes::setupUi(QWidget* form)
{
    using namespace Form;
    const auto noteList = [](QComboBox*& member, const char* name) {
        TItem item = Make(member, name);
        member->setEditable(true);
        member->setMaxVisibleItems(50);
        return item;
    };
    // These boxes must exist before the layout expression below, which wraps the pointers. Their
    // limits match the clamps in _SaveData, so a range has to be changed in both places.
    SpinBox(m_sampleDetune, "m_sampleDetune", -50, 50, true);
    SpinBox(m_highVelocity, "m_highVelocity", 1, 127, false);
    SpinBox(m_lowVelocity, "m_lowVelocity", 0, 127, false);
    SpinBox(m_gain, "m_gain", -128, 127, true)->SetSuffix(tr(" dB"));
    const QString keyRange = tr("If a sample is part of a multi-sample key map, you can specify the key range for the "
                                "sample (i.e. which keys should be able to play it).");
    const QString velocityRange =
        tr("If a sample is part of a multi-sample key map with velocity switchable samples, you can specify the "
           "velocity range for the sample (i.e. the minimum and maximum velocity values that should trigger the "
           "sample).");
    // The value boxes all sit inside m_samplerMetaData, so UpdateFromWave can switch them with a
    // single setEnabled. The create and help buttons stay outside and remain usable while the wave
    // has no sampler values.
    Build(form, {.name = "SampleAttributes"},
          Grid{
              {Row{CONTROL(m_create).WhatsThis(tr("Create sample attributes for this Audio File.")),
                   CONTROL(m_help).Icon(QStringLiteral("help 16")).WhatsThis(tr("Help about this window.")), Stretch()},
               Stretch()},
              {CONTROL(m_samplerMetaData)
                   .Holds(Row{
                       CONTROL(m_2003)
                           .Text(tr("Tune"))
                           .Holds(Column{
                               Fields{{CONTROL(m_2001, tr("Key")),
                                       noteList(m_sampleKey, "m_sampleKey")
                                           .WhatsThis(tr("This specifies which key will trigger the sound at its "
                                                         "basic pitch."))},
                                      {CONTROL(m_2002, tr("Detune")),
                                       TItem(m_sampleDetune)
                                           .WhatsThis(tr("This specifies whether the sample should be played back at "
                                                         "a slightly different pitch. The range is +/-50% of a "
                                                         "semitone, which translates into a quarter tone in each "
                                                         "direction."))}},
                               CONTROL(m_autoDetect, tr("<a href=\"#\">Detect from Audio Selection</a>"))
                                   .WhatsThis(tr("This will detect the pitch from an audio selection. For this to work "
                                                 "accurately, make sure that the selected range contains a clearly "
                                                 "defined pitch.")),
                           }),
                       CONTROL(m_2004)
                           .Text(tr("Key Range"))
                           .Holds(Fields{
                               {CONTROL(m_2008, tr("High")), noteList(m_highKey, "m_highKey").WhatsThis(keyRange)},
                               {CONTROL(m_2009, tr("Low")), noteList(m_lowKey, "m_lowKey").WhatsThis(keyRange)}})
                           .Align(Qt::AlignTop),
                       CONTROL(m_2005)
                           .Text(tr("Velocity Range"))
                           .Holds(Fields{{CONTROL(m_2006, tr("High")), TItem(m_highVelocity).WhatsThis(velocityRange)},
                                         {CONTROL(m_2007, tr("Low")), TItem(m_lowVelocity).WhatsThis(velocityRange)}})
                           .Align(Qt::AlignTop),
                       CONTROL(m_2010)
                           .Text(tr("Gain"))
                           .Holds(Column{TItem(m_gain).WhatsThis(
                               tr("This specifies the gain that the sample player applies to the sample.\nThis does "
                                  "not change the playback gain in $APP_NAME$."))})
                           .Align(Qt::AlignTop),
                   }),
               Stretch()},
              {Stretch(), Empty()},
          });
    m_create->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_help->setAutoRaise(true);
}

TSampleAttributesControl::TSampleAttributesControl(QWidget* parent)
    : TToolPanel(parent, "SampleAttributesControlRegistry", "SampleAttributesControl", SampleAttributesContent())
{
    setObjectName(QStringLiteral("SampleAttributes"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    m_form.setupUi(content);
    scroll->setWidget(content);
    setCentralWidget(scroll);
    setProperty("_cm_NoColorChanges", true);
    setMinimumSize(40, 40);
    setWhatsThis(tr("Sample Attributes window"));
    setProperty("helpPage", QStringLiteral("sample_attributes.html"));

    connect(m_form.m_create, &QToolButton::clicked, this, &TSampleAttributesControl::_Create);
    connect(m_form.m_help, &QToolButton::clicked, this, &TSampleAttributesControl::_Help);
    connect(m_form.m_autoDetect, &QLabel::linkActivated, this, &TSampleAttributesControl::_DetectPitch);
    // TODO(processing): the pitch detection of the audio selection, with the analysis tools.
    m_form.m_autoDetect->setEnabled(false);
    // The signal is looked up at run time because a plain QCoreApplication does not have it.
    // Without it the note names keep the format they had when the window was built.
    if (QCoreApplication* application = QCoreApplication::instance();
        application && application->metaObject()->indexOfSignal("signalNewMidiNoteFormat()") >= 0)
        connect(application, SIGNAL(signalNewMidiNoteFormat()), this, SLOT(_InitMidiNoteCombos()));
    // Fills the lists before they are connected. Otherwise the fallback note 60 would be saved
    // into an active wave that already has sampler values.
    _InitMidiNoteCombos();
    for (QComboBox* box : {m_form.m_sampleKey, m_form.m_highKey, m_form.m_lowKey})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &TSampleAttributesControl::_SaveData);
    for (TNumericSpinBox* box : {m_form.m_sampleDetune, m_form.m_highVelocity, m_form.m_lowVelocity, m_form.m_gain})
        connect(box, &TAbstractNumericSpinBox::signalNewValue, this, &TSampleAttributesControl::_SaveData);
    GlobalControl() = this;
    UpdateFromWave();
}

TSampleAttributesControl::~TSampleAttributesControl() = default;

TSampleAttributesControl* TSampleAttributesControl::Instance()
{
    return GlobalControl().data();
}

// Both frequencies must be above zero, as the logarithm of their ratio is taken. The resulting
// note is not limited to 0..127.
std::pair<int, int> TSampleAttributesControl::NoteOfFrequency(double frequency, double reference)
{
    // For 450 Hz against 440 Hz this is 1200 * log2(450 / 440) = 38.9, rounded to 39 cents. That
    // is 0 whole semitones, so the result is note 69 with detune 39.
    const int cents = RoundHalfAway(1200.0 * std::log(frequency / reference) / std::log(2.0));
    int semitones = RoundHalfAway(cents / 100.0);
    int detune = cents - 100 * semitones;
    // Rounding puts +50 cents at semitone 1 with detune -50, which becomes semitone 0 with +50. At
    // -50 cents it already gives semitone -1 with +50, so both ties end on the lower note.
    if (detune == -50) {
        detune = 50;
        --semitones;
    }
    return {69 + semitones, detune};
}

QSize TSampleAttributesControl::sizeHint() const
{
    // TODO(qtx): swap width and height when the dock site docks the panel across.
    return TToolPanel::sizeHint();
}

QSize TSampleAttributesControl::minimumSizeHint() const
{
    // Raises each dimension on its own: a base hint of 300 x 100 becomes 300 x 150.
    return TToolPanel::minimumSizeHint().expandedTo(QSize(250, 150));
}

void TSampleAttributesControl::_OnNewFocusedDocument(TDocument*, TDocument*)
{
    // The documents passed in are ignored; what is shown is the wave that the notification centre
    // names as active at this moment.
    UpdateFromWave();
}

void TSampleAttributesControl::_InitMidiNoteCombos()
{
    FillNoteList(m_form.m_sampleKey, 0);
    // Starts at 1, so a stored high note of 0 has no row. The box then shows no selection, which
    // _SaveData reads back as 0.
    FillNoteList(m_form.m_highKey, 1);
    FillNoteList(m_form.m_lowKey, 0);
}

void TSampleAttributesControl::UpdateFromWave()
{
    const TWave* wave = ActiveWave();
    const TSamplerMetaData* values = wave ? wave->Content().musicInfo.get() : nullptr;
    m_form.m_samplerMetaData->setEnabled(values != nullptr);
    // The boxes keep their old contents here, merely disabled. The button offers "Create", and is
    // enabled only if there is a wave to receive the values.
    if (!values) {
        m_form.m_create->setText(tr("Create"));
        m_form.m_create->setIcon(GetNamedIcon(QStringLiteral("new 16")));
        m_form.m_create->setEnabled(wave != nullptr);
        return;
    }
    m_form.m_create->setText(tr("Remove"));
    m_form.m_create->setIcon(GetNamedIcon(QStringLiteral("delete 16")));
    m_form.m_create->setEnabled(true);
    // Each setter below may report a change. Without this guard the first one would save boxes
    // that still show the previous wave's values into the new wave.
    ++m_updating;
    SelectNote(m_form.m_sampleKey, values->unityNote);
    m_form.m_sampleDetune->SetValue(values->fineTune);
    SelectNote(m_form.m_highKey, values->highNote);
    SelectNote(m_form.m_lowKey, values->lowNote);
    m_form.m_highVelocity->SetValue(values->highVelocity);
    m_form.m_lowVelocity->SetValue(values->lowVelocity);
    m_form.m_gain->SetValue(values->gain);
    --m_updating;
}

void TSampleAttributesControl::_Create()
{
    TWave* wave = ActiveWave();
    if (!wave)
        return;
    TScopedWaveTransaction transaction(*wave, kSampleAttributesAddedKind);
    // Decided before the values are replaced, since afterwards musicInfo would say the opposite.
    const bool remove = wave->Content().musicInfo != nullptr;
    wave->SetSamplerMetaData(remove ? nullptr : std::make_shared<const TSamplerMetaData>());
    emit wave->signalUpdatedMusicKey();
    UpdateFromWave();
    // The transaction is opened with the "added" kind in both directions, so a removal has to set
    // its own name before the transaction ends with this scope.
    if (remove)
        transaction.SetNames(QCoreApplication::translate("History", "Sample Attributes Removed"));
}

void TSampleAttributesControl::_SaveData()
{
    TWave* wave = ActiveWave();
    const TSamplerMetaData* stored = wave ? wave->Content().musicInfo.get() : nullptr;
    // Ignores changes made by UpdateFromWave and does nothing for a wave without sampler values;
    // only _Create adds those.
    if (m_updating > 0 || !stored)
        return;
    const auto note = [](const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; };
    const auto whole = [](const TNumericSpinBox* box) { return int(std::lround(box->GetValue())); };
    // Starts from a copy, so any field without a box in this window keeps its stored value.
    TSamplerMetaData values = *stored;
    values.unityNote = note(m_form.m_sampleKey);
    values.fineTune = std::clamp(whole(m_form.m_sampleDetune), -50, 50);
    values.highNote = note(m_form.m_highKey);
    values.lowNote = note(m_form.m_lowKey);
    values.highVelocity = std::clamp(whole(m_form.m_highVelocity), 1, 127);
    values.lowVelocity = std::clamp(whole(m_form.m_lowVelocity), 0, 127);
    values.gain = std::clamp(whole(m_form.m_gain), -128, 127);
    const TScopedWaveTransaction transaction(*wave, kSampleAttributesChangedKind);
    if (values.unityNote != stored->unityNote)
        emit wave->signalUpdatedMusicKey();
    if (values == *stored)
        return;
    // Puts a new const object in place of the stored one instead of editing it, so whoever shares
    // the old pointer still sees the old values.
    wave->SetSamplerMetaData(std::make_shared<const TSamplerMetaData>(values));
}

void TSampleAttributesControl::_DetectPitch()
{
    // TODO(processing): ask the pitch detector for the frequency of the audio selection, then show its note through
    // NoteOfFrequency with the general preference "A3Pitch" as the reference.
}

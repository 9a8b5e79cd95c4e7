/*
 * Checks that the sample attributes window edits the sampler metadata of the active wave in
 * undoable steps, and that detected frequencies turn into notes and cents. A change in a form
 * widget travels to the wave's content and adds a version to its repository; an undo travels the
 * other way, from the repository to the content and back into the form. The window is built after
 * the view becomes active, and the first checks expect it to offer creation for a wave without
 * sampler metadata.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/metadata/sampler_metadata.h"
#include "base/undo/version_repository.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "qtx/controls/numeric/numeric_spin_box.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/sample_attributes_control.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

/// A wave in its window as the active wave, and the sample attributes window.
class SampleAttributesTest : public testing::Test {
protected:
    void SetUp() override
    {
        TChannelBuffers<double> buffer(1, 1000);
        TSamplePattern pattern = kMonoSamplePattern;
        pattern.sampleFormat = TSampleFormat(kFormatFloat64);
        wave = TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
        view = CreateWaveView(nullptr, wave.get());
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        TWaveNotificationCenter::Instance().SetActiveView(view);
        window = new TSampleAttributesControl;
    }

    // Reverse order of SetUp: the window goes while its view is still active and alive, then the
    // view is deactivated and deleted.
    void TearDown() override
    {
        delete window;
        TWaveNotificationCenter::Instance().SetActiveView(nullptr);
        delete view;
    }

    const Ui::SampleAttributes& Form() const { return window->Form(); }
    // Null while the wave has no sampler metadata. The tests call this again after each edit or
    // undo rather than keep a pointer that a new version could replace.
    const TSamplerMetaData* Values() const { return wave->Content().musicInfo.get(); }
    TVersionRepository& History() { return wave->MutableVersionControl().Repository(); }
    QString Label() const { return wave->VersionControl().Repository().CurrentEntry()->label; }

    TRef<TWave> wave;
    TWaveView* view = nullptr;
    TSampleAttributesControl* window = nullptr;
};

} // namespace

TEST_F(SampleAttributesTest, CreateEditAndRemoveAreUndoSteps)
{
    EXPECT_EQ(Form().m_create->text(), "Create");
    EXPECT_FALSE(Form().m_samplerMetaData->isEnabled());
    Form().m_create->click();
    ASSERT_TRUE(Values());
    EXPECT_EQ(*Values(), TSamplerMetaData());
    EXPECT_EQ(Values()->unityNote, 72);
    EXPECT_EQ(Label(), "Sample Attributes Added");
    EXPECT_EQ(Form().m_create->text(), "Remove");
    EXPECT_EQ(Form().m_sampleKey->currentData().toInt(), 72);
    EXPECT_EQ(Form().m_highKey->currentData().toInt(), 127);

    // The spy and the step count start after the creation, so they measure only the edits below.
    QSignalSpy musicKey(wave.get(), &TWave::signalUpdatedMusicKey);
    const int steps = History().Count();
    // The test emits the signal itself after setting the value, and the two lines together must
    // add exactly one undo step.
    Form().m_sampleDetune->SetValue(12);
    emit Form().m_sampleDetune->signalNewValue(12);
    EXPECT_EQ(Values()->fineTune, 12);
    EXPECT_EQ(History().Count(), steps + 1);
    EXPECT_EQ(Label(), "Sample Attributes Changed");
    EXPECT_EQ(musicKey.count(), 0) << "the detune is no new key";
    // The entry is looked up by its note number, so the test doesn't depend on the order of the
    // list.
    Form().m_sampleKey->setCurrentIndex(Form().m_sampleKey->findData(60));
    EXPECT_EQ(Values()->unityNote, 60);
    EXPECT_EQ(musicKey.count(), 1);

    // The key change was the last step, so one undo takes the note from 60 back to 72.
    History().Undo();
    EXPECT_EQ(Values()->unityNote, 72);
    EXPECT_EQ(Form().m_sampleKey->currentData().toInt(), 72) << "the window follows the undo";

    // The button now reads Remove, so the same click that created the metadata takes it away,
    // again as a labelled step.
    Form().m_create->click();
    EXPECT_FALSE(Values());
    EXPECT_EQ(Label(), "Sample Attributes Removed");
    EXPECT_EQ(Form().m_create->text(), "Create");
}

TEST(SampleAttributes, DetectedFrequenciesGiveNotesAndCents)
{
    struct TCase {
        double frequency;
        int note;
        int cents;
    };
    for (const TCase& c : {TCase{440, 69, 0}, TCase{445, 69, 20}, TCase{261.63, 60, 0}, TCase{453, 69, 50},
                           TCase{427.47, 68, 50}, TCase{13000, 128, -38}}) {
        const auto [note, cents] = TSampleAttributesControl::NoteOfFrequency(c.frequency, 440.0);
        EXPECT_EQ(note, c.note) << c.frequency;
        EXPECT_EQ(cents, c.cents) << c.frequency;
    }
}

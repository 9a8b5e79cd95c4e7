/*
 * Checks that new waves take their settings from template files and that the dialog for saving a
 * template accepts only usable names. The first test writes files into a scratch folder, passes
 * them to the wave factory and inspects the resulting documents, including an older layout and
 * files that must be refused. The second drives the dialog directly through its members, answering
 * its message box from code.
 */
#include "base/streams/tagged_output_stream.h"
#include "qtx/presets/preset_box.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"
#include "wave/document/wave_template.h"
#include "wave/document/wave_template_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Works on a copy, so the shared constant stays as it is. Each caller picks its own rate, which
// lets a test tell that the value came from the template.
TSamplePattern MonoPattern(int rate)
{
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleRate = rate;
    return pattern;
}

} // namespace

TEST(WaveTemplate, NewWavesTakeTheTemplatesPropertiesAndItsNameInMode2)
{
    TScratchFolder folder;
    const TFileName file(folder.Path("Voice Over.aft"));
    {
        TWaveTemplate settings(WaveTemplateFactory());
        settings.pattern = MonoPattern(22050);
        settings.useOutputFormat = false;
        ASSERT_TRUE(settings.WriteFile(file));
    }
    auto* factory = dynamic_cast<TWaveFactory*>(WaveFactory());
    ASSERT_TRUE(factory);
    // The third argument is the mode: 2 puts the file name without its extension in brackets into
    // the display name, while 0, used below, leaves it out.
    TRef<TDocument> named = factory->NewFromTemplateFile(nullptr, file, 2, false);
    auto* wave = dynamic_cast<TWave*>(named.get());
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->GetSamplePattern().sampleRate, 22050);
    EXPECT_EQ(wave->GetChannelCount(), 1);
    EXPECT_TRUE(wave->GetDisplayName(0).contains("[Voice Over]")) << wave->GetDisplayName(0).toStdString();
    EXPECT_FALSE(wave->SaveFormat()) << "no attached format";

    TRef<TDocument> plain = factory->NewFromTemplateFile(nullptr, file, 0, false);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->GetDisplayName(0).contains("Voice Over"));

    // An older file keeps its settings in "cfg"; a file of another kind gives nothing.
    const TFileName old(folder.Path("old.aft"));
    {
        TTaggedOutputStream out(ETaggedEncoding::Binary, "WaveTemplate");
        {
            // The inner block ends the chunk object's life before saveAs writes the file. Here
            // "of" is true, so the new wave has a save format, unlike the first template with
            // useOutputFormat false.
            const auto chunk = out.Chunk("cfg");
            out.WriteBool(true, "of");
            MonoPattern(8000).Write(out, "sp");
        }
        ASSERT_TRUE(out.saveAs(old));
    }
    TRef<TDocument> fromOld = factory->NewFromTemplateFile(nullptr, old, 0, false);
    ASSERT_TRUE(fromOld);
    EXPECT_EQ(dynamic_cast<TWave*>(fromOld.get())->GetSamplePattern().sampleRate, 8000);
    EXPECT_TRUE(dynamic_cast<TWave*>(fromOld.get())->SaveFormat());
    const TFileName other(folder.Path("other.aft"));
    {
        // A well-formed tagged file whose root name is not the template's. The factory answers
        // with a null reference, as it does for a path that does not exist.
        TTaggedOutputStream out(ETaggedEncoding::Binary, "Something");
        {
            const auto chunk = out.Chunk("sta");
        }
        ASSERT_TRUE(out.saveAs(other));
    }
    EXPECT_FALSE(factory->NewFromTemplateFile(nullptr, other, 0, false)) << "neither a template nor an audio file";
    EXPECT_FALSE(factory->NewFromTemplateFile(nullptr, TFileName(folder.Path("missing.aft")), 0, false));
}

TEST(WaveTemplateDialog, RefusesAnEmptyNameAndCleansAnInvalidOne)
{
    TRef<TWave> wave(new TWave(MonoPattern(48000), false, "Source"));
    TWaveTemplateDialog dialog(nullptr, *wave);
    EXPECT_FALSE(dialog.AttachesFormat()) << "the format starts detached";
    EXPECT_EQ(dialog.m_buttonBox->button(QDialogButtonBox::Ok)->text(), "Save");
    dialog.show();
    SavePicture(dialog, "audio_file_template");
    // Only blanks and a tab, which count as an empty name.
    dialog.m_name->setText("  \t ");
    {
        // The answer has to be queued before done() is called, because done() itself opens the
        // message box and would otherwise wait for a user. Refusal leaves the dialog open, so the
        // same object can be tried again with another name.
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        dialog.done(QDialog::Accepted);
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_TRUE(user.Texts()[0].contains("Please enter a valid name for the template."));
    }
    EXPECT_TRUE(dialog.isVisible());
    // The colon sits inside the name and becomes an underscore; the question mark is last and is
    // dropped. The cleaned name is accepted without a message.
    dialog.m_name->setText("Voice: Over?");
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.TemplateName(), "Voice_ Over") << "trailing invalid characters are trimmed, inner ones replaced";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

/*
 * Tests the setting that tells how to read a file of raw samples, and the dialog that edits it.
 * The setting is converted to and from sample patterns, asked for the number of whole frames, and
 * used to open a file whose samples are then read back. The dialog blocks its caller, so a timer
 * set beforehand operates it from within its event loop. It remembers the last values between
 * calls, and the runs of the editing test therefore depend on their order.
 */
#include "audio/files/buffers/multi_file_buffer.h"
#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/raw/special_audio_file_dialog.h"
#include "audio/files/segments/audio_segment_list.h"
#include "audio/files/segments/segment_list_iterator.h"
#include "support/environment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtEndian>

namespace {

TEST(SpecialAudioFileConfig, PatternsBothWays)
{
    const TSpecialAudioFileConfig defaults;
    const TSamplePattern mono = defaults.ToSamplePattern();
    EXPECT_EQ(mono.sampleFormat.format, kFormatInt16);
    EXPECT_EQ(mono.channels.count, 1);
    EXPECT_EQ(mono.sampleRate, 44100);
    EXPECT_EQ(defaults.usage, ESpecialFileUsage::Ask);

    TSamplePattern bigStereo = kDefaultSamplePattern;
    bigStereo.sampleRate = 96000;
    // One format value holds both sample size and byte order; the setting keeps them apart and
    // must put them together again on the way back.
    bigStereo.sampleFormat = TSampleFormat(BigEndianSampleFormat(kFormatInt24));
    const TSpecialAudioFileConfig fromBig(&bigStereo, ESpecialFileUsage::IfUnknown);
    EXPECT_EQ(fromBig.samples.sampleFormat, ERawSampleFormat::Int24);
    EXPECT_FALSE(fromBig.samples.littleEndian);
    EXPECT_EQ(fromBig.samples.channels, 2);
    EXPECT_EQ(fromBig.samples.sampleRate, 96000);
    EXPECT_EQ(fromBig.usage, ESpecialFileUsage::IfUnknown);
    EXPECT_EQ(fromBig.ToSamplePattern().sampleFormat.format, BigEndianSampleFormat(kFormatInt24));

    // The raw formats have no A-law, so the setting falls back to 16-bit integers and does not
    // return to A-law.
    TSamplePattern aLaw = kDefaultSamplePattern;
    aLaw.sampleFormat = TSampleFormat(kFormatALaw);
    const TSpecialAudioFileConfig fromALaw(&aLaw, ESpecialFileUsage::Ask);
    EXPECT_EQ(fromALaw.samples.sampleFormat, ERawSampleFormat::Int16);
    EXPECT_EQ(fromALaw.ToSamplePattern().sampleFormat.format, kFormatInt16);

    // A sample of one byte has no byte order, so the flag must not change the format.
    TSpecialAudioFileConfig signed8;
    signed8.samples.sampleFormat = ERawSampleFormat::Int8;
    const uint32_t little = signed8.ToSamplePattern().sampleFormat.format;
    signed8.samples.littleEndian = false;
    EXPECT_EQ(signed8.ToSamplePattern().sampleFormat.format, little);

    // When to use the setting is not part of what the comparison looks at, but the tail size is.
    // The usage still differs in the second check, so only the tail can make the result change.
    TSpecialAudioFileConfig onlyUsage = fromBig;
    onlyUsage.usage = ESpecialFileUsage::Always;
    EXPECT_EQ(onlyUsage.ap_compare(fromBig), TAbstractPreset::kSame);
    onlyUsage.tailSize = 1;
    EXPECT_EQ(onlyUsage.ap_compare(fromBig), TAbstractPreset::kDifferent);
}

TEST(SpecialAudioFileConfig, WholeFramesBetweenHeaderAndTail)
{
    TSpecialAudioFileConfig stereo;
    stereo.samples.channels = 2;
    stereo.headerSize = 100;
    stereo.tailSize = 2;
    // 1000 - 100 - 2 leaves 898 bytes, and at 4 bytes per frame that is 224 whole frames with 2
    // bytes over.
    EXPECT_EQ(stereo.FramesIn(1000), 224);
    // Header and tail now exceed the file; the result must be 0 and not negative, as it must for a
    // size of -1.
    stereo.headerSize = 1000;
    EXPECT_EQ(stereo.FramesIn(1000), 0);
    EXPECT_EQ(stereo.FramesIn(-1), 0);
}

TEST(SpecialAudioFileConfig, AFileOpensWithTheSetting)
{
    // 16-bit big-endian stereo after a header of 100 bytes, with 3 bytes of trailing garbage.
    const TScratchFolder folder;
    QByteArray bytes(100, 'H');
    for (int frame = 0; frame < 500; ++frame) {
        // The channels differ in slope and sign, so swapped channels or a wrong byte order would
        // show. The largest value, 499 * 11 = 5489, fits 16 bits.
        for (const int16_t value : {int16_t(frame * 11), int16_t(-frame * 7)}) {
            char sample[2];
            qToBigEndian(value, sample);
            bytes.append(sample, 2);
        }
    }
    bytes.append("xyz");
    const QString path = folder.Write("dump.snd", bytes);

    TSpecialAudioFileConfig setting;
    setting.samples.channels = 2;
    setting.samples.littleEndian = false;
    setting.samples.sampleRate = 22050;
    setting.headerSize = 100;
    setting.tailSize = 3;
    setting.usage = ESpecialFileUsage::Always;
    const std::shared_ptr<TAudioFile> file = OpenAudioFile(TFileName(path), {.rawConfig = &setting});
    ASSERT_TRUE(file);
    // The file has 100 + 2000 + 3 = 2103 bytes, and without header and tail 2000 / 4 = 500 frames
    // remain.
    EXPECT_EQ(file->GetLength(), 500);
    EXPECT_EQ(file->pattern.sampleRate, 22050);
    EXPECT_EQ(file->pattern.channels.count, 2);

    // One buffer serves both channels, which read the same file through a list of their own.
    TAudioFileReadBuffer buffer(1);
    for (int channel = 0; channel < 2; ++channel) {
        TAudioSegmentListRef list(new TAudioSegmentList);
        TAudioSegmentList::InsertSegment(*list, std::make_unique<TAudioFileSegment>(file, channel, 0, 500), 0);
        std::vector<double> samples(500);
        double* columns[] = {samples.data()};
        TAudioSegmentListReadIterator iterator(&buffer, 0, list, 0, 499, 0, 0, 65536);
        iterator.ReadDouble(columns, 0, 500, false);
        for (int frame = 0; frame < 500; ++frame)
            ASSERT_EQ(samples[size_t(frame)], (channel ? -frame * 7 : frame * 11) / 32768.0) << frame;
    }

    // The header now covers the whole file, so no frame is left and opening must give a null
    // pointer.
    setting.headerSize = int32_t(bytes.size());
    EXPECT_FALSE(OpenAudioFile(TFileName(path), {.rawConfig = &setting})) << "no whole frame";
}

/// Runs the dialog and lets the test act on it once it shows, then presses the button.
bool RunDialog(const TSpecialAudioFileConfig* caller, TSpecialAudioFileConfig& result,
               const std::function<void(TOpenSpecialAudioFileDialog&)>& act, QDialogButtonBox::StandardButton button)
{
    // Must be set before the dialog opens, because the call below returns only after it has
    // closed. For the same reason the lambda may hold references to the locals and parameters
    // here.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TOpenSpecialAudioFileDialog*>(QApplication::activeModalWidget());
        // A failure here leaves only the lambda and not the test, and the dialog then stays open.
        ASSERT_TRUE(dialog);
        act(*dialog);
        // Lets events that the changes have queued run before the button closes the dialog.
        QCoreApplication::processEvents();
        dialog->m_buttonBox->button(button)->click();
    });
    return ShowOpenSpecialAudioFileDialog(nullptr, caller, result);
}

TEST(SpecialAudioFileDialog, EditsTheSettingAndRemembersIt)
{
    TSpecialAudioFileConfig caller;
    caller.samples.channels = 3;
    caller.samples.sampleRate = 32000;
    TSpecialAudioFileConfig result;
    ASSERT_TRUE(RunDialog(
        &caller, result,
        [](TOpenSpecialAudioFileDialog& dialog) {
            EXPECT_TRUE(dialog.m_mono->isChecked()) << "no button for three channels";
            EXPECT_EQ(dialog.m_sampleRate->value(), 32000);
            EXPECT_TRUE(dialog.m_byteOrder->isEnabled());
            // The byte order is chosen before the switch to 8 bits, which disables the group
            // without clearing it. The switch to 24 bits enables it again, and the result below is
            // big-endian.
            dialog.m_bigEndian->click();
            dialog.m_8bitUnsigned->click();
            EXPECT_FALSE(dialog.m_byteOrder->isEnabled());
            EXPECT_TRUE(dialog.m_bigEndian->isChecked()) << "kept while disabled";
            dialog.m_24bit->click();
            EXPECT_TRUE(dialog.m_byteOrder->isEnabled());
            dialog.m_stereo->click();
            dialog.m_headerSize->setValue(2000000);
            dialog.m_tailSize->setValue(12);
            dialog.m_sampleRate->setValue(48000);
            dialog.m_fileExtension->setText(QStringLiteral("pcm"));
            const QImage picture = dialog.grab().toImage();
            // Saves a picture of the dialog only if the environment variable names a file.
            if (const QByteArray shot = qgetenv("SONARIX_SCREENSHOT"); !shot.isEmpty())
                picture.save(QString::fromLocal8Bit(shot));
        },
        QDialogButtonBox::Ok));
    EXPECT_EQ(result.samples.sampleFormat, ERawSampleFormat::Int24);
    EXPECT_FALSE(result.samples.littleEndian);
    EXPECT_EQ(result.samples.channels, 2);
    EXPECT_EQ(result.samples.sampleRate, 48000);
    EXPECT_EQ(result.headerSize, 1000000) << "clamped by the field";
    EXPECT_EQ(result.tailSize, 12);
    EXPECT_EQ(result.extension, TAString("pcm"));
    // The dialog works on its own values; the caller's setting is input only.
    EXPECT_EQ(caller.samples.sampleRate, 32000);

    // Without a caller the dialog starts from the last used; a cancelled change is remembered too.
    TSpecialAudioFileConfig untouched;
    // A rate that the dialog would not show here, so any write to the result would be noticed.
    untouched.samples.sampleRate = 8000;
    EXPECT_FALSE(RunDialog(
        nullptr, untouched,
        [](TOpenSpecialAudioFileDialog& dialog) {
            // The 48000 comes from the run above, which was accepted.
            EXPECT_EQ(dialog.m_sampleRate->value(), 48000);
            EXPECT_TRUE(dialog.m_stereo->isChecked());
            dialog.m_sampleRate->setValue(11025);
        },
        QDialogButtonBox::Cancel));
    EXPECT_EQ(untouched.samples.sampleRate, 8000);
    // Starts from the 11025 of the cancelled run, although that run did not hand it to its caller.
    ASSERT_TRUE(RunDialog(
        nullptr, result, [](TOpenSpecialAudioFileDialog& dialog) { EXPECT_EQ(dialog.m_sampleRate->value(), 11025); },
        QDialogButtonBox::Ok));
    EXPECT_EQ(result.samples.sampleRate, 11025);
}

TEST(SpecialAudioFileDialog, AWindowThatGoesAwayWhileItIsOpenTakesItAlong)
{
    // As when another instance asks for a quit while the question is open: the parent window is deleted from within
    // the dialog's own event loop.
    auto* window = new QWidget;
    // With the window as context the timer is dropped if the window dies first. The window is
    // never deleted by the test itself; deleteLater does it.
    QTimer::singleShot(0, window, [window] {
        ASSERT_TRUE(qobject_cast<TOpenSpecialAudioFileDialog*>(QApplication::activeModalWidget()));
        window->deleteLater();
    });
    TSpecialAudioFileConfig result;
    // The value must survive: when the dialog vanishes with its parent, the call returns false and
    // leaves the result alone.
    result.samples.sampleRate = 8000;
    EXPECT_FALSE(ShowOpenSpecialAudioFileDialog(window, nullptr, result));
    EXPECT_EQ(result.samples.sampleRate, 8000);
}

} // namespace

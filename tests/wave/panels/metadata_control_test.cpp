/*
 * Checks the metadata control along two routes. With the fixture's wave active, a control is
 * built, the wave's metadata is edited inside a transaction, and the control is asked to update
 * and then to show no document. The other tests hand ShowContents a format whose metadata block is
 * assembled in memory from RIFF chunks, so title and picture size are known exactly. The fixture
 * activates the view before a test body builds its control.
 */
#include "audio/files/registry/audio_file_format.h"
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/picture_label.h"
#include "support/environment.h"
#include "support/pictures.h"
#include "support/tools.h"
#include "support/waiting.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/metadata_control.h"

#include <QBuffer>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Encodes a plain image as PNG in memory and wraps it as an ID3v2 picture in a RIFF chunk. The
// trailing space in the chunk name counts, because RIFF identifiers have four characters.
QByteArray PictureTag(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TId3v2Tag tag;
    tag.Pictures.append(MakeId3PictureBody("image/png", 3, QString(), bytes));
    return MakeRiffChunk(tag.ToBytes(), "id3 ");
}

// Builds a LIST chunk of type INFO with a single INAM entry, the RIFF field for a title. The
// result is plain bytes, so it can be joined with the chunk from PictureTag.
QByteArray TitleChunk(const QByteArray& title)
{
    return MakeRiffChunk(MakeInfoListData({{"INAM", title}}), "LIST", "INFO");
}

TAudioFileFormat WavInfo(const QByteArray& metadata)
{
    TAudioFileFormat info(EFileType::Wav, EFileType::Wav);
    info.properties.metadataBlock = metadata;
    return info;
}

/// A wave in its window as the active wave.
class MetaDataControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString path = folder.Path("tone.wav");
        // Produces 0.1 s at 8000 Hz, which is 800 mono 16-bit frames; -D turns dithering off. A
        // failed assertion leaves SetUp and skips the test body, but TearDown still runs, and
        // deleting the null view then does nothing.
        ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "0.1", "sine", "440"})
                      .exitCode,
                  0);
        wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
        ASSERT_TRUE(wave);
        view = CreateWaveView(nullptr, wave.get());
        // TearDown deletes the view itself, so closing it must not delete it first.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        TWaveNotificationCenter::Instance().SetActiveView(view);
    }
    // The view stops being the active one before it is deleted, so the notification center isn't
    // left pointing at a dead view. The wave reference goes later, with the fixture.
    void TearDown() override
    {
        TWaveNotificationCenter::Instance().SetActiveView(nullptr);
        delete view;
    }

    // Declared before the wave and so destroyed after it: the wave reference is released before
    // the folder object goes.
    const TScratchFolder folder;
    TRef<TWave> wave;
    TWaveView* view = nullptr;
};

TEST_F(MetaDataControlTest, ShowsTheActiveWavesMetaDataAndFollowsItsEdits)
{
    TMetaDataControl window(nullptr, true);
    EXPECT_TRUE(window.Preview()->empty);
    EXPECT_TRUE(window.PictureLabel()->isHidden());
    ASSERT_TRUE(window.Preview()->editButton);
    EXPECT_EQ(window.Preview()->editButton->pos(), QPoint(4, 4));
    EXPECT_TRUE(window.Preview()->editButton->isEnabled());

    {
        // The inner block ends the transaction before the control is updated.
        const TScopedWaveTransaction transaction(*wave, kMetadataChangedKind);
        wave->SetFileMetaData(TitleChunk("Shown Title") + PictureTag(80, 40), {});
    }
    window._UpdateCurrentContents();
    EXPECT_FALSE(window.Preview()->empty);
    EXPECT_TRUE(window.Preview()->toPlainText().contains("Shown Title"));
    EXPECT_FALSE(window.Picture().isNull());
    EXPECT_FALSE(window.PictureLabel()->isHidden());
    window.resize(700, 260);
    window.show();
    // Layout runs through events once the window is shown, so the label's width has to be waited
    // for before the picture is saved.
    ASSERT_TRUE(WaitUntil([&] { return window.PictureLabel()->width() > 16; }));
    SavePicture(window, "metadata_window");

    window.ShowDocument(nullptr, TMetaDataControl::kFocusedDocument);
    EXPECT_TRUE(window.Preview()->empty);
    EXPECT_TRUE(window.Picture().isNull());
}

// The limit applies along the direction of the layout. In a 600 by 300 control, side by side gives
// half the width and the full height, 300 by 300; stacked gives the full width and half the
// height, 600 by 150. The preferred size is this box, not the scaled picture: a 1000 by 500
// picture fitted into 300 by 300 would be only 150 high.
TEST_F(MetaDataControlTest, APictureTakesAtMostHalfTheControlAcrossItsLayout)
{
    const TAudioFileFormat info = WavInfo(PictureTag(1000, 500));
    TMetaDataControl side(nullptr, true);
    side.resize(600, 300);
    side.ShowContents(TMetaDataControl::kFocusedDocument, {}, &info, 44100);
    EXPECT_EQ(side.PictureLabel()->preferredSize, QSize(300, 300));

    TMetaDataControl stacked(nullptr, false);
    stacked.resize(600, 300);
    stacked.ShowContents(TMetaDataControl::kFocusedDocument, {}, &info, 44100);
    EXPECT_EQ(stacked.PictureLabel()->preferredSize, QSize(600, 150));
    EXPECT_FALSE(stacked.Preview()->editButton);
}

TEST_F(MetaDataControlTest, AFileOfTheFileBrowserIsNamedAndCannotBeEditedThere)
{
    // Allocated on the heap because the test deletes the two controls at chosen moments to check
    // the registration.
    auto* first = new TMetaDataControl(nullptr, true);
    const TAudioFileFormat info = WavInfo(TitleChunk("Browsed"));
    first->ShowContents(TMetaDataControl::kFileBrowserFile, "song.wav", &info, 44100);
    EXPECT_TRUE(first->Preview()->toPlainText().contains("File Browser: song.wav"));
    EXPECT_TRUE(first->Preview()->toPlainText().contains("Browsed"));
    EXPECT_TRUE(first->Preview()->editButton->isHidden());

    // The file view losing the focus brings back the focused document.
    EXPECT_EQ(TMetaDataControl::Registered(), first);
    NotifyMetaDataFileFocus(wave.get(), TMetaDataControl::kFileBrowserFile);
    EXPECT_EQ(LastFileBrowserObject(), wave.get());
    NotifyMetaDataFileFocus(nullptr, TMetaDataControl::kFileBrowserFile);
    EXPECT_EQ(LastFileBrowserObject(), nullptr);
    EXPECT_FALSE(first->Preview()->toPlainText().contains("File Browser"));

    // Whichever instance goes, none is registered until a new one is built.
    auto* second = new TMetaDataControl(nullptr, false);
    EXPECT_EQ(TMetaDataControl::Registered(), second);
    delete first;
    EXPECT_EQ(TMetaDataControl::Registered(), nullptr);
    delete second;
}

} // namespace

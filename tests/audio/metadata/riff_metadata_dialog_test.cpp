/*
 * Drives the modal metadata dialog as a user would and checks what it hands back. A zero timer is
 * queued before the dialog opens, fires inside the dialog's own event loop, finds it as the active
 * modal widget, changes its controls and presses a button. Most tests build a buffer of RIFF
 * chunks, pass it through RunEditor and then parse the buffer, the changed flag or the switches in
 * the returned TRun. The MP3 test repeats the timer step itself because it enters through
 * EditFileFormatMetaData. The last test writes a stored default that outlives the dialog, so it
 * has to remove it again.
 */
#include "audio/files/registry/audio_file_format.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/fio_plugin.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/formats/id3/id3_frame_bodies.h"
#include "audio/formats/id3/id3_tag.h"
#include "audio/formats/riff/chunk_lookups.h"
#include "audio/formats/riff/riff_chunk_list.h"
#include "audio/metadata/default_metadata.h"
#include "audio/metadata/editor/edit_file_metadata.h"
#include "audio/metadata/editor/riff_metadata_dialog.h"
#include "qtx/controls/edits/line_edit.h"
#include "support/pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QByteArray Chunk(const char* id, const QByteArray& payload, const char* listType = nullptr)
{
    return MakeRiffChunk(payload, id, listType);
}

// IART is fixed so that a test which edits the title can check that the neighbouring field
// survives.
QByteArray InfoBuffer(const QByteArray& title)
{
    TInfoMap info{{"INAM", title}, {"IART", "Band"}};
    return Chunk("LIST", MakeInfoListData(info), "INFO");
}

QByteArray PngBytes(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A count of 0 gives a tag with just the TIT2 frame. Descriptions count from 0, so two pictures
// are "Picture 0" (red) and "Picture 1" (blue), names the removal test depends on.
QByteArray Id3WithPictures(int count)
{
    TId3v2Tag tag;
    tag.KnownFrames.insert("TIT2", MakeId3FrameBody("TIT2", QString(), "Tagged"));
    for (int i = 0; i < count; ++i)
        tag.Pictures.append(MakeId3PictureBody("image/png", 3, QString("Picture %1").arg(i),
                                               PngBytes(40, 20, i == 0 ? Qt::red : Qt::blue)));
    return Chunk("id3 ", tag.ToBytes());
}

// Matches the start of the column 0 text, so a label may follow the code. Callers pass the result
// straight to item() and dereference it, so the code they ask for must be in the table; -1 would
// give them a null item.
int RowOf(QTableWidget* table, const QString& code)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text().startsWith(code))
            return row;
    return -1;
}

// The buffer goes in as the input and is edited in place, so after the run it holds the result, or
// the input where nothing was stored.
struct TRun {
    QByteArray buffer;
    TMetaDataProcessFlags switches;
    bool changed = false;
};

/// Runs the editor and lets the test act on it once it is shown, then presses the button.
TRun RunEditor(QByteArray buffer, const std::function<void(TRiffMetaDataDialog&)>& act,
               QDialogButtonBox::StandardButton button, bool id3Only = false, int sections = kMetaDataAllSections)
{
    TRun run;
    run.buffer = std::move(buffer);
    TAudioFileFormatConfig setting;
    // Has to be queued before EditMetaData, which does not return until the dialog closes.
    // Capturing by reference works because RunEditor is still on the stack when the timer fires.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        act(*dialog);
        // A failing ASSERT inside act leaves act alone, so the button is still pressed and the
        // dialog closes.
        dialog->m_buttonBox->button(button)->click();
    });
    run.changed = TRiffMetaDataDialog::EditMetaData(nullptr, &setting, run.buffer, sections, id3Only, run.switches,
                                                    48000, nullptr);
    return run;
}

/// Answers the next message box with the button of that code.
void AnswerNextQuestion(int code)
{
    // The code is captured by value because this function has returned by the time the timer
    // fires.
    QTimer::singleShot(0, [code] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (box->standardButton(button) == code)
                chosen = button;
        // A box that lacks the wanted button is reported here and not by a click on a null
        // pointer.
        ASSERT_TRUE(chosen);
        chosen->click();
    });
}

// Edits one field each of the INFO list, bext, cart and ID3 data in a single run, starting from a
// buffer that has just the INFO list, so the other chunks must be created on OK.
TEST(RiffMetaDataDialog, OkStoresTheEditedFieldsOfEveryTab)
{
    const TRun run = RunEditor(
        InfoBuffer("Old"),
        [](TRiffMetaDataDialog& dialog) {
            // Column 0 holds the code and column 2 the value.
            dialog.m_infoTable->item(RowOf(dialog.m_infoTable, "INAM"), 2)->setText("New Title");
            dialog.m_ebuDesc->setPlainText("A description");
            dialog.m_cartTitle->SetText("Cart title");
            dialog.m_title->SetText("Id3 title");
        },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(run.changed);
    TInfoMap info;
    ParseInfoListData(FindRiffChunk(run.buffer, "LIST", "INFO"), info);
    EXPECT_EQ(info["INAM"], "New Title");
    EXPECT_EQ(info["IART"], "Band");
    EXPECT_TRUE(FindRiffChunk(run.buffer, "bext").startsWith("A description"));
    // The title in a cart chunk comes after a four-byte version field, hence mid(4).
    EXPECT_TRUE(FindRiffChunk(run.buffer, "cart").mid(4).startsWith("Cart title"));
    // An ID3v1 tag opens with the three letters TAG and the title follows at once, hence mid(3).
    EXPECT_TRUE(FindRiffChunk(run.buffer, kId3v1ChunkId).mid(3).startsWith("Id3 title"));
}

TEST(RiffMetaDataDialog, CancelAndUnchangedOkLeaveTheBufferAsGiven)
{
    // The JUNK chunk has to come back byte for byte in both runs, in its place behind the INFO
    // list.
    const QByteArray given = InfoBuffer("Kept") + Chunk("JUNK", "xx");
    const TRun cancelled = RunEditor(
        given, [](TRiffMetaDataDialog& dialog) { dialog.m_ebuDesc->setPlainText("Typed, then cancelled"); },
        QDialogButtonBox::Cancel);
    EXPECT_FALSE(cancelled.changed);
    EXPECT_EQ(cancelled.buffer, given);

    // A chunk that the editor does not edit makes the rebuilt buffer differ in form only.
    const TRun unchanged = RunEditor(
        given, [](TRiffMetaDataDialog&) {}, QDialogButtonBox::Ok);
    EXPECT_FALSE(unchanged.changed);
    EXPECT_EQ(unchanged.buffer, given);
}

// The metadata stays as it was, yet changed is true. A caller therefore can't take changed to mean
// that the buffer differs; it has to look at the switches too.
TEST(RiffMetaDataDialog, ASwitchAloneCountsAsAChange)
{
    const TRun run = RunEditor(
        InfoBuffer("Same"), [](TRiffMetaDataDialog& dialog) { dialog.m_generateMd5->setChecked(true); },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(run.changed);
    EXPECT_TRUE(run.switches.generateMd5);
}

TEST(RiffMetaDataDialog, ResettingAllTabsEmptiesTheBuffer)
{
    const TRun run = RunEditor(
        InfoBuffer("Gone") + Id3WithPictures(1),
        [](TRiffMetaDataDialog& dialog) {
            // The answer is queued first because _ClearAll asks its question and waits. With this
            // code the INFO list and the ID3 tag are both cleared, whichever tab is showing.
            AnswerNextQuestion(0x8000);
            dialog._ClearAll();
            // The reset empties the value but keeps the INAM row, so RowOf still finds it.
            EXPECT_TRUE(dialog.m_infoTable->item(RowOf(dialog.m_infoTable, "INAM"), 2)->text().isEmpty());
        },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(run.changed);
    // Cleared tabs must leave no chunk behind, not even an empty one.
    EXPECT_TRUE(run.buffer.isEmpty());
}

// The checks run while the dialog is open, so the run ends with Cancel and its result is ignored.
TEST(RiffMetaDataDialog, ResettingTheExtraTabKeepsTheShownChecksum)
{
    RunEditor(
        Chunk("MD5 ", QByteArray(16, '\x01')),
        [](TRiffMetaDataDialog& dialog) {
            const QString shown = dialog.m_storedMd5->text();
            // Sixteen bytes of value 1 are shown as hex, two digits a byte, giving "01" sixteen
            // times.
            EXPECT_EQ(shown, QString("01").repeated(16));
            dialog.m_tabs->setCurrentIndex(kMetaDataExtraTab);
            AnswerNextQuestion(0x4000);
            dialog._ClearAll();
            EXPECT_EQ(dialog.m_storedMd5->text(), shown);
            // The label shows the checksum found in the buffer, while Contents() gives what would
            // be stored. The reset clears the second and leaves the first.
            EXPECT_TRUE(dialog.Contents().Md5Payload().isEmpty());
        },
        QDialogButtonBox::Cancel);
}

TEST(RiffMetaDataDialog, Id3OnlyModeOffersOnlyTheId3Tab)
{
    const TRun run = RunEditor(
        Id3WithPictures(0),
        [](TRiffMetaDataDialog& dialog) {
            // Covers the tabs in front of the ID3 tab, so it relies on kMetaDataId3Tab being the
            // highest index.
            for (int tab = 0; tab < kMetaDataId3Tab; ++tab)
                EXPECT_FALSE(dialog.m_tabs->isTabEnabled(tab)) << tab;
            EXPECT_TRUE(dialog.m_tabs->isTabEnabled(kMetaDataId3Tab));
            EXPECT_EQ(dialog.m_tabs->currentIndex(), kMetaDataId3Tab);
            EXPECT_EQ(dialog.m_tabs->tabText(kMetaDataId3Tab), "ID3 / iTunes");
            // isHidden() reports a widget's own hidden state, so the check does not depend on
            // whether its parent is on screen.
            EXPECT_TRUE(dialog.m_useAsDefault->isHidden());
            EXPECT_TRUE(dialog.m_loadDefault->isHidden());
            // The controls of the disabled tabs are not even filled: no cart categories and no
            // INFO rows.
            EXPECT_EQ(dialog.m_cartCategory->count(), 0);
            EXPECT_EQ(dialog.m_infoTable->rowCount(), 0);
            dialog.m_lyrics->setPlainText("La la");
        },
        QDialogButtonBox::Ok, true);
    EXPECT_TRUE(run.changed);
    const TId3v2Tag tag(GetId3ChunkData(run.buffer));
    // The lyrics typed above come back as a USLT frame, which the tag keeps among its comment
    // frames.
    ASSERT_TRUE(tag.CommentFrames.contains("USLT"));
    EXPECT_TRUE(FindRiffChunk(run.buffer, "LIST", "INFO").isEmpty());
}

TEST(RiffMetaDataDialog, EditingTheOnlyUserTextRowAddsABlankOne)
{
    const TRun run = RunEditor(
        QByteArray(),
        [](TRiffMetaDataDialog& dialog) {
            QTableWidget* table = dialog.m_id3v2Table;
            // startsWith() gives a bool that is added as 0 or 1. Column 0 is read without a null
            // check, so each row needs an item there.
            const auto userRows = [table] {
                int count = 0;
                for (int row = 0; row < table->rowCount(); ++row)
                    count += table->item(row, 0)->text().startsWith("TXXX");
                return count;
            };
            ASSERT_EQ(userRows(), 1);
            const int row = RowOf(table, "TXXX");
            // A value without a description does not use up the blank row, so the count stays at
            // 1. Filling in the description in column 1 is what adds the next one.
            table->item(row, 2)->setText("calm");
            EXPECT_EQ(userRows(), 1);
            table->item(row, 1)->setText("MOOD");
            EXPECT_EQ(userRows(), 2);
            // The blank row sits just above the one edited.
            EXPECT_TRUE(table->item(row, 1)->text().isEmpty());
            EXPECT_EQ(table->item(row + 1, 1)->text(), "MOOD");
        },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(run.changed);
    EXPECT_TRUE(GetId3ChunkData(run.buffer).contains("MOOD"));
    EXPECT_TRUE(GetId3ChunkData(run.buffer).contains("calm"));
}

TEST(RiffMetaDataDialog, RemovingPicturesShowsTheNextOrNone)
{
    const TRun run = RunEditor(
        Id3WithPictures(2),
        [](TRiffMetaDataDialog& dialog) {
            EXPECT_TRUE(dialog.m_pictureScrollBar->isEnabled());
            // Value 1 is the second picture. Removing it leaves one, and the view must fall back
            // to "Picture 0" instead of pointing past the end.
            dialog.m_pictureScrollBar->setValue(1);
            dialog._RemovePicture();
            EXPECT_EQ(dialog.Contents().Id3Tag().Pictures.size(), 1);
            EXPECT_EQ(dialog.m_pictureDescription->GetText(), "Picture 0");
            dialog._RemovePicture();
            EXPECT_TRUE(dialog.Contents().Id3Tag().Pictures.isEmpty());
            EXPECT_FALSE(dialog.m_removePicture->isEnabled());
        },
        QDialogButtonBox::Ok);
    EXPECT_TRUE(run.changed);
    EXPECT_TRUE(TId3v2Tag(GetId3ChunkData(run.buffer)).Pictures.isEmpty());
}

// Has no expectations of its own; it saves a picture of each tab and of two inner tabs, and
// cancels.
TEST(RiffMetaDataDialog, PicturesOfEveryTab)
{
    const QByteArray buffer = InfoBuffer("Picture title") + Id3WithPictures(1);
    RunEditor(
        buffer,
        [](TRiffMetaDataDialog& dialog) {
            // Indexed by tab number, so the names must follow the tab order, with one for each
            // index up to kMetaDataId3Tab.
            const char* const names[] = {"riff", "bwf", "ixml", "axml", "cart", "extra", "id3"};
            for (int tab = 0; tab <= kMetaDataId3Tab; ++tab) {
                dialog.m_tabs->setCurrentIndex(tab);
                SavePicture(dialog, QString("metadata_editor_%1").arg(names[tab]));
            }
            // The loop ended on the ID3 tab, so switching the inner tab is enough here. The BWF
            // picture below needs the outer tab changed first.
            dialog.m_id3Tabs->setCurrentWidget(dialog.m_artworkTab);
            SavePicture(dialog, "metadata_editor_id3_picture");
            dialog.m_tabs->setCurrentIndex(kMetaDataBwfTab);
            dialog.m_bwfTabGroup->setCurrentIndex(1);
            SavePicture(dialog, "metadata_editor_bwf_umid");
        },
        QDialogButtonBox::Cancel);
}

} // namespace

namespace {

TEST(EditFileFormatMetaData, AnMp3FileIsEditedInTheId3TabAndOnlyTagChangesCount)
{
    // Another test in the same run may have registered the plugins already, so this is done just
    // when the MP3 plugin can't be found.
    if (!FindFioPluginById(EFileType::Mp3))
        InitFioPlugins();
    TAudioFileFormat info(EFileType::Mp3, FindFioPluginById(EFileType::Mp3));
    ASSERT_TRUE(info.module && info.module->EditAttributes);
    info.properties.metadataBlock = Id3WithPictures(0);
    // Works on info by reference, so the second call starts from the metadata block that the first
    // one left.
    const auto edit = [&](const std::function<void(TRiffMetaDataDialog&)>& act) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TRiffMetaDataDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->m_tabs->currentIndex(), kMetaDataId3Tab);
            act(*dialog);
            dialog->m_buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        return EditFileFormatMetaData(nullptr, &info, 44100, nullptr);
    };
    // OK without an edit must report no change, even though the block goes through the dialog.
    EXPECT_FALSE(edit([](TRiffMetaDataDialog&) {}));
    EXPECT_TRUE(edit([](TRiffMetaDataDialog& dialog) { dialog.m_artist->SetText("Singer"); }));
    EXPECT_TRUE(FindRiffChunk(info.properties.metadataBlock, kId3v1ChunkId).contains("Singer"));
}

} // namespace

namespace {

TEST(RiffMetaDataDialog, TheDefaultServesNewWavFilesAndLoadsBack)
{
    RunEditor(
        InfoBuffer("Default title"),
        [](TRiffMetaDataDialog& dialog) {
            AnswerNextQuestion(QMessageBox::Ok);
            // Stores the default at once. The run then ends with Cancel, which shows that keeping
            // a default does not depend on OK.
            dialog._UseAsDefault();
        },
        QDialogButtonBox::Cancel);
    TInfoMap info;
    ParseInfoListData(FindRiffChunk(GetDefaultMetaData(EFileType::Wav), "LIST", "INFO"), info);
    EXPECT_EQ(info["INAM"], "Default title");

    // Starts from an empty buffer, so the title found afterwards can have come from the default
    // alone.
    const TRun loaded = RunEditor(
        QByteArray(), [](TRiffMetaDataDialog& dialog) { dialog._LoadDefault(); }, QDialogButtonBox::Ok);
    EXPECT_TRUE(loaded.changed);
    // Without this the title parsed earlier could satisfy the last check.
    info.clear();
    ParseInfoListData(FindRiffChunk(loaded.buffer, "LIST", "INFO"), info);
    EXPECT_EQ(info["INAM"], "Default title");

    // The other tests of this run write files without a default.
    TAudioFileFormatConfig setting;
    TPseudoConfig(&setting, TPseudoConfig::kAttributeBlock).RemoveDefault();
    // Done after the removal, so that the check below does not see a block cached while the
    // default still existed.
    ClearDefaultMetaDataCache();
    EXPECT_TRUE(GetDefaultMetaData(EFileType::Wav).isEmpty());
}

} // namespace

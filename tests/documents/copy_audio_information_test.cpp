/*
 * Checks the text put together from the chosen items of a wave and the dialog in which they are
 * chosen. The choice is a set of bits in a shared setting, which the dialog reads when it is
 * built.
 */
#include "documents/copy_audio_information_dialog.h"
#include "support/environment.h"
#include "wave/document/wave.h"

#include <QCheckBox>

namespace {

TRef<TWave> WaveOf(int64_t frames)
{
    return TWave::CreateTemporary({}, 0, frames, 2, 1000, 16);
}

TEST(CopyAudioInformation, FirstUseDefaults)
{
    // This holds only while nothing has stored a choice, so it has to run before the test that
    // calls SetCopiedAudioInformation().
    EXPECT_EQ(GetCopiedAudioInformation(), uint32_t(kCopyTitle | kCopyTotalLength | kCopyCursorPosition));
}

TEST(CopyAudioInformation, LinesInTheirOrder)
{
    const TRef<TWave> wave = WaveOf(5000);
    EXPECT_EQ(ComposeAudioInformation(*wave, kCopyTitle), wave->GetTitle(1, false));
    // Line breaks stand between items, never before the first.
    EXPECT_FALSE(ComposeAudioInformation(*wave, kCopyTitle).startsWith('\n'));

    // Without a selection the selection items give nothing.
    EXPECT_EQ(ComposeAudioInformation(*wave, kCopySelectionLength | kCopySelectionStart), QString());
    const QString all = ComposeAudioInformation(*wave, kCopyTotalLength | kCopyCursorPosition);
    const QStringList lines = all.split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Total length: "));
    EXPECT_EQ(lines[0], "Total length: " + wave->FormatTime(5000));
    EXPECT_TRUE(lines[1].startsWith("Cursor Position: "));
}

TEST(CopyAudioInformation, SelectionBoxesNeedASelection)
{
    const TRef<TWave> wave = WaveOf(100);
    SetCopiedAudioInformation(kCopySelectionStart | kCopyFileName);
    TCopyAudioInformationDialog dialog(nullptr, *wave);
    EXPECT_FALSE(dialog.ui.m_selectionStart->isEnabled());
    // The box is disabled but keeps its tick, and CheckedItems() still reports it, so a wave
    // without a selection does not erase the user's choice.
    EXPECT_TRUE(dialog.ui.m_selectionStart->isChecked());
    EXPECT_TRUE(dialog.ui.m_fileName->isChecked());
    EXPECT_FALSE(dialog.ui.m_cursorPos->isChecked());
    dialog.ui.m_cursorPos->setChecked(true);
    EXPECT_EQ(dialog.CheckedItems(), uint32_t(kCopySelectionStart | kCopyFileName | kCopyCursorPosition));
}

} // namespace

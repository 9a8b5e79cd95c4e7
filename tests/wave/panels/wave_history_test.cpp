/*
 * Checks a wave's version history through its model and the tool window that shows it. Each cut
 * commits a version, the history signal refreshes the model, and the refresh selects the current
 * version. Restoring and deleting then act on the selected row, so the tests first select a row
 * and then call the action, reading the effect from the wave's length and the repository's count.
 * The window tests pass focus changes in by hand and expect the control to adopt the focused
 * wave's model and its selection.
 */
#include "audio/files/creating/create_audio_file.h"
#include "base/undo/version_repository.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "documents/history_tool_window.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/views/table_view.h"
#include "support/framework/modal_answers.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/panels/wave_history_control.h"
#include "wave/panels/wave_history_model.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QStackedWidget>

namespace {

TRef<TWave> MonoWave(int frames)
{
    TChannelBuffers<double> buffer(1, frames);
    // A rising ramp gives each frame its own nonzero value, from 1/65536 in frame 0 upwards. The
    // divisor is a power of two, so the values are exact.
    for (int i = 0; i < frames; ++i)
        buffer[0][i] = (i + 1) / 65536.0;
    TSamplePattern pattern = kMonoSamplePattern;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

// Both ends of the range are removed: 0 to 9 takes out ten frames. The transaction is opened
// before the segment list is fetched for editing and closes when the function returns, so each
// call makes one version.
void Cut(TWave& wave, int64_t from, int64_t to)
{
    const TScopedWaveTransaction transaction(wave, kCutKind);
    TAudioSegmentList::RemoveRange(wave.GetChannelSegmentListForEdit(0), from, to);
}

TVersionRepository& History(TWave& wave)
{
    return wave.MutableVersionControl().Repository();
}

QVariant Cell(const TWaveHistoryModel& model, int row, int column, int role = Qt::DisplayRole)
{
    return model.data(model.index(row, column), role);
}

// Replaces the earlier selection with the whole row, in the model's own selection model. The
// control's table uses that same object, so this has the effect of a selection made in the table.
void SelectRow(TWaveHistoryModel& model, int row)
{
    model.SelectionModel()->select(model.index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A wave of 100 frames cut twice, so that its history has three versions and the newest is current.
struct TEditedWave {
    TRef<TWave> wave = MonoWave(100);
    // Not deleted here: the struct only borrows the model that belongs to its wave.
    TWaveHistoryModel* model;

    // The wave member is initialized before this body runs, so the cuts find 100 frames. Row 0
    // then stands for 100 frames, row 1 for 90 and row 2 for 80, the lengths that the tests below
    // expect.
    TEditedWave()
    {
        Cut(*wave, 0, 9);
        Cut(*wave, 0, 9);
        model = WaveHistoryModel(*wave);
        // The cuts were made before the model was asked for, so it is filled explicitly.
        model->Refresh();
    }
};

TEST(WaveHistoryModel, ListsTheVersionsAndMarksTheCurrentAndTheSavedOne)
{
    const TRef<TWave> wave = MonoWave(50);
    TWaveHistoryModel* model = WaveHistoryModel(*wave);
    EXPECT_EQ(WaveHistoryModel(*wave), model) << "one model for each wave";
    model->Refresh();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(Cell(*model, 0, 0).toString(), "Initial Version");
    // Two separate marks: a bold font for the saved version and green text for the current one.
    // The time cell of the same row returns no colour, so the green isn't applied to the whole
    // row.
    EXPECT_TRUE(Cell(*model, 0, 0, Qt::FontRole).value<QFont>().bold()) << "the initial version counts as saved";
    EXPECT_EQ(Cell(*model, 0, 0, Qt::ForegroundRole).value<QColor>(), GetColorTheme().GetTextColor(ETextColor::Green));
    EXPECT_FALSE(Cell(*model, 0, 1, Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Version");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Time");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Description");
    // Masks out the one flag of interest, since the cells may carry others. The version name is
    // fixed, while the description can be edited.
    EXPECT_EQ(model->flags(model->index(0, 0)) & Qt::ItemIsEditable, 0);
    EXPECT_NE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable, 0);
    EXPECT_EQ(model->SelectedRow(), 0) << "a refresh selects the current version";

    Cut(*wave, 0, 9);
    ASSERT_EQ(model->rowCount(), 2) << "the history signal refreshes the model";
    EXPECT_EQ(Cell(*model, 1, 0).toString(), "Cut");
    EXPECT_EQ(model->SelectedRow(), 1);
    EXPECT_FALSE(Cell(*model, 1, 0, Qt::FontRole).isValid()) << "the new version is not on disk";
    // There are only two rows now, so row 5 must give an invalid value.
    EXPECT_FALSE(Cell(*model, 5, 0).isValid());
}

TEST(WaveHistoryModel, RestoringAVersionChangesTheWaveAndKeepsTheNewerOnesForRedo)
{
    TEditedWave edited;
    TWave& wave = *edited.wave;
    TWaveHistoryModel& model = *edited.model;
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(wave.GetLength(), 80);

    SelectRow(model, 0);
    // Restoring moves the current index and the green mark to row 0 but drops nothing: the three
    // rows remain, which is what allows the step forward to row 2 below.
    model.RestoreSelectedVersion();
    EXPECT_EQ(wave.GetLength(), 100);
    EXPECT_EQ(History(wave).CurrentIndex(), 0);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.SelectedRow(), 0);
    EXPECT_EQ(Cell(model, 0, 0, Qt::ForegroundRole).value<QColor>(), GetColorTheme().GetTextColor(ETextColor::Green));
    EXPECT_FALSE(Cell(model, 2, 0, Qt::ForegroundRole).isValid());

    SelectRow(model, 2);
    model.RestoreSelectedVersion();
    EXPECT_EQ(wave.GetLength(), 80) << "a newer version is restored in the redo direction";

    // The current version is never restored over itself.
    model.RestoreSelectedVersion();
    EXPECT_EQ(wave.GetLength(), 80);
}

TEST(WaveHistoryModel, TheDescriptionCellStoresTheUsersText)
{
    TEditedWave edited;
    TWaveHistoryModel& model = *edited.model;
    // Kept so that the test can tell whether the default text returns once the user's text is
    // cleared.
    const QString defaultText = Cell(model, 1, 2).toString();
    EXPECT_TRUE(model.setData(model.index(1, 2), QStringLiteral("keep this take"), Qt::EditRole));
    EXPECT_EQ(Cell(model, 1, 2).toString(), "keep this take");
    // An empty text removes the user's description instead of storing a blank one, and the cell
    // falls back to the default.
    EXPECT_TRUE(model.setData(model.index(1, 2), QString(), Qt::EditRole));
    EXPECT_EQ(Cell(model, 1, 2).toString(), defaultText);
    // Only the description takes input; an edit of the version name is refused with false.
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("x"), Qt::EditRole));
}

TEST(WaveHistoryModel, DeletingAndClearingAskFirstAndSpareTheCurrentVersion)
{
    TEditedWave edited;
    TWave& wave = *edited.wave;
    TWaveHistoryModel& model = *edited.model;

    // The current version is refused without a question.
    SelectRow(model, 2);
    model.DeleteSelectedVersion();
    EXPECT_EQ(History(wave).Count(), 3);

    {
        // The answer must be set up before the call, because a modal question blocks until it is
        // answered. Each block has its own answers object, so none carries over to the next
        // question.
        TModalAnswers user;
        user.Click(QMessageBox::Cancel);
        SelectRow(model, 1);
        model.DeleteSelectedVersion();
    }
    EXPECT_EQ(History(wave).Count(), 3);
    {
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        SelectRow(model, 1);
        model.DeleteSelectedVersion();
        EXPECT_TRUE(user.Texts().value(0).contains("delete the selected version"));
    }
    // Row 1, the version with 90 frames, is gone. The wave keeps its 80 frames because they belong
    // to the current version.
    ASSERT_EQ(History(wave).Count(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(wave.GetLength(), 80);
    {
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        // Clearing removes every version but the current one: the count falls from 2 to 1 and the
        // wave still has 80 frames.
        model.ClearHistory();
    }
    EXPECT_EQ(History(wave).Count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(wave.GetLength(), 80);
}

TEST(WaveHistoryControl, ShowsTheFocusedWaveAndRestoresAVersionByDoubleClick)
{
    TEditedWave edited;
    TWave& wave = *edited.wave;
    THistoryToolWindow window;
    EXPECT_EQ(window.Caption(0), "HISTORY");
    EXPECT_EQ(window.Caption(1), "<color1>HISTORY</color1>");
    EXPECT_EQ(window.Features(), 91);
    TWaveHistoryControl* control = window.WaveHistory();
    ASSERT_EQ(TWaveHistoryControl::Instance(), control);
    EXPECT_FALSE(control->isWindow()) << "the page lives inside the panel";
    EXPECT_EQ(control->Model(), nullptr);

    // The handlers are called directly, with the old document first and the new one second, so the
    // test needs no real change of focus.
    window._OnNewFocusedDocument(nullptr, &wave);
    window._ActivatedDocument(nullptr, &wave);
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
    ASSERT_EQ(control->Model(), edited.model);
    EXPECT_EQ(control->Table()->selectionModel(), edited.model->SelectionModel());
    EXPECT_FALSE(control->Command("ActRestoreSelectedVersion")->isEnabled()) << "the current version is selected";

    // Selecting a version other than the current one must enable the command by itself. This
    // matters for the next step, as triggering a disabled action does nothing.
    SelectRow(*edited.model, 0);
    EXPECT_TRUE(control->Command("ActRestoreSelectedVersion")->isEnabled());
    control->Command("ActRestoreSelectedVersion")->trigger();
    EXPECT_EQ(wave.GetLength(), 100);
    EXPECT_TRUE(control->Command("ActRedo")->isEnabled());
    // Redo advances by a single version, from row 0 to row 1, so the length becomes 90 and not the
    // 80 of the newest version.
    control->Command("ActRedo")->trigger();
    EXPECT_EQ(wave.GetLength(), 90);

    // Leaving the waves empties the table; a null focus keeps the page.
    window._OnNewFocusedDocument(&wave, nullptr);
    window._ActivatedDocument(&wave, nullptr);
    EXPECT_EQ(control->Model(), nullptr);
    EXPECT_EQ(window.Pages()->currentIndex(), 0);
}

// The window is built without a focused document, so the proposed size can't come from a wave's
// rows. The minimum is checked only as a lower bound, at least 200 wide and 120 high, and may be
// larger.
TEST(WaveHistoryControl, ProposesItsSizeWhenFloatingAndNeverShrinksBelowItsMinimum)
{
    THistoryToolWindow window;
    EXPECT_EQ(window.sizeHint(), QSize(600, 200));
    EXPECT_GE(window.minimumSizeHint().width(), 200);
    EXPECT_GE(window.minimumSizeHint().height(), 120);
}

} // namespace

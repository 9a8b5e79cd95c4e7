/*
 * Checks how the markers of a wave are edited, listed, selected and saved. Edits go through the
 * functions of the wave, the cells of the list model, or the commands of the editor. Their effect
 * is then read from the wave itself, from the rows of the model and from the number of entries in
 * the version repository. Tests built on the fixture must call Open() first, because the model and
 * the editor are reached through pointers it sets. After adding markers directly, they call
 * _MarkerChange() before reading the rows.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/files/registry/audio_file_format_config.h"
#include "audio/markers/editing/editable_markers.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "base/files/file.h"
#include "base/undo/version_repository.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "qtx/views/item_roles.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/saving/save_wave_file.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_marker_operations.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_control.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/wave_marker_control.h"
#include "wave/panels/wave_marker_list_model.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TRef<TWave> SilentWave(int frames, int channels, int rate = 44100)
{
    // The buffer takes the channel count first, the reverse of this function's own parameter
    // order.
    TChannelBuffers<double> buffer(channels, frames);
    TSamplePattern pattern = channels == 1 ? kMonoSamplePattern : kDefaultSamplePattern;
    // The two ready patterns serve one and two channels; a larger count needs its own channel
    // layout, for example six for the surround wave further down.
    if (channels > 2)
        pattern.channels = TChannelConfig::OfCount(channels);
    pattern.sampleRate = rate;
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    return TRef<TWave>(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
}

TMarkerId Add(TWave& wave, int64_t position, EMarkerType kind, const QString& name = {})
{
    const TRef<TMarker> marker = AddWaveMarker(wave, position, kind, nullptr, name, {});
    // An id of 0 tells the caller that no marker was made.
    return marker ? marker->Id() : 0;
}

int Steps(TWave& wave)
{
    // Tests compare this count with one taken after their setup, so whatever the setup itself
    // recorded does not matter.
    return wave.VersionControl().Repository().Count();
}

/// The marker, or a stand-in named "<gone>" when the wave has none of the id.
const TMarker& Marker(const TWave& wave, TMarkerId id)
{
    // Static because the function returns a reference, which must stay valid after the call. The
    // position of -1 and the odd name make a comparison fail readably instead of reading at index
    // -1.
    static const TMarker gone("<gone>", QString(), -1, EMarkerType::kGeneric);
    const int index = wave.FindMarkerIndex(id);
    return index >= 0 ? wave.GetMarkers().At(index) : gone;
}

/// A wave shown in its window as the active wave, and the marker window that lists it.
class WaveMarkerListTest : public testing::Test {
protected:
    // Builds everything in order of dependence: the view needs the wave, and the control is handed
    // the wave as its focused document only after the view is the active one.
    void Open(int frames, int channels)
    {
        wave = SilentWave(frames, channels);
        view = CreateWaveView(nullptr, wave.get());
        // TearDown() deletes the view itself, so closing the window must not delete it as well.
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        TWaveNotificationCenter::Instance().SetActiveView(view);
        control = new TWaveMarkerControl(nullptr);
        control->OnFocusedDocumentChanged(nullptr, wave.get());
    }

    void TearDown() override
    {
        // The control goes first, and the active view is cleared before the view is deleted, so
        // that the notification center is not left with a dangling pointer. The wave outlives
        // both, since its reference is released only with the fixture.
        delete control;
        TWaveNotificationCenter::Instance().SetActiveView(nullptr);
        delete view;
    }

    TWaveMarkerListModel& Model() const { return *control->Model(); }
    QVariant Cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return Model().data(Model().index(row, column), role);
    }
    // Lists the names from the top row down, so one comparison checks both which markers are shown
    // and how they are sorted.
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < Model().rowCount(); ++row)
            names << Cell(row, TWaveMarkerListModel::kNameColumn).toString();
        return names;
    }

    TRef<TWave> wave;
    TWaveView* view = nullptr;
    TWaveMarkerControl* control = nullptr;
};

} // namespace

TEST(WaveMarkerEdits, RenameLockAndDeleteAreSingleStepsThatUndo)
{
    const TRef<TWave> wave = SilentWave(1000, 1);
    const TMarkerId id = Add(*wave, 100, EMarkerType::kGeneric, "a");
    const int base = Steps(*wave);

    TWave::RenameMarker(wave.get(), id, "a");
    EXPECT_EQ(Steps(*wave), base) << "the same name changes nothing";
    TWave::RenameMarker(wave.get(), id, "Verse");
    EXPECT_EQ(Marker(*wave, id).Name(), "Verse");
    EXPECT_EQ(Steps(*wave), base + 1);

    // The first pass locks and adds an entry, the second finds the marker locked already and adds
    // none, the third unlocks and adds another. With the rename that makes base + 3.
    for (const bool lock : {true, true, false}) {
        TEditableMarkers markers(*wave);
        // The function takes an index and not an id, so the index is looked up again in each pass.
        TWave::SetMarkerLock(markers, wave.get(), wave->FindMarkerIndex(id), lock);
        EXPECT_EQ(Marker(*wave, id).IsLocked(), lock);
    }
    EXPECT_EQ(Steps(*wave), base + 3) << "locking a locked marker adds no step";

    // An id the wave does not have and a null wave are both refused with false.
    EXPECT_FALSE(TWave::DeleteMarker(wave.get(), 12345));
    EXPECT_FALSE(TWave::DeleteMarker(nullptr, id));
    EXPECT_TRUE(TWave::DeleteMarker(wave.get(), id));
    EXPECT_EQ(wave->FindMarkerIndex(id), -1);

    TVersionRepository& history = wave->MutableVersionControl().Repository();
    // Brings the deleted marker back under its old id, which is why the same id can be looked up
    // again.
    history.Undo();
    ASSERT_GE(wave->FindMarkerIndex(id), 0);
    // The repository counted two entries for the lock changes, yet this one call goes back past
    // both. Undoing just the last would leave the marker locked.
    history.Undo();
    EXPECT_FALSE(Marker(*wave, id).IsLocked()) << "the run of lock changes is one step";
    EXPECT_EQ(Marker(*wave, id).Name(), "Verse");
    history.Undo();
    EXPECT_EQ(Marker(*wave, id).Name(), "a");
    EXPECT_FALSE(Marker(*wave, id).IsLocked());
}

TEST(WaveMarkerEdits, APairFramesTheSelectionAndBecomesTheMarkerSelection)
{
    const TRef<TWave> wave = SilentWave(1000, 1);
    const TMarkerId old = Add(*wave, 10, EMarkerType::kGeneric);
    // Selected beforehand to show that the new pair replaces the marker selection instead of
    // joining it.
    wave->MutableMarkerSelection().Add(old);
    // With no kind listed at the start, the bits found in the mask later must come from the new
    // pair.
    wave->SetMarkerKindMask(0);
    // Both ends of a range belong to it, so 200 to 200 is one sample long and the end marker lands
    // at 201.
    wave->SetSelectedRange(200, 200, 0, true);
    wave->CreateMarkerPair(int(EMarkerType::kRegionStart), int(EMarkerType::kRegionEnd), "in", "out", "note", true);

    const TMarkerSequence& markers = wave->GetMarkers();
    ASSERT_EQ(markers.Count(), 3);
    // The sequence runs by position: the old marker at 10 has index 0, and the pair follows at 1
    // and 2.
    const TMarker& start = markers.At(1);
    const TMarker& end = markers.At(2);
    EXPECT_EQ(start.Position(), 200);
    EXPECT_EQ(end.Position(), 201) << "one sample after the selection";
    EXPECT_EQ(start.Data().comment, "note");
    // The start refers to its end by id, which is what ties the two into one range.
    EXPECT_EQ(start.Data().rightId, end.Id());
    EXPECT_EQ(wave->GetMarkerSelection().Ids(), (QVector<TMarkerId>{start.Id(), end.Id()}));
    // Bits 11 and 12 are set, so creating a pair also makes its kinds visible in the list.
    EXPECT_EQ(wave->GetMarkerKindMask(), 0x1800u);
    EXPECT_EQ(wave->VersionControl().Repository().CurrentEntry()->label, "New Region markers");

    // An end before the start means an empty selection.
    wave->SetSelectedRange(1, 0, 0, true);
    const int steps = Steps(*wave);
    wave->CreateMarkerPair(0, 1, {}, {}, {}, false);
    EXPECT_EQ(Steps(*wave), steps) << "no selection, no pair";
}

TEST_F(WaveMarkerListTest, RowsFollowTheKindFilterAndSortByTimeThenByKind)
{
    Open(44100, 1);
    // This marker and the next share position 500, so that the tie has to be settled by kind.
    Add(*wave, 500, EMarkerType::kCdTrackStart, "start");
    Add(*wave, 500, EMarkerType::kRegionEnd, "end");
    Add(*wave, 100, EMarkerType::kGeneric, "first");
    Add(*wave, 900, EMarkerType::kTemporary, "temp");
    control->_MarkerChange();
    EXPECT_EQ(Names(), (QStringList{"first", "end", "start", "temp"})) << "the higher kind first at one place";

    Model().sort(TWaveMarkerListModel::kNameColumn, Qt::DescendingOrder);
    EXPECT_EQ(Names(), (QStringList{"temp", "start", "first", "end"}));
    // Sorting by the lock column leaves the rows of the previous sort in place but is still
    // remembered as the sort column.
    Model().sort(TWaveMarkerListModel::kLockColumn, Qt::AscendingOrder);
    EXPECT_EQ(Names(), (QStringList{"temp", "start", "first", "end"})) << "the lock column keeps the order";
    EXPECT_EQ(Model().SortColumn(), TWaveMarkerListModel::kLockColumn);
    Model().sort(TWaveMarkerListModel::kTimeColumn, Qt::AscendingOrder);

    // Clears only bit 1, the one for temporary markers, and leaves the other kinds listed.
    wave->SetMarkerKindMask(~0x2u);
    Model().Refresh();
    EXPECT_EQ(Names(), (QStringList{"first", "end", "start"})) << "temporary markers filtered out";
    EXPECT_EQ(Model().SortColumn(), TWaveMarkerListModel::kTimeColumn) << "-1 keeps the sort";
    // Row 5 lies beyond the three rows left, so the cell has no flags at all.
    EXPECT_FALSE(Model().flags(Model().index(5, 2)));
}

TEST_F(WaveMarkerListTest, CellEditsBecomeUndoableMarkerEdits)
{
    Open(44100, 1);
    const TMarkerId a = Add(*wave, 100, EMarkerType::kGeneric, "a");
    const TMarkerId b = Add(*wave, 200, EMarkerType::kGeneric, "b");
    control->_MarkerChange();
    const int base = Steps(*wave);

    EXPECT_TRUE(Model().setData(Model().index(0, TWaveMarkerListModel::kNameColumn), "Intro", Qt::EditRole));
    EXPECT_TRUE(Model().setData(Model().index(0, TWaveMarkerListModel::kCommentColumn), "soft", Qt::EditRole));
    // The lock is a check box, so it is written through the check state role and not the edit
    // role.
    EXPECT_TRUE(Model().setData(Model().index(0, TWaveMarkerListModel::kLockColumn), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Marker(*wave, a).Name(), "Intro");
    EXPECT_EQ(Marker(*wave, a).Data().comment, "soft");
    EXPECT_TRUE(Marker(*wave, a).IsLocked());
    EXPECT_EQ(Steps(*wave), base + 3);

    EXPECT_FALSE(Model().setData(Model().index(0, TWaveMarkerListModel::kTimeColumn), "150", Qt::EditRole))
        << "a time is a double";
    // 150 is still before the neighbour at 200, so the row stays where it is and can be addressed
    // as row 0 again.
    EXPECT_TRUE(Model().setData(Model().index(0, TWaveMarkerListModel::kTimeColumn), 150.0, Qt::EditRole));
    EXPECT_EQ(Marker(*wave, a).Position(), 150);
    EXPECT_EQ(Names(), (QStringList{"Intro", "b"}));
    EXPECT_TRUE(Model().setData(Model().index(0, TWaveMarkerListModel::kTimeColumn), 300.0, Qt::EditRole));
    EXPECT_EQ(Names(), (QStringList{"b", "Intro"})) << "a move past a neighbour sorts again";
    // Three cell edits and two moves make five; the refused text left no entry.
    EXPECT_EQ(Steps(*wave), base + 5);

    // Takes back only the move to 300. The two moves are separate steps, unlike a run of lock
    // changes, and the rows are updated here without a call to _MarkerChange().
    wave->MutableVersionControl().Repository().Undo();
    EXPECT_EQ(Marker(*wave, a).Position(), 150);
    EXPECT_EQ(Names(), (QStringList{"Intro", "b"})) << "the list follows the undo";
    EXPECT_EQ(Model().MarkerAt(1)->Id(), b);
}

TEST_F(WaveMarkerListTest, LengthsAndChannelsOfMarkers)
{
    Open(44100, 2);
    // Samples 1000 to 1999 are selected, so the loop end is placed one further, at 2000.
    wave->SetSelectedRange(1000, 1999, 0, true);
    wave->CreateMarkerPair(int(EMarkerType::kLoopStart), int(EMarkerType::kLoopEnd), "loop", "end", {}, false);
    control->_MarkerChange();
    ASSERT_EQ(Model().rowCount(), 2);
    EXPECT_TRUE(Cell(0, TWaveMarkerListModel::kLengthColumn).isValid());
    EXPECT_FALSE(Cell(1, TWaveMarkerListModel::kLengthColumn).isValid()) << "an end has no length";
    EXPECT_EQ(Cell(0, TWaveMarkerListModel::kChannelsColumn).toString(), "L-R");
    EXPECT_TRUE(Cell(0, TWaveMarkerListModel::kChannelsColumn, kRoleLeftClick).toBool());

    // The channels are given as a bit mask: 0x2 is the second channel alone, which turns "L-R"
    // into "R".
    TWaveMarkerListModel::ApplyChannelChoice(*wave, Model().Rows()[0], 0x2);
    EXPECT_EQ(Cell(0, TWaveMarkerListModel::kChannelsColumn).toString(), "R");
    EXPECT_EQ(Cell(1, TWaveMarkerListModel::kChannelsColumn).toString(), "R") << "the range's end follows";

    // Empties the selection first, so that the range found below can only come from the double
    // click.
    wave->SetSelectedRange(0, -1, 0, true);
    EXPECT_TRUE(Model().setData(Model().index(0, TWaveMarkerListModel::kLengthColumn), true, kRoleDoubleClick));
    EXPECT_EQ(wave->GetSelectedRange().start, 1000);
    // The end marker at 2000 is turned back into the last selected sample, the reverse of what
    // creating the pair did.
    EXPECT_EQ(wave->GetSelectedRange().end, 1999);

    const TRef<TWave> mono = SilentWave(10, 1);
    const TRef<TWave> surround = SilentWave(10, 6);
    // A mono wave has no channels to choose from, so its text stays empty, while the same value 0
    // reads "All" with six channels.
    EXPECT_EQ(TWaveMarkerListModel::ChannelText(*mono, 0), "");
    EXPECT_EQ(TWaveMarkerListModel::ChannelText(*surround, 0), "All");
}

TEST_F(WaveMarkerListTest, TheKindMenuConvertsAndShowsTheNewKindsFamily)
{
    Open(44100, 1);
    const TMarkerId id = Add(*wave, 100, EMarkerType::kGeneric, "a");
    // Only generic markers are listed at first. Once converted, the marker would drop out of the
    // list if the mask were not widened too.
    wave->SetMarkerKindMask(0x1);
    control->_MarkerChange();
    ASSERT_EQ(Model().rowCount(), 1);
    // Chooses the region start in the menu once it shows: the twelfth entry after "Delete", past the separators.
    QTimer::singleShot(0, [] {
        // The setData() call below opens the menu and returns only after the choice, so the keys
        // have to be queued before it. The zero timer then fires in the event loop of the open
        // menu.
        QWidget* menu = QApplication::activePopupWidget();
        // A failure here leaves only the lambda, not the test.
        ASSERT_TRUE(menu);
        for (int step = 0; step < 12; ++step)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The value of a click on the kind cell carries a rectangle and a number, not the new kind,
    // which comes from the menu.
    const QRect cell(10, 10, 30, 16);
    EXPECT_TRUE(
        Model().setData(Model().index(0, TWaveMarkerListModel::kKindColumn), QVariantList{cell, 0.75}, kRoleLeftClick));
    EXPECT_EQ(Marker(*wave, id).Type(), EMarkerType::kRegionStart);
    EXPECT_EQ(wave->GetMarkerKindMask(), 0x1801u) << "the region family is listed now";
    EXPECT_EQ(Model().rowCount(), 1);
    EXPECT_EQ(wave->VersionControl().Repository().CurrentEntry()->label, "Marker Type Changed");
}

TEST(WaveMarkerListModel, TheTimeEditorReachesBeyondTheEnd)
{
    // The limit is counted in samples and lies 60 seconds after the end of the wave: 100 seconds
    // give 160. An empty wave still allows 60.
    EXPECT_EQ(TWaveMarkerListModel::MaximumEditTime(100 * 44100, 44100), 160.0 * 44100);
    EXPECT_EQ(TWaveMarkerListModel::MaximumEditTime(44100, 44100), 61.0 * 44100);
    EXPECT_EQ(TWaveMarkerListModel::MaximumEditTime(0, 1000), 60.0 * 1000);
}

TEST_F(WaveMarkerListTest, TableAndWaveShareTheMarkerSelection)
{
    Open(44100, 1);
    const TMarkerId a = Add(*wave, 100, EMarkerType::kGeneric, "a");
    const TMarkerId b = Add(*wave, 200, EMarkerType::kGeneric, "b");
    control->_MarkerChange();
    control->SelectionModel()->select(Model().index(1, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(wave->GetMarkerSelection().Ids(), QVector<TMarkerId>{b});

    // The selection is changed in two calls and announced once afterwards, so the table reads it
    // only when it is complete.
    wave->MutableMarkerSelection().Clear();
    wave->MutableMarkerSelection().Add(a);
    emit wave->signalMarkerSelection();
    EXPECT_TRUE(control->SelectionModel()->isRowSelected(0, {}));
    EXPECT_FALSE(control->SelectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(wave->GetMarkerSelection().Ids(), QVector<TMarkerId>{a}) << "no bounce back";

    // The command acts on the selection of the wave, so it removes "a", the marker selected above,
    // and the row goes with it.
    view->MainControl()->_ActDeleteSelectedMarkers(nullptr);
    EXPECT_EQ(Names(), QStringList{"b"});
}

TEST_F(WaveMarkerListTest, CommandsSelectLockAndInsertMarkers)
{
    Open(44100, 1);
    Add(*wave, 100, EMarkerType::kGeneric, "a");
    Add(*wave, 301, EMarkerType::kGeneric, "b");
    Add(*wave, 302, EMarkerType::kGeneric, "c");
    // The end marker of a range lies one sample after its last one, so the marker at 301 counts as
    // inside and the one at 302 does not.
    wave->SetSelectedRange(100, 300, 0, true);
    TWaveControl& editor = *view->MainControl();
    editor._ActSelectMarkersInTimeRange(nullptr);
    EXPECT_EQ(wave->GetMarkerSelection().Count(), 2) << "also the marker one sample after the end";
    // Two of the three markers were selected, which leaves only "c" for the lock command.
    editor._ActInvertMarkerSelection(nullptr);
    ASSERT_EQ(wave->GetMarkerSelection().Count(), 1);
    editor._ActLockMarker(nullptr);
    EXPECT_TRUE(Marker(*wave, wave->GetMarkerSelection().Ids().first()).IsLocked());
    editor._ActDeselectMarkers(nullptr);
    EXPECT_TRUE(wave->GetMarkerSelection().IsEmpty());

    wave->SetCursorPosition(5000, 1);
    editor._ActInsertLoopEndMarker(nullptr);
    const TFoundMarker loop = wave->GetMarkers().FindAtPosition(5000);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop.marker->Type(), EMarkerType::kLoopEnd);
    // Bits 6 and 7 must both be on although only a loop end was inserted, because the whole loop
    // family is listed. The masking ignores bits that other kinds may have set.
    EXPECT_EQ(wave->GetMarkerKindMask() & 0xC0u, 0xC0u);
}

TEST(WaveMarkerListFile, EditedMarkersAreWrittenToTheMarkerFile)
{
    const TScratchFolder folder;
    const QString path = folder.Path("tone.wav");
    // Half a second at 8000 Hz gives 4000 samples, so both marker positions used below lie inside
    // the wave. The -D option turns off dithering.
    ASSERT_EQ(
        RunTool("sox", {"-D", "-n", "-r", "8000", "-c", "1", "-b", "16", path, "synth", "0.5", "sine", "440"}).exitCode,
        0);
    const TRef<TWave> wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
    const TMarkerId id = Add(*wave, 1234, EMarkerType::kGeneric, "m");
    TWave::RenameMarker(wave.get(), id, "Chorus");
    {
        // The block closes the transaction before the wave is saved. The editable marker is
        // declared second and so is destroyed first, while the transaction is still open.
        const TScopedWaveTransaction transaction(*wave, kMarkerPositionChangedKind);
        TScopedEditableMarkerById marker(*wave, id);
        marker->SetPosition(2345);
    }
    const TFileName target(folder.Path("saved.wav"));
    TSaveRequest request{TSaveRequest::kSaveNew, {}};
    ASSERT_TRUE(SaveWaveFile(*wave, nullptr, std::make_shared<TAudioFileFormatConfig>(), target, request, {}, nullptr,
                             false, true, nullptr));

    // Lines end in CR LF.
    const QByteArray expected = QStringLiteral("Markers\r\n{\r\n\tMarker\r\n\t{\r\n\t\tName8=Chorus\r\n\t\tPos=2345\r\n"
                                               "\t\tType=0\r\n\t\tId=%1\r\n\t}\r\n}\r\n")
                                    .arg(id)
                                    .toUtf8();
    // The marker file takes the name of the saved wave with another extension. The id is filled in
    // from the marker because it is not a fixed number.
    EXPECT_EQ(TFile::LoadBytes(TFileName(folder.Path("saved.mrk"))), expected);
}

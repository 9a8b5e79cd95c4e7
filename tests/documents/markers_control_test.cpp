/*
 * Builds a wave with five markers, makes its view the active one and checks that the markers panel
 * shows the list for waves. The panel is driven by calling its document handlers directly, with
 * the previous document first and the new one second.
 */
#include "audio/files/creating/create_audio_file.h"
#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "components/dsp/buffers/channel_buffers.h"
#include "components/dsp/conversion/sample_format.h"
#include "documents/markers_control.h"
#include "support/pictures.h"
#include "wave/document/versions/scoped_wave_transaction.h"
#include "wave/document/versions/wave_transaction_kinds.h"
#include "wave/document/wave.h"
#include "wave/document/wave_notification_center.h"
#include "wave/editor/wave_view.h"
#include "wave/panels/wave_marker_control.h"
#include "wave/panels/wave_marker_list_model.h"

#include <QStackedWidget>

#include <gtest/gtest.h>

TEST(MarkersControl, ShowsTheWaveListOfTheFocusedWaveAndKeepsItsMinimumSize)
{
    TChannelBuffers<double> buffer(2, 441000);
    TSamplePattern pattern = kDefaultSamplePattern;
    // The buffer holds doubles, so the file is described as 64-bit float to match.
    pattern.sampleFormat = TSampleFormat(kFormatFloat64);
    const TRef<TWave> wave(new TWave(CreateAudioFileFromBuffer(buffer, -1, pattern), {}));
    {
        // The block ends the transaction before the view and the panel are made, so both start
        // from the finished markers.
        const TScopedWaveTransaction transaction(*wave, kMarkersAddedKind);
        TMarkerSequence& markers = wave->MutableMarkers();
        markers.InsertMarker(MakeRef<TMarker>("Intro", "count-in", 0, EMarkerType::kRegionStart));
        markers.InsertMarker(MakeRef<TMarker>("Intro", "", 88200, EMarkerType::kRegionEnd));
        markers.InsertMarker(MakeRef<TMarker>("Verse", "", 132300, EMarkerType::kGeneric));
        markers.InsertMarker(MakeRef<TMarker>("Loop", "", 220500, EMarkerType::kLoopStart));
        markers.InsertMarker(MakeRef<TMarker>("Loop", "", 308700, EMarkerType::kLoopEnd));
    }

    TWaveView* view = CreateWaveView(nullptr, wave.get());
    // The test deletes the view itself, so closing must not delete it as well.
    view->setAttribute(Qt::WA_DeleteOnClose, false);
    // Set before the panel is built, so that an active view already exists when its constructor
    // runs.
    TWaveNotificationCenter::Instance().SetActiveView(view);
    TMarkersControl control;
    EXPECT_EQ(control.Pages()->currentIndex(), 0);
    EXPECT_EQ(control.sizeHint(), QSize(600, 200)) << "without a dock, the panel asks for 600 x 200";
    EXPECT_GE(control.minimumSizeHint().width(), 400);
    EXPECT_GE(control.minimumSizeHint().height(), 120);
    control._OnNewFocusedDocument(nullptr, wave.get());
    control._ActivatedDocument(nullptr, wave.get());
    EXPECT_EQ(control.Pages()->currentIndex(), 0);
    // One row for each marker: the start and end of a region are not merged into one.
    EXPECT_EQ(control.WaveMarkers()->Model()->rowCount(), 5);
    control._ActivatedDocument(wave.get(), nullptr);
    EXPECT_EQ(control.Pages()->currentIndex(), 0) << "no document keeps the page";
    control.resize(760, 260);
    SavePicture(control, "markers_tool_window");
    // The notification center is a shared instance that outlives the test, so it must let go of
    // the view before the view is deleted. The panel is a local and is still alive at that point.
    TWaveNotificationCenter::Instance().SetActiveView(nullptr);
    delete view;
}

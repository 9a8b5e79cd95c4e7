#include "audio/markers/marker_sequence.h"
#include "documents/audio_clipboard.h"
#include "wave/document/wave.h"

#include <QClipboard>
#include <QMimeData>

namespace {

TEST(AudioClipboard, CopiesMarkersOfARange)
{
    const auto source = MakeRef<TMarkerSequence>();
    const TRef<TMarker> start = source->InsertMarker(MakeRef<TMarker>("s", QString(), 150, EMarkerType::kRegionStart));
    const TRef<TMarker> end = source->InsertMarker(MakeRef<TMarker>("e", QString(), 201, EMarkerType::kRegionEnd));
    const TRef<TMarker> outside = source->InsertMarker(MakeRef<TMarker>("o", QString(), 202, EMarkerType::kLoopEnd));
    source->InsertMarker(MakeRef<TMarker>("b", QString(), 50, EMarkerType::kGeneric));
    start->Detach().rightId = end->Id();
    end->Detach().leftId = start->Id();
    // A link to a marker left behind.
    end->Detach().rightId = outside->Id();

    TAudioClipboard::CopyMarkers(source, TFrameRange{100, 200});
    const TMarkerSequence& copied = *TAudioClipboard::Markers();
    ASSERT_EQ(copied.Count(), 2);
    EXPECT_EQ(copied.At(0).Position(), 0);
    EXPECT_EQ(copied.At(1).Position(), 51);
    EXPECT_NE(copied.At(0).Id(), start->Id());
    EXPECT_EQ(copied.At(0).Data().rightId, copied.At(1).Id());
    EXPECT_EQ(copied.At(1).Data().leftId, copied.At(0).Id());
    EXPECT_EQ(copied.At(1).Data().rightId, 0);

    TAudioClipboard::CopyMarkers(source);
    EXPECT_EQ(TAudioClipboard::Markers().get(), source.get());
}

TEST(AudioClipboard, ForeignState)
{
    auto* urls = new QMimeData;
    urls->setUrls({QUrl::fromLocalFile("/a.wav"), QUrl::fromLocalFile("/b.wav")});
    QApplication::clipboard()->setMimeData(urls);
    TAudioClipboard::RefreshForeignState();
    EXPECT_EQ(TAudioClipboard::ForeignState(), TAudioClipboard::kImportable);
    EXPECT_FALSE(TAudioClipboard::ImportForeignAudio());
    EXPECT_FALSE(TAudioClipboard::AudioDocument());

    QApplication::clipboard()->setText("plain");
    TAudioClipboard::RefreshForeignState();
    EXPECT_EQ(TAudioClipboard::ForeignState(), TAudioClipboard::kNothingImportable);
    EXPECT_FALSE(TAudioClipboard::CanPaste());
}

} // namespace

/*
 * Exercises the application's audio clipboard, which is reached through static functions and so
 * keeps its contents from one call to the next. Markers are copied either as a rebased extract or
 * as the whole sequence. Audio from elsewhere takes two steps: RefreshForeignState() looks at the
 * system clipboard, and ImportForeignAudio() then turns a single audio file into a wave that can
 * be pasted. The state must be refreshed after each change of the system clipboard.
 */
#include "audio/markers/marker_sequence.h"
#include "documents/audio_clipboard.h"
#include "documents/audio_region.h"
#include "support/environment.h"
#include "support/tools.h"
#include "wave/document/wave.h"

#include <QClipboard>
#include <QMimeData>

namespace {

TEST(AudioClipboard, CopiesMarkersOfARange)
{
    const auto source = MakeRef<TMarkerSequence>();
    const TRef<TMarker> start = source->InsertMarker(MakeRef<TMarker>("s", QString(), 150, EMarkerType::kRegionStart));
    // Position 201 is one past the last frame of the range 100 to 200, and is still copied; 202 is
    // not.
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
    // Positions count from the first copied marker, not from the start of the range: 201 - 150 =
    // 51.
    EXPECT_EQ(copied.At(1).Position(), 51);
    EXPECT_NE(copied.At(0).Id(), start->Id());
    // Copies get new ids, so links between them are rewritten to match. A link to a marker that
    // was not copied becomes 0.
    EXPECT_EQ(copied.At(0).Data().rightId, copied.At(1).Id());
    EXPECT_EQ(copied.At(1).Data().leftId, copied.At(0).Id());
    EXPECT_EQ(copied.At(1).Data().rightId, 0);

    TAudioClipboard::CopyMarkers(source);
    // Without a range nothing is cloned: the clipboard refers to the same sequence object.
    EXPECT_EQ(TAudioClipboard::Markers().get(), source.get());
}

TEST(AudioClipboard, ForeignState)
{
    auto* urls = new QMimeData;
    urls->setUrls({QUrl::fromLocalFile("/a.wav"), QUrl::fromLocalFile("/b.wav")});
    QApplication::clipboard()->setMimeData(urls);
    TAudioClipboard::RefreshForeignState();
    // Importable only means that an import may be tried. With two files it fails and leaves no
    // document.
    EXPECT_EQ(TAudioClipboard::ForeignState(), TAudioClipboard::kImportable);
    EXPECT_FALSE(TAudioClipboard::ImportForeignAudio());
    EXPECT_FALSE(TAudioClipboard::AudioDocument());

    QApplication::clipboard()->setText("plain");
    TAudioClipboard::RefreshForeignState();
    EXPECT_EQ(TAudioClipboard::ForeignState(), TAudioClipboard::kNothingImportable);
    EXPECT_FALSE(TAudioClipboard::CanPaste());
}

} // namespace

namespace {

TEST(AudioClipboard, ImportsAForeignFileWhole)
{
    const TScratchFolder folder;
    const QString path = folder.Path("foreign.wav");
    // 0.1 s at 22050 Hz gives exactly 2205 frames.
    ASSERT_EQ(RunTool("sox", {"-D", "-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth", "0.1", "sine", "300"})
                  .exitCode,
              0);
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path)});
    QApplication::clipboard()->setMimeData(mime);

    TAudioRegion region;
    TFileName file;
    bool outside = false;
    ASSERT_TRUE(TAudioRegion::FromMimeData(QApplication::clipboard()->mimeData(), region, file, &outside));
    EXPECT_TRUE(outside);
    EXPECT_EQ(file.ToQString(), path);

    TAudioClipboard::RefreshForeignState();
    ASSERT_TRUE(TAudioClipboard::ImportForeignAudio());
    const TRef<TWave> clipboard = TAudioClipboard::AudioDocument();
    ASSERT_TRUE(clipboard);
    EXPECT_EQ(clipboard->GetLength(), 2205);
    EXPECT_EQ(clipboard->GetChannelCount(), 1);
    EXPECT_TRUE(TAudioClipboard::CanPaste());

    // A text file is no audio.
    auto* text = new QMimeData;
    text->setUrls({QUrl::fromLocalFile(folder.Write("notes.txt", "x"))});
    EXPECT_FALSE(TAudioRegion::FromMimeData(text, region, file, &outside));
    // The system clipboard owns the data handed to it, but this object was never passed on.
    delete text;
}

} // namespace

/*
 * Holds the program-wide clipboard state in one static object and decides whether a paste takes
 * the program's own audio or content from the system clipboard. The verdict on the system
 * clipboard is cached in foreignState: CanPaste and ImportForeignAudio evaluate it on first need,
 * and after that only RefreshForeignState renews it. Finding importable content releases the
 * program's own documents, while an existing audio document takes precedence over the cached
 * verdict. The markers and their sample rate are kept independently of all this.
 */
#include "documents/audio_clipboard.h"

#include "audio/markers/marker_sequence.h"
#include "base/core/exception.h"
#include "base/settings/auto_setting.h"
#include "documents/audio_region.h"
#include "wave/document/wave.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHash>
#include <QMimeData>

namespace {

struct TClipboardState {
    TRef<TWave> audioDocument;
    TSpectralClipboard spectralSelection;
    TRef<const TMarkerSequence> markers = TMarkerSequence::SharedEmpty();
    int markersSampleRate = 0;
    TAudioClipboard::EForeignState foreignState = TAudioClipboard::kNotEvaluated;
};

TClipboardState& State()
{
    // Constructed on the first call, so the state does not depend on the initialization order of
    // globals.
    static TClipboardState state;
    return state;
}

// The clipboard's documents go while the document manager still exists: when the settings are saved at quit.
class TAutoSetting_AudioClipboard final : public TAutoSetting {
public:
    TAutoSetting_AudioClipboard() : TAutoSetting(200, "AudioClipboardLifetime", ESettingKind::Lifetime) {}

protected:
    void FreeDeinit() override
    {
        State().audioDocument.reset();
        State().spectralSelection.document.reset();
    }
};

TAutoSetting_AudioClipboard gAudioClipboardSetting;

const QMimeData* SystemMimeData()
{
    // Without an application object there is no clipboard to ask, so callers must cope with null.
    return qApp ? QApplication::clipboard()->mimeData(QClipboard::Clipboard) : nullptr;
}

} // namespace

TRef<TWave> TAudioClipboard::AudioDocument()
{
    return State().audioDocument;
}

void TAudioClipboard::SetAudioDocument(TRef<TWave> document)
{
    State().audioDocument = std::move(document);
}

// Releases the two documents only; the spectral outline, the markers and their sample rate stay.
void TAudioClipboard::DropOwnContent()
{
    State().audioDocument.reset();
    State().spectralSelection.document.reset();
    // TODO(montage): release the montage clipboard's two montages and set its kind to -1.
}

bool TAudioClipboard::ImportForeignAudio()
{
    if (State().audioDocument)
        return true;
    // This may already release the spectral document, as importable content replaces the program's
    // own.
    if (State().foreignState == kNotEvaluated)
        RefreshForeignState();
    if (State().foreignState == kNothingImportable)
        return false;
    // The verdict may have been cached earlier and a spectral document set since, so the release
    // is repeated. It comes before parsing, so a failed import leaves both documents empty.
    DropOwnContent();
    TAudioRegion region;
    TFileName file;
    if (!TAudioRegion::FromMimeData(SystemMimeData(), region, file, nullptr))
        return false;
    TRef<TWave> opened;
    try {
        opened = TWave::OpenAudioFile(file, 0, nullptr, false);
    } catch (const TException&) {
        // foreignState stays kImportable after a failure, so a later call tries again.
        return false;
    }
    // No range was given, so the whole file is taken. The end is inclusive: 1000 frames give 0 to
    // 999.
    if (region.IsEmpty()) {
        region.start = 0;
        region.end = opened->GetLength() - 1;
        region.channels = opened->GetSamplePattern().channels.mask;
        region.isFullRange = true;
    }
    State().audioDocument = TWave::Create(*opened, QCoreApplication::translate("TAudioClipboard", "Clipboard"), false,
                                          {region.start, region.end, 0});
    // TODO(montage): describe the foreign file and the range in the montage clipboard, so that a paste makes a clip.
    return true;
}

TSpectralClipboard& TAudioClipboard::SpectralSelection()
{
    return State().spectralSelection;
}

const TRef<const TMarkerSequence>& TAudioClipboard::Markers()
{
    return State().markers;
}

int TAudioClipboard::MarkersSampleRate()
{
    return State().markersSampleRate;
}

void TAudioClipboard::SetMarkersSampleRate(int sampleRate)
{
    State().markersSampleRate = sampleRate;
}

TAudioClipboard::EForeignState TAudioClipboard::ForeignState()
{
    return State().foreignState;
}

void TAudioClipboard::RefreshForeignState()
{
    const QMimeData* mimeData = SystemMimeData();
    // URLs count without a look at what they point to; whether one can be opened as audio shows
    // only in ImportForeignAudio.
    const bool importable = TAudioRegion::IsForeignExchangeXml(mimeData) || (mimeData && mimeData->hasUrls());
    State().foreignState = importable ? kImportable : kNothingImportable;
    if (importable)
        DropOwnContent();
}

// Opens no file, so true does not guarantee that the import will succeed.
bool TAudioClipboard::CanPaste()
{
    if (State().audioDocument)
        return true;
    if (State().foreignState == kNotEvaluated)
        RefreshForeignState();
    return State().foreignState != kNothingImportable;
}

// Leaves the sample rate alone; SetMarkersSampleRate records it separately. The clipboard is
// replaced only at the end, so the source may be the clipboard's own sequence.
void TAudioClipboard::CopyMarkers(const TRef<const TMarkerSequence>& source, std::optional<TFrameRange> range)
{
    if (!range) {
        State().markers = source;
        return;
    }
    const auto copy = MakeRef<TMarkerSequence>();
    // Maps each source marker's id to that of its copy, for translating the links.
    QHash<TMarkerId, TMarkerId> newIds;
    newIds.reserve(source->Count());
    QVector<TRef<TMarker>> copies;
    bool haveOrigin = false;
    qint64 origin = 0;
    for (const TMarkerRef& marker : *source) {
        const qint64 position = marker->Position();
        // The end is inclusive, so the extra frame admits a marker on the range's closing edge.
        // For the range 100 to 199, markers at 120, 150 and 200 are all taken and land at 0, 30
        // and 80.
        if (position < range->start || position > range->end + 1)
            continue;
        // A separate flag is needed because 0 is itself a valid origin.
        if (!haveOrigin) {
            origin = position;
            haveOrigin = true;
        }
        TRef<TMarker> duplicate = marker->Duplicate();
        newIds.insert(marker->Id(), duplicate->Id());
        // Duplicate() drops the links; they are translated below once every copy has its id.
        duplicate->Detach().leftId = marker->Data().leftId;
        duplicate->Detach().rightId = marker->Data().rightId;
        duplicate->SetPosition(position - origin);
        copies.append(duplicate);
    }
    // A second pass, because a marker may link to one that is copied after it and whose new id is
    // not known until the first pass ends.
    for (const TRef<TMarker>& duplicate : copies) {
        TMarkerData& data = duplicate->Detach();
        data.leftId = newIds.value(data.leftId, 0);
        data.rightId = newIds.value(data.rightId, 0);
        copy->InsertMarker(duplicate);
    }
    // When no marker lies in the range, this stores an empty sequence, not null.
    State().markers = copy;
}

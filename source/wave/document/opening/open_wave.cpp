/*
 * Turns audio files into wave documents and joins two mono files into one two-channel wave when
 * their names form a pair. OpenWaveFromAudioFile opens the file, decides from its name and from
 * the wave left by an earlier call whether it is a second channel, and then either merges it or
 * builds a new wave with its side markers. BeginMultiFileWaveOpen and EndMultiFileWaveOpen switch
 * the pairing on and off through one static state without a lock, which ties these calls to the
 * main thread.
 */
#include "wave/document/opening/open_wave.h"

#include "audio/files/objects/audio_file.h"
#include "audio/files/opening/open_audio_file.h"
#include "audio/files/raw/special_audio_file_dialog.h"
#include "audio/values/wave_preferences.h"
#include "base/core/exception.h"
#include "base/core/type_id.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_view_placement.h"
#include "wave/document/marker_side_file.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"

#include <QPointer>

namespace {

// The pairs of name endings, before the extension, that mark the channels of a mono pair.
// TODO(audio): take the file-name union rules of the format registry, once they can be configured.
constexpr std::pair<const char16_t*, const char16_t*> kPairEndings[] = {
    {u".L", u".R"}, {u"_L", u"_R"}, {u"-L", u"-R"}, {u" L", u" R"}, {u".Left", u".Right"},
};

// Pairing state that outlives a single open call. `pending` is a weak pointer, so a first member
// that is destroyed before its partner arrives reads as null.
struct TMultiMonoState {
    bool active = false;
    QPointer<TWave> pending;
};

TMultiMonoState& MultiMono()
{
    static TMultiMonoState state;
    return state;
}

QString BaseName(const TFileName& name)
{
    return name.GetFileName(false).ToQString();
}

} // namespace

bool IsFirstPairMember(const TFileName& name)
{
    const QString base = BaseName(name);
    for (const auto& [first, later] : kPairEndings) {
        if (base.endsWith(QString::fromUtf16(first)))
            return true;
    }
    return false;
}

bool IsLaterPairMember(const TFileName& name)
{
    const QString base = BaseName(name);
    for (const auto& [first, later] : kPairEndings) {
        if (base.endsWith(QString::fromUtf16(later)))
            return true;
    }
    return false;
}

// Both names must lie in the same folder, and both endings must come from the same row of the
// table. "take_L" and "take_R" each lose two characters and leave "take", so they pair; "take_L"
// with "take-R" fails in each row.
bool FormPair(const TFileName& first, const TFileName& later)
{
    if (first.GetParent() != later.GetParent())
        return false;
    const QString a = BaseName(first);
    const QString b = BaseName(later);
    for (const auto& [firstEnd, laterEnd] : kPairEndings) {
        const QString x = QString::fromUtf16(firstEnd);
        const QString y = QString::fromUtf16(laterEnd);
        if (a.endsWith(x) && b.endsWith(y) && a.chopped(x.size()) == b.chopped(y.size()))
            return true;
    }
    return false;
}

void BeginMultiFileWaveOpen()
{
    MultiMono().active = gWavePreferences.allowDualMonoOpen;
    MultiMono().pending.clear();
}

void EndMultiFileWaveOpen()
{
    MultiMono().active = false;
    MultiMono().pending.clear();
}

TRef<TWave> OpenSpecialAudioFileDocument(QWidget* parent, const TFileName& name)
{
    TSpecialAudioFileConfig setting;
    if (!ShowOpenSpecialAudioFileDialog(parent, nullptr, setting))
        return {};
    setting.usage = ESpecialFileUsage::Always;
    TWaveOpenOptions options;
    options.rawConfig = &setting;
    return OpenWaveFromAudioFile(parent, name, 0, true, &options);
}

void MergeMonoFileIntoWave(TWave& wave, std::shared_ptr<TAudioFile> file, const TFileName& name)
{
    const TScopedMutationTracker batch(wave);
    wave.GetSourceFileSlot(1) = std::move(file);
    wave.RenewEditId();
    {
        TWaveReadContext& content = wave.MutableVersionControl().Detach();
        // Mask 3 sets bits 0 and 1, one for each channel. Count and mask must agree before the
        // layout is updated from them.
        content.pattern.channels.count = 2;
        content.pattern.channels.mask = 3;
        content.pattern.channels.UpdateLayout();
        content.fileFormat.properties.channels = 2;
    }
    // Start, end and cursor are carried over; the last value becomes 3 to match the new
    // two-channel mask.
    wave.ApplySelectionState(
        {wave.GetSelectionState().start, wave.GetSelectionState().end, wave.GetSelectionState().cursor, 3});
    QVector<TFileName> names = wave.GetFileNames();
    names.append(name);
    wave.AssignFileNames(names, true);
    wave.RebuildChannelSegments(-1);
    wave.UpdateEditMarks();
    // Comes last, so that the new history starts from a state with both files, both names and the
    // rebuilt segments.
    wave.MutableVersionControl().setupRepository(wave);
}

TRef<TWave> OpenWaveFromAudioFile(QWidget* parent, const TFileName& name, unsigned openMode, bool freshInstance,
                                  const TWaveOpenOptions* options, bool lastOfSeveral)
{
    TOpenAudioFileOptions fileOptions;
    fileOptions.parent = parent;
    fileOptions.openMode = openMode;
    fileOptions.warn = true;
    fileOptions.interactive = parent != nullptr;
    fileOptions.rawConfig = options ? options->rawConfig : nullptr;
    std::shared_ptr<TAudioFile> file =
        freshInstance ? FindOrOpenAudioFile(name, fileOptions, nullptr, true) : OpenAudioFile(name, fileOptions);
    if (!file)
        return {};
    // Applied after opening, so it changes the recorded type and not the way the file was opened.
    if (options && options->fileTypeOverride != EFileType::None)
        file->format.fileType = options->fileTypeOverride;

    TMultiMonoState& state = MultiMono();
    bool merge = false;
    bool first = false;
    // The explicit option wins over the names. Otherwise a first member starts a new pair, and a
    // later member needs a pending wave whose first file name pairs with its own.
    if (state.active && file->pattern.channels.count == 1) {
        if (options && options->pairWithPendingWave && state.pending)
            merge = true;
        else if (IsFirstPairMember(name))
            first = true;
        else if (state.pending && IsLaterPairMember(name))
            merge = FormPair(state.pending->GetFileNames().value(0), name);
    }
    // The strong reference keeps the wave alive through the merge. Clearing the state here offers
    // a pending wave to just one further file that opens: after "a_L", "b" and "a_R", the last
    // becomes a wave of its own.
    TRef<TWave> pending(state.pending.data());
    state.pending.clear();
    if (merge && pending && pending->GetChannelCount() == 1) {
        MergeMonoFileIntoWave(*pending, std::move(file), name);
        return pending;
    }
    // TODO(audio): read the markers of a file that keeps them in its own chunks from there.
    TRef<TWave> wave = TWave::CreateFromAudioFile(std::move(file), {}, nullptr, false, nullptr);
    // The markers of the marker file belong to the first version.
    if (ReadMarkerFile(*wave))
        wave->MutableVersionControl().setupRepository(*wave);
    if (first && !lastOfSeveral)
        state.pending = wave.get();
    return wave;
}

int OpenFilesAsDocuments(const QVector<TFileName>& files, QVector<TRef<TDocument>>& documents, uint8_t flags)
{
    TDocManager* manager = TDocManager::GetInstance();
    if (!manager)
        return 0;
    QVector<TRef<TDocument>> opened;
    for (const TFileName& file : files) {
        TRef<TDocument> document = manager->OpenDocument(nullptr, WaveFactory(), file, nullptr, 0, false, false,
                                                         flags * 2, nullptr, nullptr, TDocViewPlacement::Ordinary());
        if (!document)
            return 0;
        opened.append(document);
    }
    // Assigned only once the whole list has opened, so the caller's vector changes as a whole. An
    // empty list empties it and yields 0.
    documents = opened;
    return int(opened.size());
}

// Validating a format setting against what its file type and encoding accept, and the choice lists of the format
// dialog, in one pass.

#include "audio/files/settings/format_choice_list.h"

#include "audio/files/registry/audio_file_format_config.h"
#include "audio/files/registry/file_data_memory.h"
#include "audio/files/registry/file_types.h"
#include "audio/files/registry/fio_registry.h"
#include "audio/files/settings/channel_choice_names.h"
#include "audio/files/settings/channel_output_files.h"
#include "audio/files/settings/pseudo_config.h"
#include "audio/values/audio_context.h"
#include "audio/values/audio_texts.h"
#include "audio/values/sample_pattern.h"
#include "audio/values/sample_rate_menu.h"
#include "audio/values/wave_preferences.h"
#include "base/threads/call_stack_tag_scope.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

using enum EFileType;
using enum EChannelChoice;

// The lookup uses the "QFile" translation context, so texts passed here must be known under that
// name and not under the one that Audio::tr uses.
TWString FileText(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("QFile", text, disambiguation);
}

/// "Match Input Stream (Currently Stereo)"
TWString WithSuffix(const TWString& line, const char* suffix, const QString& value)
{
    return QString(line) + ' ' + Audio::tr(suffix).arg(value);
}

/// 44100 gives "44 100 Hz".
QString GroupedHertz(int64_t hertz)
{
    QString digits = QString::number(hertz);
    // Works from the right, so that an inserted space does not shift the positions still to come.
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, ' ');
    return digits + " Hz";
}

// Accepts a null list, so the same steps serve both a dialog that wants lines and a caller that
// wants validation alone.
void Add(TChoiceList* list, const TWString& text, int64_t value)
{
    if (list)
        list->push_back({text, value});
}

const FIO_TPluginInfo* RecordOf(EFileType id)
{
    return id == None ? nullptr : FindFioPluginById(id);
}

// Resets the output before copying, so a missing record leaves a default one and not the data of
// an earlier call.
void CopyRecord(FIO_TPluginInfo* out, const FIO_TPluginInfo* record)
{
    if (!out)
        return;
    *out = FIO_TPluginInfo();
    if (record)
        *out = *record;
}

/// Upper-cased unit by unit, as the C library does, up to the first difference.
bool TextBefore(const TChoiceEntry& first, const TChoiceEntry& second)
{
    const char16_t* a = first.text.c_str();
    const char16_t* b = second.text.c_str();
    for (;; ++a, ++b) {
        const int x = std::toupper(*a);
        const int y = std::toupper(*b);
        if (x != y)
            return x < y;
        // Both texts ended together, so they are equal. Answering false keeps the strict ordering
        // that std::stable_sort requires.
        if (*a == 0)
            return false;
    }
}

/// The encodings that the file type can hold, and the one that the request resolves to.
EFileType FillEncodings(EFileType type, EFileType requested, bool withTypeRecord, const FIO_TPluginInfo* typeRecord,
                        TChoiceList* list)
{
    const auto add = [&](const char* text, EFileType id) { Add(list, FileText(text), int64_t(id)); };
    // WAV is the one type here with a choice of encodings. For all other types the encoding is the
    // type itself, whatever was requested.
    switch (type) {
    case Wav:
        add("PCM (uncompressed)", Wav);
        add("MPEG Layer-2", Mp2);
        add("MPEG Layer-3", Mp3);
        add("AAC", Aac);
        add("ULaw - US telephony format", MuLaw);
        add("ALaw - EU telephony format", ALaw);
        add("ADPCM (Microsoft)", MsAdpcm);
        add("VOX (ADPCM)", DialogicVox);
        // A requested encoding outside this set falls back to PCM. The set must stay in step with
        // the lines added above, or a listed encoding could not be selected.
        for (EFileType id : {Wav, Mp2, Mp3, MuLaw, ALaw, MsAdpcm, DialogicVox, Aac}) {
            if (requested == id)
                return id;
        }
        return Wav;
    case RawLittleEndian:
    case RawBigEndian:
    case Aiff:
    case Au:
    case Paris:
    case SoundDesigner2:
    case Wave64: add("PCM (uncompressed)", type); return type;
    case Mp2:
    case Mp3:
    case Wma:
    case MuLaw:
    case OggVorbis:
    case ALaw:
    case MsAdpcm:
    case DialogicVox: add("Compressed (lossy)", type); return type;
    case Zir: add("Compressed (lossless)", type); return type;
    case Text:
        // Bypasses the add helper because that passes no disambiguation to the translation.
        Add(list, FileText("Alternate (lossless)", "ascii file format IDS_ALT_LOSSLESS"), int64_t(type));
        return type;
    case MatchSource: return type;
    default:
        // The line appears only if the caller also asked for the type record; the resolved
        // encoding is the same either way. A record with both flags is listed as lossless, and one
        // with neither gets no line.
        if (withTypeRecord && typeRecord) {
            if (typeRecord->flags & kFioLossless)
                add("Compressed (lossless)", type);
            else if (typeRecord->flags & kFioCompressed)
                add("Compressed (lossy)", type);
        }
        return type;
    }
}

/// Everything that the steps of one call share.
struct TChoicePass {
    // Corrected in place, so the caller's setting changes even when no list is filled.
    TAudioFileFormatConfig& setting;
    const TSamplePattern* input;
    // True only with a non-null input, so code behind this flag may dereference input without a
    // further test. When false, input can still supply the "Currently" texts.
    bool inputUsed;
    int32_t options;
    const FIO_TPluginInfo* encodingRecord = nullptr;
    // The file as the steps settle it, handed to the module at the end so that it can check its
    // encoder block. BuildChoiceList seeds it from the input.
    TFIO_FileProperties stream;
    // The channel count with which OfferRate asks the encoder. It can differ from stream.channels:
    // DualMono asks with 1 but describes 2.
    int32_t channelsForRates = 2;

    bool CanAskEncoder() const { return encodingRecord && encodingRecord->EncoderCan; }
    int InputChannels() const { return input ? input->channels.count : 0; }

    // Writes the setting and its attached preset together, as SetAttributeBlock does for
    // attributes. Assigning setting.encoderBlock directly would let the two drift apart.
    void SetEncoderBlock(const QByteArray& block)
    {
        setting.encoderBlock = block;
        if (setting.attachedEncoderPreset)
            setting.attachedEncoderPreset->data = block;
    }

    void SetAttributeBlock(const QByteArray& block)
    {
        setting.attributeBlock = block;
        if (setting.attachedAttributePreset)
            setting.attachedAttributePreset->data = block;
    }

    /// The count that the encoder writes for a request of `channels`.
    int AskChannels(int channels) const
    {
        int32_t count = channels;
        // The count is both question and answer, and the null rate leaves the rate out of it.
        // Callers must check CanAskEncoder first, since the record is not tested here.
        encodingRecord->EncoderCan(nullptr, &count);
        return count;
    }

    void ChooseChannels(TChoiceList* list);
    void SetChannelsPerFile();
    void ChooseRate(TChoiceList* list);
    int64_t OfferRate(int32_t rate, TChoiceList* list) const;
    void ChooseDepth(TSourceBits sourceBits, TChoiceList* list);
};

// Adapts the choice to the input, lets the encoder narrow it, fills the list, and last replaces a
// choice that the input or the encoder rules out. SetChannelsPerFile and ChooseRate depend on the
// result.
void TChoicePass::ChooseChannels(TChoiceList* list)
{
    EChannelChoice& choice = setting.channelChoice;
    const int n = InputChannels();
    if (inputUsed) {
        if (choice == FollowSource || setting.followChannels) {
            // An odd count cannot be split into pairs alone, so 5 channels move from MultiStereo
            // to MultiStereoMono.
            if (choice == MultiStereo && n >= 3 && n % 2 == 1)
                choice = MultiStereoMono;
            if (n == 1)
                choice = MonoMix;
            else if (n == 2)
                choice = choice == DualMono || choice == MultiMono ? DualMono : Stereo;
            else if (n >= 3 && choice != MultiMono && choice != MultiStereoMono && choice != MultiChannel &&
                     choice != MultiStereo)
                choice = MultiChannel;
        }
        if (CanAskEncoder()) {
            // FollowSource reaches the default case below and asks about 2 channels.
            int question = 2;
            bool ask = true;
            switch (choice) {
            case Left:
            case Right:
            case MonoMix:
            case MonoMixMinus3dB:
            case MonoMixMinus6dB:
            // DualMono asks about a single channel, the same count that SetChannelsPerFile later
            // uses for its rates.
            case DualMono: question = 1; break;
            case Stereo: question = 2; break;
            case MultiChannel: question = n, ask = n > 0; break;
            case MultiMono:
            case MultiStereoMono:
            case MultiStereo: ask = false; break;
            default: break;
            }
            if (ask) {
                // The encoder may answer with another count than asked. MultiChannel with 6
                // channels becomes Stereo if the answer is 2, and MonoMix if it is 1. Other
                // answers leave the choice alone.
                const int answer = AskChannels(question);
                if (answer == 1 && !OutputsMonoFiles(choice))
                    choice = MonoMix;
                else if (answer == 2)
                    choice = Stereo;
            }
        }
    }

    // An encoder that answers a request for 2 channels with anything else rules stereo out;
    // without such an encoder only the two telephony file types do.
    const bool stereoAllowed =
        setting.fileType != MuLaw && setting.fileType != ALaw && !(CanAskEncoder() && AskChannels(2) != 2);
    // The list stays empty for this type. BuildChoiceList turns MatchSource into WAV whenever the
    // input is used, so this happens only without a used input.
    if (setting.fileType == MatchSource) {
        choice = FollowSource;
        return;
    }

    // The record dialog is recognized by a tag on the call stack and not by an argument, so a call
    // made outside that tag's scope gets the ordinary list.
    const bool inRecordDialog = IsCallStackTagActive<kRecordDialog_tag>();
    const bool monoInput = input && !inRecordDialog && n == 1;
    if (!(options & kChoiceNoChannelMatchLine)) {
        TWString line = FileText("Match Input Stream");
        if (input) {
            QString current;
            if (monoInput)
                current = GetChannelChoiceName(Left, true);
            else if (n == 1 && inRecordDialog)
                current = GetChannelChoiceName(Left, false);
            else if (input->channels.mask == 3)
                current = GetChannelChoiceName(choice == DualMono ? DualMono : Stereo, false);
            else
                current = GetChannelChoiceName(choice == MultiChannel ? MultiChannel : MultiStereoMono, false);
            line = WithSuffix(line, "(Currently %1)", current);
        }
        // The value 0 stands for the match line in the channel, rate and depth lists alike.
        Add(list, line, 0);
    }

    const auto add = [&](EChannelChoice value, bool mono = false) {
        Add(list, GetChannelChoiceName(value, mono), int64_t(value));
    };
    const EFileType encoding = setting.encoding;
    if (monoInput) {
        add(MonoMix, true);
        if (stereoAllowed)
            add(Stereo);
    } else if (inRecordDialog) {
        // When recording to a raw encoding with fewer than 3 input channels, the split choices and
        // MultiChannel are withheld.
        const bool restricted = input && (encoding == RawLittleEndian || encoding == RawBigEndian) && n < 3;
        add(MonoMix, true);
        if (stereoAllowed) {
            add(Stereo);
            if (encoding != Mp3 && !restricted) {
                for (EChannelChoice value : {DualMono, MultiMono, MultiStereo, MultiStereoMono})
                    add(value);
            }
            if (!restricted)
                add(MultiChannel);
        }
    } else {
        for (EChannelChoice value : {Left, Right, MonoMix, MonoMixMinus3dB, MonoMixMinus6dB})
            add(value);
        if (stereoAllowed) {
            add(Stereo);
            // MP3 loses DualMono and the split choices but keeps MultiChannel.
            if (encoding != Mp3) {
                for (EChannelChoice value : {DualMono, MultiMono, MultiStereo, MultiStereoMono})
                    add(value);
            }
            add(MultiChannel);
        }
    }

    // Without a used input there is nothing to validate against, so the choice stays as it is.
    if (!inputUsed)
        return;
    if (monoInput) {
        // A mono input supports FollowSource, MonoMix and, where allowed, Stereo. Any other
        // choice, such as Left, becomes MonoMix.
        if (choice != FollowSource && choice != MonoMix && !(choice == Stereo && stereoAllowed))
            choice = MonoMix;
    } else if (!inRecordDialog && !stereoAllowed && choice != MonoMix && choice != MonoMixMinus3dB &&
               choice != MonoMixMinus6dB) {
        choice = MonoMix;
    }
}

// Must run after ChooseChannels has settled the choice and before ChooseRate, whose encoder
// questions use channelsForRates.
void TChoicePass::SetChannelsPerFile()
{
    switch (setting.channelChoice) {
    case Left:
    case Right:
    case MonoMix:
    case MonoMixMinus3dB:
    case MonoMixMinus6dB: channelsForRates = stream.channels = 1; break;
    case Stereo: channelsForRates = stream.channels = 2; break;
    case DualMono: channelsForRates = 1, stream.channels = 2; break;
    // -1 marks a split into files without one common count, as ChannelsForModule does. The rates
    // are still asked for the 1 or 2 channels of a single file.
    case MultiMono: channelsForRates = 1, stream.channels = -1; break;
    case MultiStereoMono:
    case MultiStereo: channelsForRates = 2, stream.channels = -1; break;
    // Keeps the count seeded from the input, or 2 without one.
    case MultiChannel: channelsForRates = stream.channels; break;
    default: channelsForRates = stream.channels = 2; break;
    }
}

/// The accepted rate, or 0 when the rate is refused or already listed.
int64_t TChoicePass::OfferRate(int32_t rate, TChoiceList* list) const
{
    const bool marker = rate == kCustomizeRatesMarker;
    if (CanAskEncoder()) {
        int32_t channels = channelsForRates;
        // The encoder may change the rate in place, so what is listed is its answer and not the
        // candidate. Answer 0 is a refusal; a negative rate is refused too unless the answer is 2.
        const int32_t answer = encodingRecord->EncoderCan(&rate, &channels);
        if (answer == 0 || (answer != 2 && rate < 0))
            return 0;
    } else if (rate < 0 && !marker) {
        return 0;
    }
    const int64_t accepted = std::abs(int64_t(rate));
    if (list) {
        // Two candidates can map to the same accepted rate. The second gives 0, which does no harm
        // in ChooseRate because the first has already been compared with the setting.
        if (std::any_of(list->begin(), list->end(), [&](const TChoiceEntry& e) { return e.value == accepted; }))
            return 0;
        list->push_back({GroupedHertz(accepted), marker ? kCustomizeRatesMarker : accepted});
    }
    return accepted;
}

// Settles the setting's rate and, separately, the rate of the stream description. The setting may
// end as 0 for matching the source, while the stream always gets a usable number.
void TChoicePass::ChooseRate(TChoiceList* list)
{
    int32_t& rate = setting.sampleRate;
    if (inputUsed && (rate == 0 || setting.followSampleRate) && input->sampleRate != 0)
        rate = input->sampleRate;

    bool offered = false;
    if (setting.fileType == MatchSource) {
        rate = 0;
    } else {
        // The telephony encodings get a short selection of rates and no match line.
        const bool telephony = setting.encoding == MuLaw || setting.encoding == ALaw;
        if (!(options & kChoiceNoRateMatchLine) && !telephony) {
            TWString line = FileText("Match Input Stream");
            if (input)
                line = WithSuffix(line, "(Currently %1)", GroupedHertz(input->sampleRate));
            Add(list, line, 0);
        }
        QVector<int32_t> candidates;
        if (telephony) {
            for (int32_t candidate : GetFileFormatSampleRates()) {
                if (candidate == 6000 || candidate == 6053 || candidate == 8000 || candidate == 8117 ||
                    candidate == gWavePreferences.defSampleRate)
                    candidates.append(candidate);
            }
        } else {
            candidates = GetSampleRateMenu();
        }
        // The loop does not stop at a match, since it also fills the list.
        for (int32_t candidate : candidates) {
            const int64_t accepted = OfferRate(candidate, list);
            if (accepted != 0 && accepted == rate)
                offered = true;
        }
        if (list)
            OfferRate(int32_t(kCustomizeRatesMarker), list);
    }

    int32_t effective = 44100;
    if (offered) {
        effective = rate ? rate : 44100;
    } else if (!inputUsed) {
        // Without a used input, a rate that was not offered falls back to the match value 0.
        rate = 0;
    } else {
        if (CanAskEncoder()) {
            rate = 0;
            // Starting from rate 0 with no channel pointer lets the encoder fill in a rate of its
            // own; 44100 applies if it leaves 0. Without an encoder to ask, the unlisted rate is
            // kept.
            encodingRecord->EncoderCan(&rate, nullptr);
            if (rate == 0)
                rate = 44100;
        }
        effective = rate ? rate : 44100;
    }
    stream.sampleRate = effective;
}

struct TMaskDepth {
    // May hold several flags, any one of which offers the depth.
    uint32_t bits;
    int32_t depth;
};

// The order matters twice: it is the order of the lines in the dialog, and ChooseDepth rounds an
// unsupported depth up to the first integer row that is large enough.
constexpr TMaskDepth kMaskDepths[] = {
    {kFioDepth8, 8},         {kFioDepth16, 16}, {kFioDepth20, 20},
    {kFioDepth24, 24},       {kFioDepth32, 32}, {kFioDepthFloat32 | kFioDepthPlanarFloat32, -32},
    {kFioDepthFloat64, -64},
};

TWString DepthLine(int32_t depth)
{
    const QString name = GetSampleDepthName(depth);
    return depth == -32 ? name + " *" : name;
}

// Takes the input's depth where it is followed or unset, then checks it against a fixed set for
// encodings without a module, or against the module's mask.
void TChoicePass::ChooseDepth(TSourceBits sourceBits, TChoiceList* list)
{
    int32_t& bits = setting.bits;
    if (inputUsed && (bits == 0 || setting.followBits)) {
        const int depth = input->DepthCode();
        bits = depth ? depth : 16;
    }
    // A followed or unset depth leaves stream.bits at the value seeded by BuildChoiceList.
    if (inputUsed && bits != 0 && !setting.followBits)
        stream.bits = bits;
    if (setting.fileType == MatchSource)
        return;

    // Serves the text of the match line alone. The input goes before the depth named by the
    // caller, and 0 means unknown.
    const int32_t reference = input ? input->DepthCode() : sourceBits.known ? sourceBits.bits : 0;
    const auto addMatchLine = [&](bool alwaysWithInput) {
        if (options & kChoiceNoBitsMatchLine)
            return;
        TWString line = FileText("Match Source File");
        if (reference != 0 || (alwaysWithInput && input))
            line = WithSuffix(line, "(currently %1)", GetSampleDepthName(reference));
        Add(list, line, 0);
    };
    // A depth of 0 is valid without a used input, since it selects the match line. The fixedSet
    // helper and the mask loop below both update this flag.
    bool valid = !inputUsed && bits == 0;
    // Accepts exact matches only. For Au, 16 is kept, while -32 becomes the fallback 24 with a
    // used input and 0 without one.
    const auto fixedSet = [&](std::initializer_list<int32_t> depths, int32_t fallback, bool alwaysWithInput) {
        addMatchLine(alwaysWithInput);
        for (int32_t depth : depths) {
            Add(list, DepthLine(depth), depth);
            valid = valid || bits == depth;
        }
        if (!valid)
            bits = inputUsed ? fallback : 0;
    };

    const EFileType encoding = setting.encoding;
    if (!encodingRecord) {
        if (encoding == RawLittleEndian || encoding == RawBigEndian || encoding == Wav || encoding == Aiff)
            fixedSet({8, 16, 20, 24, 32, -32, -64}, -64, false);
        else if (encoding == Au)
            fixedSet({8, 16, 24}, 24, false);
        else if (encoding == Zir)
            fixedSet({8, 16, 24}, 24, true);
        // Encodings outside the sets above get no lines and keep their depth.
        return;
    }
    const uint32_t mask = encodingRecord->bitDepths;
    // A module that names no depths leaves both the setting and the list untouched.
    if (mask == 0)
        return;

    addMatchLine(false);
    int32_t fallback = 0;
    for (const TMaskDepth& row : kMaskDepths) {
        if (!(mask & row.bits))
            continue;
        Add(list, DepthLine(row.depth), row.depth);
        switch (row.depth) {
        case 16:
        case 20:
        case 24:
            // Rounds up to the first sufficient row. With a mask of 16 and 24, a depth of 20 fails
            // at 16 and becomes 24. Without a used input the depth counts as valid but keeps its
            // number.
            if (!valid && std::abs(bits) <= row.depth) {
                valid = true;
                if (inputUsed)
                    bits = row.depth;
            }
            fallback = row.depth;
            break;
        case -64:
            valid = valid || bits == -64;
            // Prefers 32-bit over 64-bit floating point when both are offered. With rows 24, -32
            // and -64, an integer depth of 32 matches none and ends as -32.
            fallback = fallback == -32 ? -32 : -64;
            break;
        default:
            valid = valid || bits == row.depth;
            fallback = row.depth;
            break;
        }
    }
    if (!valid)
        bits = inputUsed ? fallback : 0;
}

} // namespace

// Runs in dependency order: file type, encoding, extension, channels, rate, depth, encoder block.
// Each step reads what the earlier ones settled. Lists and output records may be null, in which
// case the call just corrects the setting.
void TAudioFileFormatConfig::BuildChoiceList(EFileType requestedType, EFileType requestedEncoding,
                                             const TSamplePattern* input, TSourceBits sourceBits, bool useInput,
                                             FIO_TPluginInfo* fileTypeRecordOut, FIO_TPluginInfo* encodingRecordOut,
                                             int32_t options, TChoiceList* encodings, TChoiceList* channels,
                                             TChoiceList* rates, TChoiceList* depths)
{
    TChoicePass pass{*this, input, input && useInput, options};

    if ((options & kChoiceMatchSourceBecomesWav) && requestedType == MatchSource)
        requestedType = requestedEncoding = Wav;
    // A used input needs a concrete format to be checked against, so an open type becomes WAV with
    // PCM, whatever encoding was requested.
    if (pass.inputUsed && (requestedType == MatchSource || requestedType == None))
        requestedType = requestedEncoding = Wav;

    const FIO_TPluginInfo* typeRecord = RecordOf(requestedType);
    CopyRecord(fileTypeRecordOut, typeRecord);

    if (requestedType != fileType) {
        // The old block must be stored under the old type before fileType is overwritten. Going
        // back to that type later can then bring it back.
        if (fileType != None && fileType != MatchSource)
            RememberFormatData(attributeBlock, 0, fileType, EFormatDataKind::Attributes);
        fileType = requestedType;
        // Emptied first, so that a type without remembered data does not keep the block of the
        // previous one.
        pass.SetAttributeBlock({});
        if (const TFileDataMemory* remembered = FindFormatData(fileType, EFormatDataKind::Attributes))
            pass.SetAttributeBlock(remembered->data);
    }

    if (encodings)
        encodings->clear();
    const EFileType resolved = FillEncodings(fileType, requestedEncoding, fileTypeRecordOut, typeRecord, encodings);
    // Sorted after filling because the order depends on the translated texts; lines with equal
    // text keep the order in which they were added.
    if (encodings)
        std::stable_sort(encodings->begin(), encodings->end(), TextBefore);

    if (resolved != encoding) {
        // The depth is stored with the encoder block, since both belong to the encoding that is
        // being left.
        if (encoding != None && encoding != MatchSource)
            RememberFormatData(encoderBlock, bits, encoding, EFormatDataKind::Encoder);
        encoding = resolved;
        pass.SetEncoderBlock({});
        if (const TFileDataMemory* remembered = FindFormatData(encoding, EFormatDataKind::Encoder)) {
            bits = remembered->extra;
            pass.SetEncoderBlock(remembered->data);
        } else {
            // Marks the depth as unset. With a used input, ChooseDepth then takes the depth of the
            // input.
            bits = 0;
        }
    }

    // Comes after the type and encoding changes because it depends on the final file type and
    // encoder block.
    extension = ChooseFileExtension(extension, fileType, typeRecord, EFileAccess::Write, encoderBlock);

    // Starting values for the steps below; without an input they describe 16-bit stereo at 44100
    // Hz.
    pass.stream.channels = input ? input->channels.count : 2;
    pass.stream.sampleRate = input ? input->sampleRate : 44100;
    pass.stream.bits = input ? input->DepthCode() : 16;

    pass.encodingRecord = RecordOf(encoding);
    CopyRecord(encodingRecordOut, pass.encodingRecord);

    // Cleared up front because some steps return early, and a list from an earlier call would
    // otherwise survive.
    for (TChoiceList* list : {channels, rates, depths}) {
        if (list)
            list->clear();
    }
    pass.ChooseChannels(channels);
    pass.SetChannelsPerFile();
    pass.ChooseRate(rates);
    pass.ChooseDepth(sourceBits, depths);

    if (pass.encodingRecord && pass.encodingRecord->EditEncoding) {
        pass.stream.encoderBlock = encoderBlock;
        pass.stream.module = pass.encodingRecord;
        // The module checks the encoder block against the settled stream and may rewrite it there,
        // so the block is copied back through SetEncoderBlock to reach the attached preset as
        // well.
        pass.encodingRecord->EditEncoding(0, &pass.stream, EFioEncodingAction::EnsureValid, nullptr);
        pass.SetEncoderBlock(pass.stream.encoderBlock);
    }
    // Comes last, when file type, encoding and blocks have their final values.
    Resolve();
}

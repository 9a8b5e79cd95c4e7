/*
 * Keeps two constant tables of plug-in identities and turns each into an array of keys on first
 * use. The lookups index these arrays directly with the enumerator's value, so the order of the
 * rows and of the enumerators must stay the same.
 */
#include "audio_engine/ae_builtin_keys.h"

#include <array>

namespace {

// Plain pointers and an int, so that the tables can be constexpr; the Qt strings are made later in
// MakeKeys.
struct TKeyRow {
    const char* name;
    int kind;
    const char* extra;
};

// A row goes at the same place as its enumerator: Resampler has value 11 and picks the twelfth
// row. Too many rows do not compile, but a missing one compiles and leaves an empty last row with
// a null name.
constexpr std::array<TKeyRow, size_t(EBuiltInKey::Count)> kBuiltInRows{{
    {"Master Section Volume", 3, ""},
    {"Dither & NoiseShaping", 3, ""},
    {"Sys: Playback Source", 2, ""},
    {"Sys: Playback Output", 2, ""},
    {"Sys: Audio Object To Render Source", 2, ""},
    {"Sys: File Rendering Output", 2, ""},
    {"Sys: Post-Input Dispatcher", 64, ""},
    {"Sys: Wet/Dry Combiner", 64, ""},
    {"Sys: ARC Patch Bay", 64, ""},
    {"Sys: Audio Broadcaster", 64, ""},
    {"Sys: Audio Skipper", 64, ""},
    {"Resampler", 1, ""},
    {"MonMetaNormOutput", 2, ""},
    {"Sys: CDR Ring Buffer", 2, ""},
    {"Sys: XFader", 64, ""},
    {"Sys: Spectrum Recombiner", 64, ""},
    {"StereoExpander", 1, ""},
    {"Mono to Dual Mono", 1, ""},
    {"Leveler", 1, ""},
    {"Leveler Multi", 1, ""},
    {"Channel Extractor", 1, ""},
    {"Audio Injector", 8, ""},
    {"Audio Mixer", 8, ""},
    {"Silence", 1, ""},
    {"Summit Guard", 1, ""},
    {"Sys: Live Source", 113, ""},
    {"Sys: Nil Output", 2, ""},
    {"Peak File Output", 2, ""},
    {"Trimmer", 8, ""},
    {"Level Normalizer", 9, ""},
    {"Stereo -> Mono", 9, ""},
    {"Resizer", 8, ""},
    {"Delay Next Process Activation", 8, ""},
    {"Pan Normalizer", 9, ""},
    {"Loudness Normalizer", 9, ""},
    {"Fade In", 8, ""},
    {"Fade Out", 9, ""},
    {"Zovoviriza", 8, ""},
    {"Audio Analyzer", 8, ""},
    {"DC Remover", 9, ""},
    {"Loudness Meta Normalizer", 10, ""},
    {"Meta Leveler", 10, ""},
    {"Loudness Restorer", 9, ""},
    {"Time Stretch", 8, ""},
    {"Pitch Correction", 8, ""},
    {"Encoder Checker", 6, ""},
}};

// A name alone does not identify a row: DuckerPxn2 and Ducker share theirs and differ in kind and
// extra text.
constexpr std::array<TKeyRow, size_t(EKnownPluginKey::Count)> kKnownRows{{
    {"Remove plug-in slot", 5, "{C27B8C22-A943-4DE0-BEFF-F3FFB2BA68F1}"},
    {"Ducker", 7, "1264862315"},
    {"Ducker", 5, "{E31D070D-29B3-4B80-9ECE-FFC33A67F63E}"},
    {"External FX", 5, "{3754FD21-AED9-0E86-43B9-D8A24D00CD41}"},
    {"Verrant Host Checker", 5, "{23FC190E-02DD-4499-A8D2-230E50617DA3}"},
    {"Vistrel", 5, "{50584E53-636F-336D-756C-746973636F70}"},
    {"TesselEQ", 5, "{94605120-8E29-496E-804F-64A825C8A047}"},
    {"PXN Halocast", 5, "{0CDBB669-85D5-48A9-BFD8-371909D24BB4}"},
    {"Chanfold", 5, "{4A18B5A8-8A6B-44D4-B78F-6E2FCC4746A2}"},
    {"Grainell", 5, "{50584E55-5648-5275-7632-326872000000}"},
    {"Ravelin Clamp", 5, "{94DEB7BF-3780-41EE-9E2F-EDA24E19EF60}"},
    {"Orvanta", 5, "{CCA03ECC-B35F-4275-9FED-9FC1CE0157AE}"},
    {"VeltaLiveEmbedder", 5, "{ABCDEF01-9182-FAEB-4E6F-4D614E4B4C45}"},
    {"Zaphir+ Dithering", 5, "{A3FBF37A-068F-7AB8-99EC-3E4D1EE21E45}"},
}};

// N comes from the table, so keys and rows always have the same length.
template <size_t N>
std::array<TPluginKey, N> MakeKeys(const std::array<TKeyRow, N>& rows)
{
    std::array<TPluginKey, N> keys;
    for (size_t i = 0; i < N; ++i)
        keys[i] = TPluginKey::Make(QString::fromUtf8(rows[i].name), rows[i].kind, QByteArray(rows[i].extra));
    return keys;
}

} // namespace

const TPluginKey& BuiltInKey(EBuiltInKey which)
{
    // Built once, on the first call, under the language's guard for local statics; this lets other
    // static initialisers and several threads call it. The index is not checked, so Count must not
    // be passed.
    static const auto keys = MakeKeys(kBuiltInRows);
    return keys[size_t(which)];
}

const TPluginKey& KnownPluginKey(EKnownPluginKey which)
{
    static const auto keys = MakeKeys(kKnownRows);
    return keys[size_t(which)];
}

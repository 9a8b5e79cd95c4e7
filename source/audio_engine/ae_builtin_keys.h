#pragma once

#include "audio_engine/ae_plugin_key.h"

/// The program's own processors and system elements, in the order of their table. Their key texts are stored in
/// presets, chains, montages, batch files and settings, so names and kinds never change.
enum class EBuiltInKey : int {
    MasterSectionVolume,
    DitherNoiseShaping,
    PlaybackSource,
    PlaybackOutput,
    AudioObjectToRenderSource,
    FileRenderingOutput,
    PostInputDispatcher,
    WetDryCombiner,
    ArcPatchBay,
    AudioBroadcaster,
    AudioSkipper,
    Resampler,
    MonMetaNormOutput,
    CdrRingBuffer,
    XFader,
    SpectrumRecombiner,
    StereoExpander,
    MonoToDualMono,
    Leveler,
    LevelerMulti,
    ChannelExtractor,
    AudioInjector,
    AudioMixer,
    Silence,
    SummitGuard,
    LiveSource,
    NilOutput,
    PeakFileOutput,
    Trimmer,
    LevelNormalizer,
    StereoToMono,
    Resizer,
    DelayNextProcessActivation,
    PanNormalizer,
    LoudnessNormalizer,
    FadeIn,
    FadeOut,
    Zovoviriza,
    AudioAnalyzer,
    DcRemover,
    LoudnessMetaNormalizer,
    MetaLeveler,
    LoudnessRestorer,
    TimeStretch,
    PitchCorrection,
    EncoderChecker,
    Count,
};

/// Plug-ins that the program singles out by identity although it does not build them.
enum class EKnownPluginKey : int {
    RemovePluginSlot,
    DuckerPxn2,
    Ducker,
    ExternalFx,
    VerrantHostChecker,
    Vistrel,
    TesselEq,
    PxnHalocast,
    Chanfold,
    Grainell,
    RavelinClamp,
    Orvanta,
    VeltaLiveEmbedder,
    ZaphirDithering,
    Count,
};

/// The constant keys; any thread, from static initialisation on.
const TPluginKey& BuiltInKey(EBuiltInKey which);
const TPluginKey& KnownPluginKey(EKnownPluginKey which);

#pragma once

#include "audio/values/channels/channel_layout.h"

#include <QString>

#include <vector>

struct TChannelConfig;

/// The category of a layout, which the user picks before the layout itself. Montages store the values.
enum EMediaModel : int32_t {
    kMediaModelNone = -1,
    kMediaModelUniversal = 0,
    kMediaModelMono = 1,
    kMediaModelStereo = 2,
    kMediaModelDvdAudio = 3,
    kMediaModelSurround = 4,
    kMediaModelAmbisonics = 5,
    kMediaModelMultiMono = 6,
    kMediaModelMultiStereo = 7,
};

/// An entry in a list of layouts: a layout, or the heading of the layouts that have this many channels.
struct TLayoutChoice {
    EChannelLayout layout = EChannelLayout::None;
    int channelCount = 0;

    bool IsHeader() const { return layout == EChannelLayout::None; }
};

QString GetMediaModelName(EMediaModel model);
EMediaModel GetMediaModelOfLayout(EChannelLayout layout);

/// In ascending id. A grouped list is sorted by channel count instead, and has headings for DVD-Audio and surround.
std::vector<TLayoutChoice> GetLayoutsOfMediaModel(EMediaModel model, int minimumChannels, bool grouped);

/// The layout of the model that suits the channel count best; None for an unknown model.
EChannelLayout GetDefaultLayoutOfMediaModel(EMediaModel model, int channelCount);

/// The media model of a montage whose file still has a montage mode. Adapts its channels to that model.
EMediaModel ConvertOldMontageMode(int mode, TChannelConfig& channels);

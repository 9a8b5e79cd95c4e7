#pragma once

#include "audio/values/channels/channel_layouts.h"

/// All that is known of one layout. Other areas use the functions of channel_layouts.h.
struct TLayoutEntry {
    EChannelLayout id = EChannelLayout::None;
    TSpeakerMap speakers;
    TChannelGroups groups;
    QVarLengthArray<TChannelInfo, 8> channels;
    /// Both untranslated: the table is older than the translators.
    QString name;
    const char* description = "";
    uint64_t positionMask = 0;
    uint32_t waveMask = 0;
    /// The WAVE mask stands for this layout and no other.
    bool foundByWaveMask = false;

    QString TranslatedName() const;
    QString TranslatedDescription() const;
};

/// In ascending id. Built on first use and never changed.
const std::vector<TLayoutEntry>& LayoutTable();

/// An entry without speakers, whose id is None, for a layout that is not in the table.
const TLayoutEntry& GetLayoutEntry(EChannelLayout layout);

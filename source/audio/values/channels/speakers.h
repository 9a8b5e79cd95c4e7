#pragma once

#include "audio/values/channels/speaker_map.h"

#include <QString>

#include <vector>

// The names and places of the speakers, and the two masks in which sets of speakers arrive from outside: the
// speaker-position mask of plug-ins (64 bits) and the channel mask of extensible WAVE files (32 bits). Any thread.

enum class ESpeakerSide : int { None = 0, Left = 1, Right = 2, Both = 3 };

/// The tables build themselves on first use. Start-up calls this so that no audio thread ever has to.
void BuildSpeakerTables();

/// "Ls", never translated; empty for an unknown speaker. With bareNumbers a generic channel is "3" instead of "Ch3".
QString GetSpeakerShortName(ESpeaker speaker, bool bareNumbers = false);
/// "Left Surround"; empty for an unknown speaker.
QString GetSpeakerLongName(ESpeaker speaker);
/// Without useSpeaker, the name of the mono speaker whatever the speaker given.
QString GetSpeakerLongNameOrMono(ESpeaker speaker, bool useSpeaker);
ESpeakerSide GetSpeakerSide(ESpeaker speaker);
/// The other speaker of a left/right pair, or None.
ESpeaker GetSpeakerPartner(ESpeaker speaker);
/// Letter case is ignored. None for an unknown name.
ESpeaker SpeakerFromShortName(const QString& name);

/// "L-R-C"
QString SpeakerMapShortText(const TSpeakerMap& map, bool bareNumbers = false);
/// "Left / Right"
QString SpeakerMapLongText(const TSpeakerMap& map);
/// "L|R|C", or "No Channels".
QByteArray SpeakerMapLogText(const TSpeakerMap& map);

/// None unless exactly one bit is set and it stands for a speaker.
ESpeaker SpeakerFromPositionBit(uint64_t bit);
/// These two give 0 for a speaker without a bit.
uint64_t PositionBitFromSpeaker(ESpeaker speaker);
uint32_t WaveBitFromSpeaker(ESpeaker speaker);

/// One speaker for each set bit, from the lowest up; None for a bit without a speaker.
TSpeakerMap SpeakerMapFromPositionMask(uint64_t mask);
/// In ascending order, but for the second LFE, which follows the first. Unknown bits are ignored.
TSpeakerMap SpeakerMapFromWaveMask(uint32_t mask);
/// The same speakers, all in ascending order.
std::vector<ESpeaker> SpeakerSetFromWaveMask(uint32_t mask);

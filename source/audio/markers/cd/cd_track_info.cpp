/*
 * Stores a CD track's attributes as one tagged chunk, with its CD-Text as a chunk nested inside,
 * and compares two records by value. Read expects the tags that Write uses, so a new attribute
 * needs a place in both and in the comparison.
 */
#include "audio/markers/cd/cd_track_info.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

// Created on the first call and then shared by all callers, who get it as const.
const TRef<const TCdTrackInfo>& TCdTrackInfo::Default()
{
    static const TRef<const TCdTrackInfo> info = MakeRef<TCdTrackInfo>();
    return info;
}

void TCdTrackInfo::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    stream.Field(comment, "com");
    stream.Field(copyProtected, "cpr");
    stream.Field(preEmphasis, "emp");
    stream.Field(titleSetStart, "ats");
    stream.Field(group, "vol");
    stream.Field(downMixTable, "dmt");
    stream.WriteString(isrc.constData(), "isr");
    cdText->Write(stream, "cdt");
    stream.WriteQStringMap(variables, "cv");
}

bool TCdTrackInfo::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;

    comment = stream.ReadQString({}, "com");
    // The first argument is the value for a missing tag, and it equals the member's initial value:
    // protected, without pre-emphasis.
    copyProtected = stream.ReadBool(true, "cpr");
    preEmphasis = stream.ReadBool(false, "emp");
    stream.Field(titleSetStart, "ats");
    stream.Field(group, "vol");
    stream.Field(downMixTable, "dmt");
    isrc = stream.ReadString("", "isr").c_str();
    // The text may be shared with other tracks, so it is detached before reading. If the nested
    // chunk is missing, a handle that was sharing is left with a default record.
    cdText.DetachBlank().Read(stream, "cdt");
    variables = stream.ReadQStringMap("cv");
    return true;
}

bool TCdTrackInfo::operator==(const TCdTrackInfo& other) const
{
    const auto values = [](const TCdTrackInfo& info) {
        // Ties references, so nothing is copied. The CD-Text handles compare by content, not by
        // address.
        return std::tie(info.comment, info.copyProtected, info.preEmphasis, info.titleSetStart, info.downMixTable,
                        info.group, info.isrc, info.cdText, info.variables);
    };
    return values(*this) == values(other);
}

/*
 * Saves, loads and compares CD-Text records, and shares them between handles until one is changed.
 * The table of text members drives Write, Read and the comparison alike, while StreamCodes handles
 * the numbers for both directions. Handles start on one common default record and must go through
 * Detach or DetachBlank before writing.
 */
#include "audio/markers/cd/cd_album_info.h"

#include "base/core/copy_on_write.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

struct TTextField {
    TAString TCdAlbumInfo::*member;
    const char* tag;
    const char* legacyTag = nullptr;
};

// A text missing from this table is neither saved, loaded nor compared. The tags are part of the
// stored data, so changing one cuts off earlier saves.
constexpr TTextField kTextFields[] = {
    {&TCdAlbumInfo::title, "ti8", "tit"},
    {&TCdAlbumInfo::performer, "pe8", "per"},
    {&TCdAlbumInfo::songwriter, "sw8", "swr"},
    {&TCdAlbumInfo::composer, "co8", "com"},
    {&TCdAlbumInfo::arranger, "ar8", "arr"},
    {&TCdAlbumInfo::message, "me8", "mes"},
    {&TCdAlbumInfo::discId, "did"},
    {&TCdAlbumInfo::genre, "gen"},
    {&TCdAlbumInfo::provider, "pro"},
};

// Serves both directions, as the input and output streams offer the same Field call; reading and
// writing thus cannot drift apart.
void StreamCodes(auto& stream, auto& record)
{
    stream.Field(record.genreCode, "gec");
    stream.Field(record.characterCode, "chc");
    stream.Field(record.languageCode, "lco");
    stream.Field(record.copyright, "cpy");
}

} // namespace

void TCdAlbumInfo::Write(TTaggedOutputStream& stream, const char* tag, int index) const
{
    const auto chunk = stream.Chunk(tag, index);
    for (const TTextField& field : kTextFields)
        stream.WriteString(this->*field.member, field.tag);
    StreamCodes(stream, *this);
}

bool TCdAlbumInfo::Read(TTaggedInputStream& stream, const char* tag, int index)
{
    const auto chunk = stream.Chunk(tag, index);
    if (!chunk)
        return false;

    // Texts with a legacy tag arrive as wide strings and are converted to UTF-8; the others have a
    // single tag and are read directly.
    for (const TTextField& field : kTextFields) {
        if (field.legacyTag)
            this->*field.member = stream.ReadWideStringWithLegacyFallback("", field.legacyTag, field.tag).ToUtf8();
        else
            this->*field.member = stream.ReadString("", field.tag);
    }
    StreamCodes(stream, *this);
    return true;
}

bool TCdAlbumInfo::operator==(const TCdAlbumInfo& other) const
{
    const auto isEqual = [&](const TTextField& field) { return this->*field.member == other.*field.member; };
    return std::ranges::all_of(kTextFields, isEqual) && genreCode == other.genreCode &&
           characterCode == other.characterCode && languageCode == other.languageCode && copyright == other.copyright;
}

TCdAlbumInfoRef::TCdAlbumInfoRef()
{
    // The static keeps a reference of its own, so a handle on the default record never counts as
    // its sole owner.
    static const TRef<const TCdAlbumInfo> defaultRecord = MakeRef<TCdAlbumInfo>();
    m_record = defaultRecord;
}

TCdAlbumInfo& TCdAlbumInfoRef::Detach()
{
    return Unshare(m_record);
}

// Spares copying values that are about to be overwritten. A record that this handle holds alone is
// kept, with its present values.
TCdAlbumInfo& TCdAlbumInfoRef::DetachBlank()
{
    if (m_record->ReferenceCount() > 1)
        m_record = MakeRef<TCdAlbumInfo>();
    return Detach();
}

bool TCdAlbumInfoRef::operator==(const TCdAlbumInfoRef& other) const
{
    return HoldEqualValues(m_record, other.m_record);
}

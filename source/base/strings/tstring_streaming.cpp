/*
 * Stores and reads texts as named, indexed chunks of a tagged stream. Either character type is
 * converted to TAString for writing, and reading asks for the text before the key, in the order of
 * writing. If the chunk cannot be opened, a read returns false and leaves the object as it was.
 */
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/strings/tstring.h"

template <class T>
void TString<T>::WriteToStream(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    stream.WriteString(TAString(*this), "s");
}

template <class T>
bool TString<T>::ReadFromStream(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    *this = TString<T>(stream.ReadString("", "s"));
    return true;
}

template <class T>
void TStringEx<T>::WriteToStream(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    stream.WriteString(TAString(*this), "s");
    stream.WriteInt64(key, "v64");
}

template <class T>
bool TStringEx<T>::ReadFromStream(TTaggedInputStream& stream, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;
    *this = TString<T>(stream.ReadString("", "s"));
    // The 64-bit tag wins; without it the key comes from the 32-bit tag "v".
    key = stream.HasTag("v64") ? stream.ReadInt64(0, "v64") : stream.ReadInt32(0, "v");
    return true;
}

// The bodies of these templates are defined in this source file, so the instances that other files
// link to have to be generated here.
template void TString<char16_t>::WriteToStream(TTaggedOutputStream&, const char*, int) const;
template bool TString<char16_t>::ReadFromStream(TTaggedInputStream&, const char*, int);
template void TString<char>::WriteToStream(TTaggedOutputStream&, const char*, int) const;
template bool TString<char>::ReadFromStream(TTaggedInputStream&, const char*, int);
template class TStringEx<char>;
template class TStringEx<char16_t>;

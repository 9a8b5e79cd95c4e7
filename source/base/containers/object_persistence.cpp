// Lists and vectors of elements share one stored form: a count, then for each element its type and its own chunk.

#include "base/containers/double_list.h"
#include "base/containers/flex_vector.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

namespace {

using TElements = std::vector<const TListElement*>;

// Takes the pointers by value, so that filtering does not touch the container. None of them may be
// null, as each is dereferenced.
void WriteElements(TElements elements, TTaggedOutputStream& stream, void* context, const char* name, int index)
{
    // Filtering comes before counting, so the stored count and indexes have no gaps: five elements
    // with one not persistent are stored as count 4, indexes 0 to 3.
    std::erase_if(elements, [context](const TListElement* element) { return !element->obj_isPersistent(context); });

    const auto chunk = stream.Chunk(name, index);
    const int count = int(elements.size());
    stream.WriteInt32(count, "Siz");
    for (int i = 0; i < count; ++i) {
        int typeId = -1;
        char typeName[TListElement::kTypeNameSize] = {};
        // A raw stream could not tell its reader whether an identity follows.
        if (stream.Encoding() != ETaggedEncoding::Raw && elements[i]->obj_getTypeId(typeId, typeName)) {
            // A name takes precedence; the id is written only when the name was left empty.
            if (typeName[0] != '\0')
                stream.WriteString(typeName, "IDS", i);
            else
                stream.WriteInt32(typeId, "ID", i);
        }
        elements[i]->obj_writeState(stream, context, "E", i);
    }
}

template <class TContainer>
bool ReadElements(TContainer& container, TTaggedInputStream& stream, void* context, const char* name, int index)
{
    const auto chunk = stream.Chunk(name, index);
    if (!chunk)
        return false;

    const TElementFactory factory = container.Factory();
    const bool tagged = stream.Encoding() != ETaggedEncoding::Raw;
    // The count is read even without a factory, but then no element is.
    for (int i = 0, count = stream.ReadCount("Siz"); factory && i < count; ++i) {
        // The defaults cover elements stored without an identity: the factory then gets an empty
        // name and -1.
        const TAString typeName = tagged ? stream.ReadString("", "IDS", i) : TAString();
        const int typeId = tagged ? stream.ReadInt32(-1, "ID", i) : -1;
        // Held by a smart pointer until it is appended, so an element that fails to restore is
        // destroyed.
        std::unique_ptr<TListElement> element(factory(context, typeId, typeName.c_str()));
        // The first failure ends the reading. Elements appended before it stay in the container,
        // and the result is still true, since it only tells that the chunk was there.
        if (!element || !element->obj_restoreState(stream, context, "E", i))
            break;
        container.Append(element.release());
    }
    return true;
}

} // namespace

void TDoubleList::WriteObjects(TTaggedOutputStream& stream, void* context, const char* name, int index) const
{
    TElements elements;
    for (const TListElement* element = First(); element; element = element->NextElement())
        elements.push_back(element);
    WriteElements(std::move(elements), stream, context, name, index);
}

bool TDoubleList::ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index)
{
    return ReadElements(*this, stream, context, name, index);
}

void TVectorBase::WriteObjects(TTaggedOutputStream& stream, void* context, const char* name, int index) const
{
    // Copies the pointers only; the elements themselves are not cloned.
    WriteElements(TElements(Elements(), Elements() + Count()), stream, context, name, index);
}

bool TVectorBase::ReadObjects(TTaggedInputStream& stream, void* context, const char* name, int index)
{
    return ReadElements(*this, stream, context, name, index);
}

/*
 * Checks that a list writes its persistent elements to a tagged stream and that a vector reads
 * them back by creating each from its stored type. WriteObjects asks every element for
 * persistence, type and state; ReadObjects calls the creator with id and name, restores the state
 * and appends. The creator notes what it was given, so the result shows which form of type was
 * stored.
 */
#include "base/containers/flex_list.h"
#include "base/containers/flex_vector.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

/// Negative numbers are not stored; odd ones are known by name, even ones by id.
struct TStoredNumber : TListElement {
    explicit TStoredNumber(int initial, QString made = {}) : value(initial), madeFrom(made) {}

    bool obj_isPersistent(void*) const override { return value >= 0; }

    bool obj_getTypeId(int& id, char* name) const override
    {
        id = 40;
        qstrcpy(name, value % 2 ? "odd" : "");
        return true;
    }

    void obj_writeState(TTaggedOutputStream& stream, void*, const char* tag, int index) const override
    {
        stream.Field(value, tag, index);
    }

    bool obj_restoreState(TTaggedInputStream& stream, void*, const char* tag, int index) override
    {
        stream.Field(value, tag, index);
        return value >= 0;
    }

    static TListElement* Create(void*, int id, const char* name)
    {
        // Starts at -1, so a value of 0 or more must come from the stream.
        return new TStoredNumber(-1, QString::number(id) + name);
    }

    int value;
    QString madeFrom;
};

} // namespace

TEST(ObjectPersistence, StoresPersistentElementsAndAppendsThemUntilOneFails)
{
    TFlexList<TStoredNumber> list;
    for (const int value : {1, -1, 2})
        list.Append(new TStoredNumber(value));
    TTaggedOutputStream out(ETaggedEncoding::Xml, "Test");
    list.WriteObjects(out, nullptr, "L", 2);
    QByteArray text = out.ToByteArray();
    EXPECT_TRUE(
        text.simplified().contains("<L-2> <Siz>2</Siz> <IDS>odd</IDS> <E>1</E> <ID-1>40</ID-1> <E-1>2</E-1> </L-2>"));

    TFlexVector<TStoredNumber> vector(EOwnership::Owning, &TStoredNumber::Create);
    vector.Append(new TStoredNumber(9));
    // Five elements are announced but two are stored, so restoring the third fails.
    TTaggedInputStream in(ETaggedEncoding::Xml, text.replace("<Siz>2", "<Siz>5"));
    // The list was stored under index 2; without it nothing is found and the vector stays as it
    // was.
    EXPECT_FALSE(vector.ReadObjects(in, nullptr, "L"));
    EXPECT_TRUE(vector.ReadObjects(in, nullptr, "L", 2));
    QString found;
    for (const TStoredNumber& number : vector)
        found += QString("%1(%2) ").arg(number.value).arg(number.madeFrom);
    // The 9 stays in front. A type known by name arrives with id -1, one known by id with an empty
    // name.
    EXPECT_EQ(found, "9() 1(-1odd) 2(40) ");
}

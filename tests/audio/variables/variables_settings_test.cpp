/*
 * Checks that text variables and snippets survive being stored and read again, and pins the order
 * of variables and the outcome of each text condition. The stream tests write a record, or a chunk
 * tree built by hand, to a binary tagged stream and hand the bytes to the reader. Hand-built trees
 * let the reader meet layouts such as a count larger than its items. Their chunk and item names
 * must match what the reader looks for, letter for letter, since "var" and "Var" are different
 * chunks.
 */
#include "audio/variables/auto_variable_descriptors.h"
#include "audio/variables/text_condition.h"
#include "audio/variables/text_variable_config.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <gtest/gtest.h>

namespace {

// Builds a user variable. Fields not set here, such as category and scope, keep the defaults of
// TTextVariable.
TTextVariable Variable(const QString& code, const QString& name, const QString& value)
{
    TTextVariable variable;
    variable.code = code;
    variable.name = name;
    variable.value = value;
    variable.kind = TTextVariable::kUser;
    return variable;
}

// Reads into a fresh record, so whatever the result holds came from the bytes or from the default
// constructor.
TVariablesAndSnippets ReadBack(const QByteArray& bytes)
{
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    TVariablesAndSnippets record;
    ReadVariablesAndSnippets(in, record);
    return record;
}

TEST(VariablesAndSnippets, HoldsOneAutomaticVariablePerDescriptor)
{
    EXPECT_EQ(GetAutoVariableDescriptors().size(), 121u);
    // A default record already holds the automatic variables, without reading or filling anything.
    const TVariablesAndSnippets record;
    ASSERT_EQ(record.autoVariables.size(), 121);
    EXPECT_EQ(record.autoVariables.first().code, "@NumCdTracks@");
    EXPECT_EQ(record.autoVariables.last().code, "@VelocityRange@");
    EXPECT_EQ(record.autoVariables.last().kind, TTextVariable::kAutomatic);
    EXPECT_TRUE(record.userVariables.isEmpty());
}

TEST(VariablesAndSnippets, StoresAndReadsTheSettingsFile)
{
    TVariablesAndSnippets record;
    // The value "ü" lies outside ASCII, so it also checks that text encoding survives the round
    // trip.
    record.userVariables = {Variable("%Artist%", "Artist", "Band"), Variable("%X%", "X", "ü")};
    // Category and scope get values other than their defaults so that their loss shows: after
    // reading they are back to an empty text and 0, because the settings do not carry them.
    record.userVariables[0].category = "lost";
    record.userVariables[0].scope = 3;
    record.snippets = QStringList{"one", "two"};
    TTaggedOutputStream out(ETaggedEncoding::Binary, "TextVariableSet");
    WriteVariablesAndSnippets(out, record);
    const TVariablesAndSnippets read = ReadBack(out.ToByteArray());
    ASSERT_EQ(read.userVariables.size(), 2);
    EXPECT_EQ(read.userVariables[1].value, "ü");
    EXPECT_EQ(read.userVariables[0].category, "");
    EXPECT_EQ(read.userVariables[0].scope, 0);
    EXPECT_EQ(read.userVariables[0].kind, TTextVariable::kUser);
    EXPECT_EQ(read.snippets, QStringList({"one", "two"}));

    // Without user variables the writer leaves out the "Var" chunk altogether, and the reader must
    // take its absence as an empty list. The probe enters "sta" first because "Var" lies inside
    // it.
    TVariablesAndSnippets snippetsOnly;
    snippetsOnly.snippets = QStringList{"s"};
    TTaggedOutputStream small(ETaggedEncoding::Binary, "TextVariableSet");
    WriteVariablesAndSnippets(small, snippetsOnly);
    TTaggedInputStream probe(ETaggedEncoding::Binary, small.ToByteArray());
    ASSERT_TRUE(probe.EnterChunk("sta"));
    EXPECT_FALSE(probe.HasTag("Var"));
    EXPECT_TRUE(ReadBack(small.ToByteArray()).userVariables.isEmpty());
}

TEST(VariablesAndSnippets, ReadsOlderLayouts)
{
    // "Siz" and "E" items, and an item missing from a count of "cnt".
    TTaggedOutputStream generic(ETaggedEncoding::Binary, "TextVariableSet");
    {
        // The returned objects keep their chunks open until the block ends, where the inner one
        // closes first. The bytes may be taken only after that.
        const auto state = generic.Chunk("sta");
        const auto list = generic.Chunk("Var");
        generic.WriteInt32(3, "Siz");
        // Only the inner %1 is a place marker, so the codes become %0%, %1% and %2%.
        for (int i = 0; i < 3; ++i)
            Variable(QString("%%1%").arg(i), "n", "v").Write(generic, "E", i);
    }
    EXPECT_EQ(ReadBack(generic.ToByteArray()).userVariables.size(), 3);

    TTaggedOutputStream gap(ETaggedEncoding::Binary, "TextVariableSet");
    {
        const auto state = gap.Chunk("sta");
        const auto list = gap.Chunk("Var");
        // The count promises two items but only item 0 follows. The reader must skip the gap and
        // not add an empty variable for index 1.
        gap.WriteInt32(2, "cnt");
        Variable("%A%", "A", "a").Write(gap, "itm", 0);
    }
    EXPECT_EQ(ReadBack(gap.ToByteArray()).userVariables.size(), 1);

    TTaggedOutputStream oldest(ETaggedEncoding::Binary, "TextVariableSet");
    {
        const auto state = oldest.Chunk("sta");
        {
            // When both "var" and "Var" are present, "var" wins and the other is not merged in:
            // one variable remains, %Old%, where merging would give two.
            const auto vector = oldest.Chunk("var");
            oldest.WriteInt32(1, "Siz");
            Variable("%Old%", "Old", "o").Write(oldest, "E", 0);
        }
        const auto list = oldest.Chunk("Var");
        oldest.WriteInt32(1, "cnt");
        Variable("%New%", "New", "n").Write(oldest, "itm", 0);
    }
    const TVariablesAndSnippets read = ReadBack(oldest.ToByteArray());
    ASSERT_EQ(read.userVariables.size(), 1);
    EXPECT_EQ(read.userVariables[0].code, "%Old%");
}

TEST(TextVariable, ComparesByNameIgnoringCaseThenByCode)
{
    EXPECT_EQ(Variable("%a%", "Name", "").Compare(Variable("%a%", "name", "")), 0);
    EXPECT_LT(Variable("%a%", "Name", "").Compare(Variable("%b%", "name", "")), 0);
    // Names and codes point in opposite directions here, so the name must decide first. Ignoring
    // case matters too, as a plain character comparison would put "Beta" before "alpha".
    EXPECT_LT(Variable("%z%", "alpha", "").Compare(Variable("%a%", "Beta", "")), 0);
    TTextVariable automatic = Variable("%a%", "a", "");
    automatic.kind = TTextVariable::kAutomatic;
    // Name and code would both put this variable first, so a positive result shows that the kind
    // outranks them: automatic variables come after user variables.
    EXPECT_GT(automatic.Compare(Variable("%z%", "z", "")), 0);
    // None of these icon kinds has a picture, and asking for one must give a null icon.
    for (int kind : {0, 15, 16, 24, 99}) {
        TTextVariable v;
        v.iconKind = kind;
        EXPECT_TRUE(v.GetIcon().isNull()) << kind;
    }
}

TEST(TextVariableConfig, StoresItsVariables)
{
    TTextVariableConfig config;
    config.variables.emplace_back(new TTextVariable(Variable("%A%", "A", "1")));
    TTaggedOutputStream out(ETaggedEncoding::Binary, "TextVariableConfig");
    config.ap_writeContents(out, 0, "cfg");
    TTextVariableConfig read;
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    ASSERT_TRUE(read.ap_readContents(in, 0, "cfg"));
    // The two configs hold separate variable objects, so equality has to come from their contents
    // and not from their addresses. Changing one value to "2" is then enough to make them differ.
    EXPECT_EQ(read.ap_compare(config), TAbstractPreset::kSame);
    read.variables[0]->value = "2";
    EXPECT_EQ(read.ap_compare(config), TAbstractPreset::kDifferent);
    EXPECT_TRUE(read.ap_resetToDefault());
    EXPECT_TRUE(read.variables.empty());
}

TEST(TextCondition, MatchesEachCondition)
{
    // The rows show the rules by number: 1 and 2 test whether the text contains the pattern or
    // not, 3 and 4 whether a regular expression matches or not, 5 whether the text is empty, and 6
    // and 7 whether a wildcard matches or not. An empty pattern is contained in any text. The
    // broken expression "(" counts as no match, so condition 4 holds. Conditions 0, 9 and -1
    // accept their texts whatever the pattern.
    const struct {
        int condition;
        const char16_t* text;
        const char16_t* pattern;
        bool result;
    } rows[] = {
        {0, u"x", u"y", true},
        {1, u"Intro", u"", true},
        {2, u"Intro", u"", false},
        {1, u"Intro", u"TRO", true},
        {1, u"", u"a", false},
        {2, u"Intro", u"out", true},
        {3, u"Take 12", u"[0-9]+", true},
        {3, u"Take", u"[0-9]+", false},
        {4, u"Take", u"(", true},
        {4, u"Take 1", u"[0-9]", false},
        {5, u"", u"x", true},
        {5, u"a", u"", false},
        {6, u"", u"*", true},
        {6, u"Verse 2", u"v*2", true},
        {7, u"Verse", u"x?z", true},
        {9, u"", u"z", true},
        {-1, u"a", u"b", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MatchTextCondition(row.condition, TWString(row.text), TWString(row.pattern), false), row.result)
            << row.condition << " " << QString::fromUtf16(row.text).toStdString();
    // The last argument makes case count: "TRO" was found in "Intro" above with false, but is not
    // found here.
    EXPECT_FALSE(MatchTextCondition(1, TWString(u"Intro"), TWString(u"TRO"), true));
}

} // namespace

/*
 * Checks how output file names are built from a list of naming elements, stored, validated and
 * shown in a preset chooser. Element and Scheme put a configuration together, and Name passes it
 * with a source name, index and count to BuildOutputName, so a check comes down to one expected
 * string. The variable test adds a contextual set from which codes take their values. Storage is
 * tested by writing to a byte array and reading it into a second configuration. Some
 * configurations are changed step by step within a test, so the order of those checks matters.
 */
#include "audio/variables/contextual_variable_set.h"
#include "audio/variables/naming_scheme.h"
#include "audio/variables/variables_and_snippets.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The type is stored as a plain int, which lets a test pass a value outside the enum, such as 42
// below.
TNamingElement Element(ENamingElementType type, const QString& text = {})
{
    return {int(type), text, 0};
}

TNamingSchemeConfig Scheme(std::initializer_list<TNamingElement> elements)
{
    TNamingSchemeConfig scheme;
    // A new configuration already holds an element for the source name, so the list is emptied
    // before the wanted elements go in.
    scheme.elements.clear();
    // Elements of an initializer list are const and cannot be moved from, so each is copied into
    // its own heap object, which the scheme then owns.
    for (const TNamingElement& element : elements)
        scheme.elements.push_back(std::make_unique<TNamingElement>(element));
    return scheme;
}

QString Name(const TNamingSchemeConfig& scheme, const QString& source, int index = 0, int count = 1,
             TContextualVariableSet* variables = nullptr)
{
    // The scheme goes in by address. A temporary from Scheme() is still alive here, since it lasts
    // until the end of the caller's full expression.
    return BuildOutputName({source, index, count, &scheme, variables});
}

TEST(NamingScheme, BuildsNamesFromElements)
{
    TNamingSchemeConfig defaults;
    EXPECT_EQ(Name(defaults, "Take 1"), "Take 1");
    defaults.replaceSpaces = true;
    EXPECT_EQ(Name(defaults, "Take 1"), "Take-1");
    // With a blank as separator, spaces in the name still turn into a hyphen, not into the
    // separator.
    defaults.separator = " ";
    EXPECT_EQ(Name(defaults, "Take 1"), "Take-1");

    TNamingSchemeConfig counted = Scheme({Element(ENamingElementType::Name), Element(ENamingElementType::Counter)});
    // A single file gets no number by default, and the separator before the number is left out as
    // well.
    EXPECT_EQ(Name(counted, "mix"), "mix");
    // The index counts from zero and the number from counterStart, here 1, so index 8 gives 9.
    // Digits 0 takes the width from the count: 8 files give one place, 9 files already give two.
    // Digits -1 means no padding, so index 99 gives 100, while 3 pads 1 to 001.
    const struct {
        int digits;
        int count;
        int index;
        const char* name;
    } rows[] = {{0, 9, 0, "mix-01"},  {0, 9, 8, "mix-09"}, {0, 8, 0, "mix-1"},      {0, 8, 7, "mix-8"},
                {3, 9, 0, "mix-001"}, {-1, 9, 0, "mix-1"}, {-1, 200, 99, "mix-100"}};
    for (const auto& row : rows) {
        counted.digits = row.digits;
        EXPECT_EQ(Name(counted, "mix", row.index, row.count), row.name) << row.digits << " " << row.count;
    }
    counted.digits = 0;
    counted.ignoreCounterForSingleFile = false;
    EXPECT_EQ(Name(counted, "mix"), "mix-1");
    counted.counterStart = -3;
    counted.digits = 2;
    // The first hyphen is the separator and the second the minus sign, which does not count
    // towards the two digits.
    EXPECT_EQ(Name(counted, "mix", 0, 5), "mix--03");

    // No separator goes in front of the folder slash, but one follows it.
    EXPECT_EQ(Name(Scheme({Element(ENamingElementType::FreeText, "A"), Element(ENamingElementType::FolderSeparator),
                           Element(ENamingElementType::Name)}),
                   "b"),
              "A/-b");
    // The assignment inside the call drops the space and separator settings made above. Slash and
    // colon in a source name become underscores, so the name cannot add a folder level.
    EXPECT_EQ(Name(defaults = TNamingSchemeConfig(), "a/b:c"), "a_b_c");
    // The literal holds two backslashes. In free text they act as folder separators, and the pair
    // collapses into one forward slash.
    EXPECT_EQ(Name(Scheme({Element(ENamingElementType::FreeText, "x\\\\y")}), ""), "x/y");
    EXPECT_EQ(Name(Scheme({Element(ENamingElementType::FreeText, "  x  ")}), ""), "x");
    TNamingSchemeConfig lower = Scheme({Element(ENamingElementType::FreeText, "ABC")});
    lower.toLowerCase = true;
    EXPECT_EQ(Name(lower, ""), "abc");
    // An element of unknown kind adds nothing, not even its text.
    EXPECT_EQ(Name(Scheme({Element(ENamingElementType(42), "x"), Element(ENamingElementType::Name)}), ""), "");
}

TEST(NamingScheme, ExpandsVariableElements)
{
    TVariablesAndSnippets record;
    TTextVariable user;
    user.code = "%Label%";
    user.value = "My/Label";
    record.userVariables = {user};
    TContextualVariableSet set(TContextualVariableSet::kFileNames, record, TFileName(u"/in/Song.wav"), {},
                               TFileName(u"/out/foo.wav"), 1, kDefaultSamplePattern);
    const TNamingSchemeConfig scheme =
        Scheme({Element(ENamingElementType::UserVariable, "%Label%"), Element(ENamingElementType::Name),
                Element(ENamingElementType::AutoVariable, "@SrceName@"),
                Element(ENamingElementType::AutoVariable, "@CdTrackTitle@")});
    // The slash in the user value becomes an underscore, as in a source name. The CD track title
    // is empty here, so it adds neither text nor a trailing separator.
    EXPECT_EQ(Name(scheme, "Take", 0, 1, &set), "My_Label-Take-Song");
}

TEST(NamingScheme, StoresAndReadsBack)
{
    TNamingSchemeConfig scheme =
        Scheme({Element(ENamingElementType::Name), Element(ENamingElementType::FreeText, "é")});
    scheme.elements[1]->extra = 7;
    scheme.counterStart = 5;
    scheme.separator = "_";
    scheme.digits = -1;
    scheme.ignoreCounterForSingleFile = false;
    scheme.toLowerCase = true;
    scheme.replaceSpaces = true;
    TTaggedOutputStream out(ETaggedEncoding::Binary, "NamingScheme");
    scheme.ap_writeContents(out, 0, "set");
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    TNamingSchemeConfig read;
    ASSERT_TRUE(read.ap_readContents(in, 0, "set"));
    EXPECT_FALSE(read.Differs(scheme));
    EXPECT_EQ(read.elements[1]->text, "é");
    EXPECT_EQ(read.elements[1]->extra, 7);

    TNamingSchemeConfig untouched;
    TTaggedInputStream none(ETaggedEncoding::Binary, out.ToByteArray());
    // A missing chunk makes the read return false and leaves the configuration at its defaults.
    EXPECT_FALSE(untouched.ap_readContents(none, 0, "other"));
    EXPECT_FALSE(untouched.Differs(TNamingSchemeConfig()));

    // A count of two with only the second element present gives one element.
    TTaggedOutputStream damaged(ETaggedEncoding::Binary, "NamingScheme");
    {
        // These chunk objects are destroyed in reverse order at the end of the block, before
        // ToByteArray takes the bytes.
        const auto chunk = damaged.Chunk("set");
        const auto list = damaged.Chunk("tok");
        damaged.WriteInt32(2, "cnt");
        const auto item = damaged.Chunk("itm", 1);
        damaged.WriteInt32(4, "typ");
        damaged.WriteQString("kept", "txt");
    }
    TTaggedInputStream damagedIn(ETaggedEncoding::Binary, damaged.ToByteArray());
    // The target still holds the two elements of the first round trip, so a size of one also shows
    // that reading replaces the list instead of adding to it.
    ASSERT_TRUE(read.ap_readContents(damagedIn, 0, "set"));
    ASSERT_EQ(read.elements.size(), 1u);
    EXPECT_EQ(read.elements[0]->text, "kept");
    EXPECT_EQ(read.elements[0]->extra, 0);
}

TEST(NamingScheme, ChecksOutputNamesQuietly)
{
    const TOutputNameMessageContext silent{TOutputNameMessageContext::kSilent};
    // Folders in the name are accepted. An empty name and one ending in a dot or a blank are
    // refused, which the silent context reports through the return value.
    EXPECT_TRUE(CheckOutputFileName(silent, "a", "folder/a"));
    EXPECT_FALSE(CheckOutputFileName(silent, "a", "a."));
    EXPECT_FALSE(CheckOutputFileName(silent, "a", ""));
    EXPECT_FALSE(CheckOutputFileName(silent, "a", "a "));
}

TEST(NamingScheme, NamesTheCustomPresetEntry)
{
    QComboBox combo;
    combo.addItem("Plain", 0);
    combo.addItem("Custom...", 1);
    TNamingSchemeConfig scheme;
    // While the flag is true the entry shows the scheme's title, and with false it goes back to
    // "Custom...". The default scheme has the title "Unchanged Name".
    SetCustomPresetItemText(&combo, 1, true, scheme);
    EXPECT_EQ(combo.itemText(1), "Custom (Unchanged Name)");
    scheme.SetTitle("Mine");
    SetCustomPresetItemText(&combo, 1, true, scheme);
    EXPECT_EQ(combo.itemText(1), "Custom (Mine)");
    SetCustomPresetItemText(&combo, 1, false, scheme);
    EXPECT_EQ(combo.itemText(1), "Custom...");
    // No entry has 5 as its row or data, so the call must leave the list alone.
    SetCustomPresetItemText(&combo, 5, true, scheme);
    EXPECT_EQ(combo.itemText(0), "Plain");
}

} // namespace

/*
 * Pins down the rules for path strings: joining, splitting, editing, comparing, relating,
 * displaying and validating them, then natural sorting, wildcards and dialog filters. Most cases
 * are pure text, so the paths need not exist; a few depend on the current or temporary folder.
 * Tables hold the cases that share one call, and in-place edits run on a copy through a small
 * macro. Case matters for identity but not for extensions, wildcards or the first step of sorting.
 */
#include "base/file_names/file_name.h"

#include "base/file_names/file_name_helpers.h"
#include "base/file_names/file_type_filter.h"
#include "base/strings/list_string.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Takes the name by value, so the edit changes a copy and the result comes back as plain text.
template <class TEdit>
QString Edited(TFileName name, TEdit edit)
{
    edit(name);
    return name;
}

// The call is pasted behind "name." in a lambda without captures, so its arguments can't use local
// variables, but calls can be chained.
#define EXPECT_EDIT(before, call, after) EXPECT_EQ(Edited(before, [](TFileName& name) { name.call; }), after)

} // namespace

TEST(FileName, JoinsAndConverts)
{
    EXPECT_EQ(TFileName("/a/", "/b"), "/a/b");
    // An empty folder makes the result relative: the leading separator of the second part goes
    // too.
    EXPECT_EQ(TFileName("", QString("/b")), "b");
    EXPECT_EQ(TFileName("/a", ""), "/a");
    EXPECT_EQ(TFileName(TFileName("/a b#é").ToUrl()), "/a b#é");
    EXPECT_EQ(TFileName().ToQuotedQString(), "\" \"");
    EXPECT_TRUE(QFileInfo(TFileName(ELocation::ApplicationFolder, "bin")).isDir());
    EXPECT_EQ(TFileName(ELocation::ProvidedFolder), QDir::tempPath());
    EXPECT_EQ(TFileName("abc").GetHash(), "900150983cd24fb0d6963f7d28e17f72");
    // The argument is hashed as if appended to the path.
    EXPECT_EQ(TFileName("a").GetHash("bc"), TFileName("abc").GetHash());
}

TEST(FileName, FindsParentsAndVolumes)
{
    // A trailing separator is ignored when looking for the parent, and a network server is its own
    // parent. The scheme must be in lower case: "SMB:/srv" is treated as an ordinary relative path
    // without a volume.
    const struct {
        const char *path, *parent, *volume;
    } cases[] = {{"/a/b/c.wav", "/a/b", "a"},
                 {"/a/b/", "/a", "a"},
                 {"/a", "/", "a"},
                 {"/", "", ""},
                 {"a/", "", ""},
                 {"a/b", "a", ""},
                 {"smb:/srv/share", "smb:/srv", "smb:/srv"},
                 {"afp:/srv", "afp:/srv", "afp:/srv"},
                 {"SMB:/srv", "SMB:", ""}};
    for (const auto& row : cases) {
        EXPECT_EQ(TFileName(row.path).GetParent(), row.parent) << row.path;
        EXPECT_EQ(TFileName(row.path).GetVolume(), row.volume) << row.path;
    }
    EXPECT_FALSE(TFileName::IsAbsolute("smb:/"));
    EXPECT_TRUE(TFileName("smb:/srv/").IsNetworkVolumeRoot());
    EXPECT_FALSE(TFileName("/a").IsNetworkVolumeRoot());

    TWString prefix;
    TFlexList<LString<char16_t>> components;
    // Server and share both belong to the prefix. Doubled and trailing separators yield no empty
    // components, so only "a" is left.
    TFileName("smb:/srv/share//a/").SplitPath(&prefix, components);
    EXPECT_EQ(prefix, "smb:/srv/share/");
    ASSERT_EQ(components.Count(), 1);
    EXPECT_EQ(*components.First(), "a");
}

TEST(FileName, KnowsNamesAndExtensions)
{
    TWString extension;
    // A name that starts with its only dot is all extension, with an empty base name.
    EXPECT_EQ(TFileName("/a/.hidden").GetFileName(false, &extension), "");
    EXPECT_EQ(extension, "hidden");
    EXPECT_EQ(TFileName("/a/b.wav").GetBaseName(""), "b.wav");
    EXPECT_TRUE(TFileName("/a/x.WAV").HasExtension("wav"));
    EXPECT_TRUE(TFileName("/a/x.WAV").HasExtension("aif | wav"));
    // Without a dot there is no extension, even if the whole name matches.
    EXPECT_FALSE(TFileName("wav").HasExtension("wav"));
    // A final dot counts as an empty extension, while a dot in a folder's name, as in the next
    // case, doesn't count at all.
    EXPECT_TRUE(TFileName("/a/name.").HasExtension(""));
    EXPECT_FALSE(TFileName("/a.b/name").HasExtension(nullptr));
}

TEST(FileName, EditsInPlace)
{
    EXPECT_EDIT("/x.wav", SetFileName("y", true), "/y.wav");
    EXPECT_EDIT("/home/me", SetVolume("/mnt/data/"), "/mnt/data/me");
    EXPECT_EDIT("/a/*.wav", StripWildcardName(), "/a");
    // The tilde appends .bak to the full name, whereas an ordinary extension replaces the present
    // one.
    EXPECT_EDIT("/a/x.wav", SetBackupExtension("~"), "/a/x.wav.bak");
    EXPECT_EDIT("/a/x.wav", SetBackupExtension("old"), "/a/x.old");
    // With true, a suffix already there in either case is not added again.
    EXPECT_EDIT("/a/mix.wav", AddSuffix("_L", true).AddSuffix("_l", true), "/a/mix_L.wav");
    // A run of three separators loses just one, and the leading pair stays.
    EXPECT_EDIT("//a//b///c", CollapseSeparators(true), "//a/b//c");
    EXPECT_EDIT("/a/./b/../c/", Normalize(), "/a/c");
    EXPECT_EDIT("/a/../b", Normalize(), "/b");
    // Climbing stops at the root, and for network paths, as in the case below, at the share.
    EXPECT_EDIT("/a/../..", Normalize(), "/");
    EXPECT_EDIT("../a/../b", Normalize(), "b");
    EXPECT_EDIT("smb:/srv/share/../a", Normalize(), "smb:/srv/share/a");
    // A leading "./" ties the path to the current folder, whereas a leading "../" with nothing to
    // climb from is dropped, as above.
    EXPECT_EDIT("./../x", Normalize(), QDir::cleanPath(QDir::currentPath() + "/../x"));
    // Surrounding quotes are removed before the path is resolved.
    EXPECT_EDIT("\"../x\"", MakeAbsolute(EPathBase::GivenFolder, "/a/b/"), "/a/x");
    EXPECT_EDIT("", MakeAbsolute(EPathBase::CurrentFolder), QDir::currentPath());
    EXPECT_EDIT("/home/me/a", ConvertPath(EPathForm::VolumeToken), "{home}/me/a");
    EXPECT_EDIT("smb:/srv/s/a", ConvertPath(EPathForm::VolumeToken), "{smb:}{srv}/s/a");
    // The reference is a file, so its folder /home is what "$" replaces.
    EXPECT_EDIT("/home/me/a", ConvertPath(EPathForm::RelativeToFile, "/home/b", "$"), "$/me/a");
    EXPECT_EDIT("/home/me", ConvertPath(EPathForm::RelativeToFolder, "/home/me"), "");
}

TEST(FileName, NamesThatDifferInCaseAreDifferentButSortTogether)
{
    const TFileName lower("/m/a.wav");
    TFileName keyed(lower);
    keyed.key = 1;
    // Letters are compared without case first and case only breaks ties. By character codes alone,
    // B would come before a.
    EXPECT_TRUE(TFileName("/m/A.wav") < lower && lower < TFileName("/m/B.wav"));
    // The set ignores the key, so keyed falls together with lower; obj_isEqual takes it into
    // account unless told to compare text only.
    EXPECT_EQ((QSet<TFileName>{lower, "/m/A.wav", keyed}).size(), 2);
    EXPECT_FALSE(lower.obj_isEqual(TFileName("/m/A.wav")));
    EXPECT_TRUE(!lower.obj_isEqual(keyed) && lower.obj_isEqual(keyed, TFileName::kCompareText));
    EXPECT_LT(lower.obj_compare(keyed), 0);
    // This equals 65 * 31 + 66, the codes of the capitals A and B.
    EXPECT_EQ(TFileName("ab").obj_getHashedValue(), 2081);

    EXPECT_TRUE(lower.IsInside("/m/") && lower.IsInside("/"));
    // Containment ends at a separator: "/m/a" is a prefix of the text "/m/a.wav" but no folder of
    // it.
    EXPECT_FALSE(lower.IsInside("/M") || lower.IsInside("/m/a"));
    EXPECT_EQ(TFileName("/m/x/y/a").GetCommonFolder("/m/x/Y/a"), "/m/x");
}

TEST(FileName, RelativePathsResolveBack)
{
    // A target that is the parent of the base is still named, giving "../../me" rather than "..".
    // Folders differing in case count as different, so Audio is left through "..".
    const struct {
        const char *base, *target, *relative;
        EPathRelation relation;
    } cases[] = {{"/home/me/", "/home/me/Audio/a.wav", "Audio/a.wav", EPathRelation::Inside},
                 {"/home/me/Audio", "/home/me/b.wav", "../b.wav", EPathRelation::SameVolume},
                 {"/home/me/Audio", "/home/me", "../../me", EPathRelation::SameVolume},
                 {"/home/me/Audio", "/home/me/audio/a", "../audio/a", EPathRelation::SameVolume},
                 {"/", "/tmp/a.wav", "tmp/a.wav", EPathRelation::Inside},
                 {"smb:/srv/s/x", "smb:/srv/s/y/a", "../y/a", EPathRelation::SameVolume}};
    EPathRelation relation{};
    for (const auto& row : cases) {
        EXPECT_EQ(TFileName(row.base).GetRelativePath(row.target, 0, &relation), row.relative);
        EXPECT_EQ(relation, row.relation) << row.target;
        // Resolving the relative path against the same base must give back the exact target.
        EXPECT_EQ(TFileName(row.base).Resolve(row.relative), row.target);
    }

    const TFileName base("/home/me");
    const TFileName elsewhere("/mnt/a");
    EXPECT_EQ(base.GetRelativePath(elsewhere, TFileName::kTargetIfUnrelated, &relation), elsewhere);
    EXPECT_EQ(relation, EPathRelation::OtherVolume);
    EXPECT_EQ(base.GetRelativePath("/home/me/a", TFileName::kLeadingDot), "./a");
    // With an empty base only the file name is left.
    EXPECT_EQ(TFileName().GetRelativePath(elsewhere), "a");
    EXPECT_EQ(MakePathPairText(&elsewhere, &base, &base), "/mnt/a|/home/me||.");
}

TEST(FileName, MakesTextsForTheUser)
{
    // Names after a bar are trimmed and take the first name's folder unless they bring their own,
    // so b.wav lies in /f/g and c.wav in /h.
    const TFileName multi("/f/g/a.wav| b.wav|/h/c.wav");
    EXPECT_EQ(multi.FormatForDisplay(nullptr, false, true, true), "a | b | c\t* (/f/g)");
    EXPECT_EQ(multi.GetDisplayName(), "a.wav | b.wav | c.wav");
    EXPECT_EQ(FileNamesToQStringList(TFileName::ExpandMultiName(multi)),
              (QStringList{"/f/g/a.wav", "/f/g/b.wav", "/h/c.wav"}));
    EXPECT_EQ(TFileName("/home/someone/a").FormatForDisplay(nullptr, true, false, false, 7), "a (/ho...one)");
    EXPECT_EQ(TFileName("a.wav").FormatForDisplay(), "a.wav");

    const TFileName deep("/a/b/c?d/e.wav");
    // Levels count upwards from the innermost folder at 0. Level 2 would be "a", which is the
    // volume, so the result is empty.
    EXPECT_EQ(deep.GetFolderName(false, 1), "b");
    EXPECT_EQ(deep.GetFolderName(false, 2), "");
    // Asking for more levels than there are gives all below the volume. Characters not allowed in
    // a name, such as '?', become underscores.
    EXPECT_EQ(deep.GetFolderPath(true, 9, '-'), "b-c_d-e.wav");
    EXPECT_EQ(deep.AddNamePrefix("x/y"), "/a/b/c?d/x_ye.wav");
}

TEST(FileName, ValidityFollowsTheCompatibilitySwitch)
{
    // The switch is static and would otherwise carry over into other tests.
    const auto restore = qScopeGuard([] { TFileName::SetWindowsCompatibleNames(true); });
    // The strict rules also reject reserved device names even with an extension, wildcards and
    // control characters. COM10 is not reserved. Empty or ".." components and stray colons fail
    // under both settings.
    const struct {
        const char* path;
        bool portable, relaxed;
    } cases[] = {{"/a/b/", true, true}, {"/a//b", false, false},    {"/", false, false},     {"a/Con.txt", false, true},
                 {"COM10", true, true}, {"a*b", false, true},       {"a\tb", false, true},   {"a/../b", false, false},
                 {"a:b", false, false}, {"smb:/srv", false, false}, {"smb:/s/t", true, true}};
    // True comes last, so the checks after the loop run under the strict rules.
    for (const bool portable : {false, true}) {
        TFileName::SetWindowsCompatibleNames(portable);
        for (const auto& row : cases)
            EXPECT_EQ(TFileName(row.path).IsValid(), portable ? row.portable : row.relaxed) << row.path;
    }
    EXPECT_TRUE(TFileName("/").IsValid(true));
    EXPECT_FALSE(TFileName("/a/ b").IsValid(false, true));

    // The reserved name gets an underscore in front, ".." becomes X, the colon an underscore, and
    // the final dot and blank go, as does the leading separator.
    EXPECT_EQ(TFileName::MakeValidPath("/con/../a:b. /"), "_con/X/a_b");
    EXPECT_EDIT("/a.wav", MakeValid(), "/a.wav");
    QString name = " ?* ";
    // Nothing usable is left of such a name, which is reported as failure.
    EXPECT_FALSE(TFileName::MakeValidName(name, false, true, false));
}

TEST(FileNameHelpers, SortNaturallyAndMatchWildcards)
{
    // Folders are ignored and digits compared as numbers, so 2 comes before 10 although '1' sorts
    // before '2'. Case and extension don't count either.
    EXPECT_LT(CompareFileNamesNatural("/z/take 2.wav", "/a/Take 10.wav"), 0);
    EXPECT_LT(CompareFileNamesNatural("9 b", "10 a"), 0);
    EXPECT_EQ(CompareFileNamesNatural("song.wav", "Song.aif"), 0);
    // A star may stand for nothing, as in the last pattern, but a question mark needs exactly one
    // character.
    for (const char* pattern : {"*.wav", "mix.wa?", "m*x*.*", "**", "*.*", "mix.wav*"})
        EXPECT_TRUE(MatchWildcards("Mix.WAV", pattern)) << pattern;
    for (const char* pattern : {"*.wa", "?mix.wav", "", "mix.wav?"})
        EXPECT_FALSE(MatchWildcards("Mix.WAV", pattern)) << pattern;
    // The star must not settle for the first ".wav", or the rest of the name would remain
    // unmatched.
    EXPECT_TRUE(MatchWildcards("a.wav.wav", "*.wav"));
    EXPECT_EQ(MakeLibraryFileName("libFLAC.dll", true), "lib64/libFLAC.so");
}

TEST(FileTypeFilters, BuildTheDialogText)
{
    // The text alternates between titles and patterns, so "odd", which has no patterns, is
    // dropped. Only a brace group at the start is a key; "{old}" stays in the title.
    TFileTypeFilterList list("{tif}TIFF {old}|*.tif; *.tiff|{png}PNG (*.png)|*.png|odd", "{all}Pictures",
                             "{_any_}All files (*)");
    // An entry with a known key replaces the old one in place; a new key goes in before the entry
    // for all files. Pictures does not pick up the later bitmap pattern.
    list.AddEntry("{png}Portable|*.png");
    list.AddEntry("{bmp}Bitmap|*.bmp");
    QMap<QByteArray, QString> byKey;
    EXPECT_EQ(list.BuildDialogFilters(nullptr, &byKey),
              "TIFF {old} (*.tif *.tiff);;Portable (*.png);;"
              "Pictures (*.tif *.tiff *.png);;Bitmap (*.bmp);;All files (*.*)");
    EXPECT_EQ(byKey["bmp"], list.GetDialogFilter(3));
    // Repeated extensions are kept: the second run comes from the combined Pictures entry.
    EXPECT_EQ(list.GetAllExtensions(true, false), "tif|tiff|png|tif|tiff|png|bmp");
    EXPECT_EQ(list.GetKey(5), "");
}

TEST(FileTypeFilters, FindTheMostSpecificEntry)
{
    const TFileTypeFilterList list("Wave|*.wav;*.bwf|Sun|*.au", "All", "Any (*)", true);
    // Sorted by title, the entries are All, Any, Sun and Wave.
    ASSERT_EQ(list.GetCount(), 4) << "the added entries must not displace those without a key";
    int pattern = 0;
    // All at 0 also holds this extension, but the narrower Wave at 3 wins, with its second
    // pattern. The search below, passed false, takes the first match instead, All at 0.
    EXPECT_EQ(list.FindExtension("BWF", &pattern), 3);
    EXPECT_EQ(pattern, 1);
    EXPECT_EQ(list.FindPattern("*.au", &pattern, false), 0);
    EXPECT_FALSE(list.HasExtension("mp3"));
}

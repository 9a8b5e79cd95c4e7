/*
 * Loads and saves the master section's settings record through tagged streams and checks what
 * stands in for absent data. The record is one global object, so each test resets it before use
 * and nothing carries over from the test before.
 */
#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "processing/master_section/ms_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Wraps the callback's output in the "MasterSection" chunk that the setting looks for, then loads
// it into the global record.
void Load(const std::function<void(TTaggedOutputStream&)>& write)
{
    TTaggedOutputStream out(ETaggedEncoding::Binary, "General");
    {
        const auto chunk = out.Chunk("MasterSection");
        write(out);
    }
    TTaggedInputStream in(ETaggedEncoding::Binary, out.ToByteArray());
    MasterSectionSetting().Load(&in);
}

TEST(MasterSectionSettings, MissingChunksAndKeysFallBack)
{
    MasterSectionSettings() = TMasterSectionSettings();
    Load([](TTaggedOutputStream&) {});
    // With the whole "sta" chunk missing this value is false, whereas below, where the chunk
    // exists without the key, it is true. The two fallbacks differ and must stay apart.
    EXPECT_FALSE(MasterSectionSettings().movePluginsWithMasterSection);
    EXPECT_EQ(MasterSectionSettings().visibleSlots, 3);

    Load([](TTaggedOutputStream& out) {
        const auto sta = out.Chunk("sta");
        out.WriteInt32(9, "VisibleSlots");
        const auto geometry = out.Chunk("Geo");
        // Two entries are stored, and the list is filled up with empty ones to its fixed minimum,
        // so an index into it stays valid.
        out.WriteInt32(2, "Siz");
        out.WriteBytes(QByteArray("first"), "E", 0);
        out.WriteBytes(QByteArray("second"), "E", 1);
    });
    const TMasterSectionSettings& settings = MasterSectionSettings();
    EXPECT_EQ(settings.visibleSlots, 9);
    EXPECT_TRUE(settings.movePluginsWithMasterSection);
    ASSERT_EQ(settings.geometries.size(), TMasterSectionSettings::kGeometryEntries);
    EXPECT_EQ(settings.geometries[0], "first");
    EXPECT_EQ(settings.geometries[1], "second");
    EXPECT_TRUE(settings.geometries[2].isEmpty());
}

TEST(MasterSectionSettings, WrittenRecordReadsBack)
{
    MasterSectionSettings() = TMasterSectionSettings();
    MasterSectionSettings().lockedFaders = true;
    MasterSectionSettings().pluginVisibilityOnLoad = 2;
    // The list starts empty after the reset, so 64 appended entries make the expected size exactly
    // 64.
    for (int i = 0; i < 64; ++i)
        MasterSectionSettings().geometries.append(QByteArray());
    TTaggedOutputStream out(ETaggedEncoding::Binary, "General");
    MasterSectionSetting().Save(false, &out);
    const QByteArray bytes = out.ToByteArray();
    // Resets again between saving and loading, so the values checked below can only come from the
    // bytes.
    MasterSectionSettings() = TMasterSectionSettings();
    TTaggedInputStream in(ETaggedEncoding::Binary, bytes);
    MasterSectionSetting().Load(&in);
    EXPECT_TRUE(MasterSectionSettings().lockedFaders);
    EXPECT_EQ(MasterSectionSettings().pluginVisibilityOnLoad, 2);
    EXPECT_EQ(MasterSectionSettings().geometries.size(), 64);

    TTaggedInputStream check(ETaggedEncoding::Binary, bytes);
    ASSERT_TRUE(check.EnterChunk("MasterSection"));
    ASSERT_TRUE(check.EnterChunk("sta"));
    ASSERT_TRUE(check.EnterChunk("Geo"));
    // The count is written as "cnt", while the test above supplies it as "Siz"; the reader has to
    // accept both.
    EXPECT_EQ(check.ReadInt32(0, "cnt"), 64);
}

} // namespace

/*
 * Checks that the editor's pictures stay null until they are loaded, that edit marks are rebuilt
 * only when their colour changes, and that fade shapes map to the right icon names. Cache keys
 * serve to tell shared pictures from ones that were made anew.
 */
#include "audio/widgets/pixmaps/editor_pixmaps.h"
#include "audio_engine/ae_plugin_key.h"

#include <gtest/gtest.h>

TEST(EditorPixmaps, AreEmptyUntilLoadedAndLoadFromTheSkin)
{
    TEditorPixmaps pixmaps;
    EXPECT_TRUE(pixmaps.waveIcon.isNull());
    EXPECT_TRUE(pixmaps.markerIcons[0].isNull());
    EXPECT_TRUE(pixmaps.cursors[0].pixmap().isNull());

    pixmaps.Load();
    EXPECT_FALSE(pixmaps.waveIcon.isNull());
    EXPECT_EQ(pixmaps.playPixmap.size(), QSize(10, 10)) << "cropped by 3 on every side";
    for (int kind = 0; kind < TEditorPixmaps::kMarkerKinds; ++kind) {
        EXPECT_FALSE(pixmaps.markerIcons[size_t(kind)].isNull()) << kind;
        EXPECT_EQ(pixmaps.smallMarkerPixmaps[size_t(kind)].size(), QSize(13, 13)) << kind;
    }
    // The two arrays have different orders: slot 10 by load order is marker kind 13. Equal cache
    // keys mean that both share the same icon data, not just a similar picture.
    EXPECT_EQ(pixmaps.markerIconsByLoadOrder[10].cacheKey(), pixmaps.markerIcons[13].cacheKey())
        << "error start loads before playback start";
    EXPECT_EQ(pixmaps.cursors[1].hotSpot(), QPoint(16, 12));
    EXPECT_FALSE(pixmaps.cursors[1].pixmap().isNull());
}

TEST(EditorPixmaps, EditMarksAreRebuiltOnlyForANewColour)
{
    TEditorPixmaps pixmaps;
    UpdateEditMarkPixmaps(pixmaps, QColor(200, 30, 30));
    ASSERT_FALSE(pixmaps.editMarkPixmaps[0].isNull());
    // A rebuilt pixmap gets a new key even if it looks the same, so an unchanged key proves that
    // the second call did no work.
    const qint64 first = pixmaps.editMarkPixmaps[0].cacheKey();
    UpdateEditMarkPixmaps(pixmaps, QColor(200, 30, 30));
    EXPECT_EQ(pixmaps.editMarkPixmaps[0].cacheKey(), first);
    UpdateEditMarkPixmaps(pixmaps, QColor(30, 30, 200));
    EXPECT_NE(pixmaps.editMarkPixmaps[0].cacheKey(), first);
}

TEST(EditorPixmaps, NamesTheFadeShapeIcons)
{
    struct TCase {
        int shape;
        bool out;
        int size;
        int variant;
        const char* name;
    };
    // The size follows the name after a space. Shapes 0 and 9 both give "linear". The variant adds
    // "_ea" for 0x40000, "_ep" for 0x80000 and "_mid" when both bits are set.
    for (const TCase& c :
         {TCase{1, false, 24, 0, "@fade_in_sinus 24"}, TCase{9, false, 24, 0, "@fade_in_linear 24"},
          TCase{6, false, 24, 0, "@fade_in_exp_plus 24"}, TCase{5, true, 24, 0x80000, "@fade_out_exp_ep 24"},
          TCase{2, true, 16, 0xC0000, "@fade_out_square_root_mid 16"},
          TCase{0, false, 16, 0x40000, "@fade_in_linear_ea 16"}})
        EXPECT_EQ(FadeShapeIconName(c.shape, c.out, c.size, c.variant), c.name);
    EXPECT_TRUE(GetPluginKindIcon(TPluginKey()).isNull());
}

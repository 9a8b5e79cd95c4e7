/*
 * Checks that a caption joins the text of the colour parts, drops a second part that is never
 * closed, and that the full name keeps its markup.
 */
#include "qtx/docking/content.h"

#include "support/printers.h"

TEST(Content, CaptionIsTheNameWithoutItsColours)
{
    for (const auto& [name, caption] : {std::pair{"<color1>BATCH</color1><color2>PROCESSOR</color2>", "BATCHPROCESSOR"},
                                        {"<color1>LOG</color1><color2>open", "LOG"},
                                        {"<color2>plain</color2>", "<color2>plain</color2>"}}) {
        const TContent content({}, name, {}, kStandardDockFeatures);
        EXPECT_EQ(content.caption, caption);
        EXPECT_EQ(content.fullName, name);
    }
}

/*
 * Puts fixed questions to an action informer and compares the answers with the expected texts,
 * areas and flags. The first test looks up contexts and groups by number or name; the second
 * passes command keys with arguments, together with a germ that supplies the base text. Each test
 * builds its own informer, so neither depends on the other.
 */
#include "app/sonarix_action_informer.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"

#include <gtest/gtest.h>

TEST(SonarixActionInformer, AnswersForTheProductsContextsAndGroups)
{
    TSonarixActionInformer informer;
    EXPECT_TRUE(informer.IsContextAvailable(0x300));
    EXPECT_FALSE(informer.IsContextAvailable(0x500));
    EXPECT_FALSE(informer.IsContextAvailable(0x10500));
    // Without an audio-file view the audio-file contexts, variants included, cannot run.
    EXPECT_FALSE(informer.IsContextAvailable(0x10102));
    EXPECT_EQ(informer.ContextDocumentTypes(0x10300), (QList<QByteArray>{"Wave", "AudioMontage"}));
    EXPECT_TRUE(informer.ContextDocumentTypes(0x10103).isEmpty());
    EXPECT_EQ(informer.ContextTitle(0x10102, nullptr), "Spectrum Editing");
    // The two numbers differ only in bit 16, yet 0x100 gets a shortcut for the whole application
    // and 0x10100 one for its window.
    EXPECT_EQ(informer.ShortcutContext(0x100), Qt::ApplicationShortcut);
    EXPECT_EQ(informer.ShortcutContext(0x10100), Qt::WindowShortcut);

    TActionKey key;
    EXPECT_TRUE(informer.GroupIdentifier(1022, -1, key));
    EXPECT_EQ(key, "MontageTrack");
    // A fresh key keeps "MontageTrack" from the lookup above out of the one that must fail.
    key = TActionKey();
    EXPECT_FALSE(informer.GroupIdentifier(1016, -1, key));
    EXPECT_EQ(informer.GroupName(1032, -1), "Loudness Meter Window");
    EXPECT_EQ(informer.GroupToolBarArea(1012, -1), Qt::TopToolBarArea);
    EXPECT_EQ(informer.GroupToolBarArea(1008, -1), Qt::LeftToolBarArea);
    // Starts as false, so a true afterwards can only have been written by the call.
    bool out = false;
    informer.GroupBarStyle(1001, -1, {}, &out);
    EXPECT_TRUE(out);

    const char* icon = nullptr;
    EXPECT_EQ(informer.GroupTitleAndIcon("GroupActRipple", &icon), "Ripple");
    EXPECT_STREQ(icon, "ripple_global");
    EXPECT_TRUE(informer.GroupTitleAndIcon("GroupNothing", &icon).isEmpty());
}

TEST(SonarixActionInformer, WritesTheTextsOfCommandsWithArguments)
{
    TSonarixActionInformer informer;
    const TActionKey tab = MakeActionKeyWithArgument(TActionKey("ActNumShortcutFileTab"), QString::number(12));
    const TAction::TGerm* germ = GetActionGerm(tab);
    // Stops the test before the germ is dereferenced below.
    ASSERT_NE(germ, nullptr);
    EXPECT_EQ(informer.ArgumentCommandText(tab, *germ, true, nullptr), "Activate File Tab #12");

    // A handmade germ with nothing but a text is enough here. Argument 2409 replaces "Apply" with
    // a text of its own, while 7 gives an empty text and does not fall back to "Apply".
    TAction::TGerm correction;
    correction.text = "Apply";
    const TActionKey resynthesis = MakeActionKeyWithArgument(TActionKey("ActApplySimpleCorrection"), 2409);
    EXPECT_EQ(informer.ArgumentCommandText(resynthesis, correction, true, nullptr), "Short Resynthesis");
    EXPECT_TRUE(informer
                    .ArgumentCommandText(MakeActionKeyWithArgument(TActionKey("ActApplySimpleCorrection"), 7),
                                         correction, true, nullptr)
                    .isEmpty());
    EXPECT_TRUE(informer.ArgumentCommandDescription(resynthesis, correction, true).startsWith("Replace the corrupted"));

    TAction::TGerm insert;
    insert.text = "Insert Plug-in";
    const TActionKey plugin = MakeActionKeyWithArgument(TActionKey("ActMsInsertPlugin"), QString("no such plug-in"));
    // An unknown plug-in name keeps the germ's text and adds "(?)".
    EXPECT_EQ(informer.ArgumentCommandText(plugin, insert, true, nullptr), "Insert Plug-in (?)");

    TAction::TGerm speed;
    speed.key = "ActSpeedPreset11";
    EXPECT_TRUE(informer.ComputedText("x", speed, nullptr).isEmpty());
    // The germ's key decides: the speed preset gave an empty text, any text of this key passes
    // through as "x".
    speed.key = "ActOther";
    EXPECT_EQ(informer.ComputedText("x", speed, nullptr), "x");
}

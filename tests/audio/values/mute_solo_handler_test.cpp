/*
 * Checks what one click on the first item does to the mute and solo states of a whole group. The
 * handler keeps each item as one letter of a string; ClickSolo or ClickMute changes it through the
 * getters and setters, and EndChange copies it to applied. The test compares applied, so a change
 * that is never ended fails too.
 */
#include "audio/values/mute_solo_handler.h"

namespace {

/// One letter for each item: o off, s soloed, d solo defeat; a capital is muted. The fourth takes no part in solo.
struct TLetterHandler final : TAbstractMuteSoloHandler {
    int GetCount() const override { return int(items.size()); }
    bool IsMuted(int item) const override { return std::isupper(items[item]); }
    // The position in kLetters is the enum value, so the letters must keep the order of
    // ESoloState.
    ESoloState GetSoloState(int item) const override { return ESoloState(kLetters.find(std::tolower(items[item]))); }
    void SetMuted(int item, bool muted) override { Set(item, GetSoloState(item), muted); }
    void SetSoloState(int item, ESoloState state) override { Set(item, state, IsMuted(item)); }
    bool TakesPartInSolo(int item) const override { return item != 3; }
    void EndChange(int) override { applied = items; }

    void Set(int item, ESoloState state, bool muted)
    {
        const char letter = kLetters[size_t(state)];
        items[item] = muted ? std::toupper(letter) : letter;
    }

    static constexpr std::string_view kLetters = "osd";
    std::string items;
    std::string applied;
};

TEST(MuteSolo, ClickOnTheFirstItem)
{
    using enum ESoloClick;
    constexpr auto mute = std::nullopt;
    // In "Osds" the exclusive click unmutes and solos the first item and ends the solo of the
    // second, while the defeated third and the fourth stay as they are.
    const std::tuple<const char*, std::optional<ESoloClick>, const char*> cases[] = {
        {"Os", Toggle, "ss"},        {"Do", Toggle, "Oo"}, {"ss", Exclusive, "oo"},
        {"Osds", Exclusive, "sods"}, {"So", Defeat, "Do"}, {"oo", mute, "Oo"},
        {"Do", mute, "do"},          {"Os", mute, "Ss"},   {"Ss", mute, "os"},
    };
    for (const auto& [before, click, after] : cases) {
        TLetterHandler handler;
        handler.items = before;
        if (click)
            handler.ClickSolo(0, *click);
        else
            handler.ClickMute(0);
        EXPECT_EQ(handler.applied, after) << before;
    }
}

} // namespace

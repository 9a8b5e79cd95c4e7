/*
 * Keeps the user's answers by key, along with the last choice about replacing a file, and stores
 * both through one setting. The functions that change this state also mark the setting as
 * modified. Answers of other scopes than the permanent one live in memory only.
 */
#include "qtx/dialogs/preferred_answers.h"

#include "base/settings/auto_setting.h"

#include <map>

namespace {

std::map<QByteArray, TPreferredAnswerEntry> gAnswers;
EReplaceChoice gLastReplaceChoice = EReplaceChoice::None;

void LoadPreferredAnswers(TTaggedInputStream& stream)
{
    // Stands for an entry without a stored value. Such a key can be found, but HasPreferredAnswer
    // says no.
    constexpr int noAnswer = -1;
    gAnswers.clear();
    if (const auto list = stream.Chunk("UAP")) {
        const int count = stream.ReadCount("cnt");
        for (int i = 0; i < count; ++i) {
            const QByteArray key = stream.ReadByteArrayOrDefault({}, "key", i);
            const auto value = stream.Chunk("val", i);
            // Only permanent answers are saved, so each one read is permanent again. A repeated
            // key takes the later value.
            gAnswers[key] = {value ? stream.ReadInt32(noAnswer, "ans") : noAnswer, kPrefScopePermanent};
        }
    }
    stream.Field(gLastReplaceChoice, "lovp");
}

void SavePreferredAnswers(TTaggedOutputStream& stream)
{
    stream.Field(gLastReplaceChoice, "lovp");

    // Filters a copy, so the other answers stay in use. Of three answers, one for the session, two
    // are written, with indexes 0 and 1.
    auto permanent = gAnswers;
    std::erase_if(permanent, [](const auto& item) { return item.second.scope != kPrefScopePermanent; });
    if (permanent.empty())
        return;

    const auto list = stream.Chunk("UAP");
    stream.WriteInt32(int(permanent.size()), "cnt");
    int index = 0;
    for (const auto& [key, entry] : permanent) {
        stream.WriteBytes(key, "key", index);
        const auto value = stream.Chunk("val", index++);
        stream.WriteInt32(entry.answer, "ans");
    }
}

// Defined after the state above, which is therefore constructed before it.
TAutoSetting gSetting(102, "DialogUtil", LoadPreferredAnswers, SavePreferredAnswers, "UserPreferredAnswers",
                      "Preferences/UserPreferredAnswers.dat", "Preferred answers",
                      kSettingLoadAtStart | kSettingSaveAtQuit | kSettingBinary);

} // namespace

std::optional<TPreferredAnswerEntry> FindPreferredAnswer(const QByteArray& key)
{
    const auto found = gAnswers.find(key);
    return found == gAnswers.end() ? std::nullopt : std::optional(found->second);
}

bool HasPreferredAnswer(const QByteArray& key)
{
    const auto entry = FindPreferredAnswer(key);
    return entry && entry->answer > 0;
}

void SetPreferredAnswer(const QByteArray& key, int answer, EPreferredAnswerScope scope)
{
    gAnswers[key] = {answer, scope};
    gSetting.SetModified();
}

void RemovePreferredAnswer(const QByteArray& key)
{
    if (gAnswers.erase(key))
        gSetting.SetModified();
}

// Drops answers of every scope but leaves the last replace choice alone.
void ResetPreferredAnswers()
{
    if (!std::exchange(gAnswers, {}).empty())
        gSetting.SetModified();
}

EReplaceChoice GetLastReplaceChoice()
{
    return gLastReplaceChoice;
}

void SetLastReplaceChoice(EReplaceChoice choice)
{
    // The exchange returns the old choice, so setting the same one again does not mark the
    // setting.
    if (std::exchange(gLastReplaceChoice, choice) != choice)
        gSetting.SetModified();
}

TAutoSetting& PreferredAnswersSetting()
{
    return gSetting;
}

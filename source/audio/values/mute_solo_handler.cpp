/*
 * Turns clicks on solo and mute buttons into new item states, which it reads and sets through the
 * subclass. Each click is first mapped from control to item, and its changes then run between
 * BeginChange and EndChange.
 */
#include "audio/values/mute_solo_handler.h"

void TAbstractMuteSoloHandler::ClickSolo(int controlIndex, ESoloClick mode)
{
    const int item = GetItemIndex(controlIndex);
    BeginChange(item);
    switch (mode) {
    case ESoloClick::Toggle:
        // Defeat counts as on here, so a toggle takes it back to Off.
        if (GetSoloState(item) == ESoloState::Off)
            SoloAndUnmute(item);
        else
            SetSoloState(item, ESoloState::Off);
        break;
    case ESoloClick::Exclusive: ToggleExclusiveSolo(item); break;
    case ESoloClick::Defeat: SetSoloState(item, ESoloState::Defeat); break;
    }
    EndChange(item);
}

void TAbstractMuteSoloHandler::ClickMute(int controlIndex)
{
    const int item = GetItemIndex(controlIndex);
    BeginChange(item);
    if (!IsAnySoloed()) {
        SetMuted(item, !IsMuted(item));
    } else if (GetSoloState(item) == ESoloState::Off) {
        // The item's mute flag stays as it is; only the branch below, which ends a solo or defeat,
        // clears it.
        SetSoloState(item, ESoloState::Soloed);
    } else {
        SetSoloState(item, ESoloState::Off);
        SetMuted(item, false);
    }
    EndChange(item);
}

// Defeat does not count as soloed.
bool TAbstractMuteSoloHandler::IsAnySoloed() const
{
    for (int item = 0; item < GetCount(); ++item) {
        if (GetSoloState(item) == ESoloState::Soloed)
            return true;
    }
    return false;
}

void TAbstractMuteSoloHandler::SoloAndUnmute(int item)
{
    SetSoloState(item, ESoloState::Soloed);
    SetMuted(item, false);
}

// Clears the solo of every item that takes part, the clicked one included, then solos the clicked
// one unless it was among them. With 0 and 2 soloed, a click on 2 leaves none soloed, while a
// click on 1 leaves only 1.
void TAbstractMuteSoloHandler::ToggleExclusiveSolo(int item)
{
    bool wasSoloed = false;
    for (int other = 0; other < GetCount(); ++other) {
        if (TakesPartInSolo(other) && GetSoloState(other) == ESoloState::Soloed) {
            SetSoloState(other, ESoloState::Off);
            wasSoloed |= other == item;
        }
    }
    if (!wasSoloed)
        SoloAndUnmute(item);
}

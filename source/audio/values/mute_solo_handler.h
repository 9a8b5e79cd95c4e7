#pragma once

#include <cstdint>

enum class ESoloState : uint8_t {
    Off = 0,
    Soloed = 1,
    Defeat = 2, ///< Not muted by the solo of others.
};

enum class ESoloClick : int { Toggle = 0, Exclusive = 1, Defeat = 2 };

/// The rules by which a click on a mute or solo button changes tracks, lanes or channels. A subclass, made for one
/// click, gives access to the items and applies the result.
class TAbstractMuteSoloHandler {
public:
    virtual ~TAbstractMuteSoloHandler() = default;

    void ClickSolo(int controlIndex, ESoloClick mode);
    /// While anything is soloed, the click toggles the item's solo instead.
    void ClickMute(int controlIndex);

protected:
    virtual int GetCount() const = 0;
    virtual int GetItemIndex(int controlIndex) const { return controlIndex; }
    virtual bool IsMuted(int item) const = 0;
    virtual ESoloState GetSoloState(int item) const = 0;
    virtual void SetMuted(int item, bool muted) = 0;
    virtual void SetSoloState(int item, ESoloState state) = 0;
    /// Whether an exclusive solo of another item clears this one's.
    virtual bool TakesPartInSolo(int) const { return true; }
    /// These two bracket every click, and receive the item that was clicked.
    virtual void BeginChange(int) {}
    virtual void EndChange(int item) = 0;

private:
    bool IsAnySoloed() const;
    void SoloAndUnmute(int item);
    void ToggleExclusiveSolo(int item);
};

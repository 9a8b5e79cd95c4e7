#include "base/core/type_id.h"
#include "wave/document/wave.h"

// The members of the wave through which its versions are taken and restored.

TWaveSelectionState TWave::GetSelectionState() const
{
    return {m_selectedRange.start, m_selectedRange.end, m_cursorPosition, m_selectedChannels};
}

void TWave::ApplySelectionState(const TWaveSelectionState& state)
{
    m_selectedRange = {state.start, state.end};
    m_cursorPosition = state.cursor;
    m_selectedChannels = state.channels;
}

void TWave::RenewEditId()
{
    m_editId = uint64_t(NextUniqueId());
}

bool TWave::IsModified() const
{
    return TAudioObject::IsModified() || m_versionControl.IsHistoryModified();
}

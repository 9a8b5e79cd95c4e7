/*
 * Moves events through a ring of cells that is used lap after lap. Both methods find the cell of
 * their position, check its turn, claim the position and only then touch the event; the new turn,
 * stored last, shows the cell to the other side.
 */
#include "app/application_event_queue.h"

bool TApplicationEventQueue::TryPush(std::any event)
{
    uint64_t position = m_pushPosition.load(std::memory_order_acquire);
    for (;;) {
        TCell& cell = m_cells[position % kCellCount];
        // Position 103 is cell 3 in lap 2: a push needs turn 4 and leaves 5, a pop leaves 6, the
        // free turn of lap 3.
        const uint64_t lap = position / kCellCount;
        if (cell.turn.load(std::memory_order_acquire) == lap * 2) {
            if (m_pushPosition.compare_exchange_strong(position, position + 1)) {
                cell.event = std::move(event);
                cell.turn.store(lap * 2 + 1, std::memory_order_release);
                return true;
            }
        } else {
            const uint64_t previous = position;
            position = m_pushPosition.load(std::memory_order_acquire);
            // An unchanged position means a full queue; a changed one, that another thread was
            // faster.
            if (position == previous)
                return false;
        }
    }
}

std::optional<std::any> TApplicationEventQueue::TryPop()
{
    uint64_t position = m_popPosition.load(std::memory_order_acquire);
    for (;;) {
        TCell& cell = m_cells[position % kCellCount];
        const uint64_t lap = position / kCellCount;
        if (cell.turn.load(std::memory_order_acquire) == lap * 2 + 1) {
            if (m_popPosition.compare_exchange_strong(position, position + 1)) {
                std::any event = std::move(cell.event);
                cell.event.reset();
                cell.turn.store(lap * 2 + 2, std::memory_order_release);
                return event;
            }
        } else {
            const uint64_t previous = position;
            position = m_popPosition.load(std::memory_order_acquire);
            // This also happens while a push has claimed the cell but not yet filled it.
            if (position == previous)
                return std::nullopt;
        }
    }
}

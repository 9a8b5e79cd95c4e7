/*
 * Keeps captured device blocks in a global history and copies frames from a history into channel
 * buffers. ReadInputHistory first settles on a starting block and frame from the tag, the cursor
 * or the head offset, then copies block by block. When frames are missing and the mode waits, it
 * calls WaitForInput and PullInputBlocks, which appends the new blocks, and goes on where it
 * stopped. The cursor it leaves behind lets the next call continue without a gap.
 */
#include "audio_io/ports/input_history.h"

#include "audio_io/ports/port_buffer_exchange.h"

#include <cstring>

TInputHistory& GlobalInputHistory()
{
    static TInputHistory history;
    return history;
}

void PullInputBlocks()
{
    TPortBufferExchange& exchange = TPortBufferExchange::Instance();
    exchange.collectInputContainers();
    TInputHistory& history = GlobalInputHistory();
    for (TRef<TPortBufferContainer>& block : exchange.liveBlocks) {
        // Growing before the push makes room, so no older block has to give way to the new one.
        if (history.Count() >= history.Capacity())
            history.Resize(history.Count() + 1, false, 10);
        TPortBufferContainer* raw = block.get();
        // The history holds raw pointers, so it needs a reference of its own before clearing
        // liveBlocks drops the ones held there.
        raw->AddReference();
        history.Push(raw);
    }
    exchange.liveBlocks.clear();
}

bool WaitForInput()
{
    return TPortBufferExchange::Instance().waitForDevice(1);
}

int ReadInputHistory(TInputHistory& history, std::span<const qint16> portGroups, double* const* destination,
                     int channelCount, int destinationOffset, int frames, EInputReadMode mode, TInputCursor& cursor,
                     quint8 tag, quint64* timeStamp)
{
    qint32 offset = history.headOffset;
    if (timeStamp)
        *timeStamp = ~quint64(0);
    const int n = std::min(int(portGroups.size()), channelCount);

    auto oldestTagged = [&history, tag]() {
        for (int age = 0; age < history.Count(); ++age)
            if (history.At(age)->session == tag)
                return age;
        return -1;
    };
    int start = 0;
    if (tag != 0) {
        start = oldestTagged();
        // No block carries the tag: starting past the end reads nothing, and NoWait turns the
        // whole request into silence instead of waiting.
        if (start < 0) {
            cursor = {};
            start = history.Count();
            mode = EInputReadMode::NoWait;
        }
    }

    const bool waits = mode == EInputReadMode::WaitForAny || mode == EInputReadMode::WaitForAll;
    if (cursor.blockId >= 0) {
        bool located = false;
        for (int age = start; age < history.Count(); ++age) {
            const qint64 id = history.At(age)->deviceCounter;
            if (id == cursor.blockId) {
                start = age;
                offset = cursor.offset;
                located = true;
                break;
            }
            // Ids ascend with age index, so the first larger id proves that the cursor's block is
            // gone. An untagged read then falls back to the start and offset set above.
            if (id > cursor.blockId) {
                // The cursor's block has left the history.
                if (tag != 0) {
                    if (const int tagged = oldestTagged(); tagged >= 0)
                        start = tagged;
                    offset = 0;
                }
                located = true;
                break;
            }
        }
        if (!located && waits)
            start = history.Count(); // The cursor is ahead: only blocks still to come are read.
    }

    int total = 0;
    if (frames == 0 || n == 0) {
        cursor = {};
    } else {
        int remaining = frames;
        int at = destinationOffset;
        int age = start;
        bool stampTaken = false;
        for (;;) {
            while (remaining > 0 && age < history.Count()) {
                TPortBufferContainer& block = *history.At(age);
                if (tag != 0 && !stampTaken && block.session == tag) {
                    stampTaken = true;
                    if (timeStamp)
                        *timeStamp = quint64(block.position);
                }
                // Limits the copy to one block. With 256 frames per block, offset 200 and 100
                // frames wanted, the first pass copies 56 and the second 44, which leaves the
                // cursor at frame 44 of the second block.
                const int k = std::min(block.frames - offset, remaining);
                if (k <= 0) { // A cursor beyond its block's end goes on with the next block.
                    offset = 0;
                    ++age;
                    continue;
                }
                for (int c = 0; c < n; ++c) {
                    const qint16 group = portGroups[size_t(c)];
                    // The destination channel is left untouched for this block, yet its frames
                    // still count as read, so the channels stay aligned.
                    if (group < 0 || group >= block.channels.size())
                        continue;
                    const double* source = block.channels[group][0].samples + offset;
                    if (source != destination[c] + at)
                        std::memcpy(destination[c] + at, source, size_t(k) * sizeof(double));
                }
                remaining -= k;
                at += k;
                total += k;
                offset += k;
                if (offset >= block.frames) {
                    // The next id may not have arrived yet; a later waiting read then starts at
                    // the end of the history and picks it up once it is pulled.
                    cursor = {block.deviceCounter + 1, 0};
                    offset = 0;
                    ++age;
                } else {
                    cursor = {block.deviceCounter, offset};
                }
            }
            if (remaining == 0 || !waits || (mode == EInputReadMode::WaitForAny && total > 0))
                break;
            // Frames copied before the stop are not reported, but the cursor has already moved
            // past them.
            if (WaitForInput())
                return -1;
            // New blocks are appended and none is dropped, so age still points at the first unread
            // block.
            PullInputBlocks();
        }
        if (total == 0)
            cursor = {};
        if (mode == EInputReadMode::NoWait && channelCount > 0 && remaining > 0)
            for (int c = 0; c < channelCount; ++c)
                std::memset(destination[c] + at, 0, size_t(remaining) * sizeof(double));
    }

    // Channels without a port group become silent over the full length in every mode, whatever was
    // read for the others.
    for (int c = int(portGroups.size()); c < channelCount; ++c)
        std::memset(destination[c] + destinationOffset, 0, size_t(std::max(0, frames)) * sizeof(double));
    return total;
}

#include "base/patterns/byte_pattern.h"

#include "base/logging/log.h"
#include "base/patterns/character_classes.h"

#include <array>
#include <cstring>

namespace {

constexpr char kEscape = '/';
constexpr int kMaximumCaptures = 32;

bool MatchByteClass(char byte, char letter)
{
    const bool wanted = !IsUpperChar(letter);
    switch (ToLowerChar(letter)) {
    case 'd': return IsAsciiDigit(byte) == wanted;
    case 'l': return IsLetterChar(byte) == wanted;
    case 's': return IsBlankChar(byte) == wanted;
    case 'w': return (IsLetterChar(byte) || IsAsciiDigit(byte)) == wanted;
    default: return byte == letter;
    }
}

/// The part of a pattern that stands for one byte.
struct TItem {
    /// `end` is null when the pattern stops in the middle of the item.
    explicit TItem(const char* pattern) : begin(pattern), end(FindEnd(pattern)) {}

    static const char* FindEnd(const char* pattern)
    {
        const auto skipOne = [](const char* at) {
            at += *at == kEscape;
            return *at ? at + 1 : nullptr;
        };
        if (*pattern != '[')
            return skipOne(pattern);

        // The first member may be a closing bracket.
        const char* at = skipOne(pattern + (pattern[1] == '^' ? 2 : 1));
        while (at && *at != ']')
            at = skipOne(at);
        return at ? at + 1 : nullptr;
    }

    bool Matches(char byte) const
    {
        switch (*begin) {
        case '.': return true;
        case kEscape: return MatchByteClass(byte, begin[1]);
        case '[': return begin[1] == '^' ? !HasMember(begin + 2, byte) : HasMember(begin + 1, byte);
        default: return byte == *begin;
        }
    }

    bool HasMember(const char* member, char byte) const
    {
        for (const char* closer = end - 1; member < closer; ++member) {
            if (*member == kEscape) {
                if (MatchByteClass(byte, *++member))
                    return true;
            } else if (member[1] == '-' && member + 2 < closer) {
                if (TCharacterRange{uchar(member[0]), uchar(member[2])}.Contains(uchar(byte)))
                    return true;
                member += 2;
            } else if (*member == byte) {
                return true;
            }
        }
        return false;
    }

    const char* begin;
    const char* end;
};

/// One search. Each step matches the rest of the pattern at a position and returns the end of the match, or null.
class TByteMatchState {
public:
    explicit TByteMatchState(const char* text) : m_textStart(text) {}

    const char* MatchBytePattern(const char* position, const char* pattern);
    void AppendCaptures(std::vector<TAString>& captures) const;

private:
    struct TCapture {
        const char* start;
        const char* end; ///< Null while the capture is open.
    };

    const char* StartCapture(const char* position, const char* rest);
    const char* EndCapture(const char* position, const char* rest);
    const char* MatchCapture(const char* position, int index, const char* rest);
    const char* MatchBalancedPair(const char* position, const char* pair);
    const char* MatchFrontier(const char* position, TItem item);
    const char* MatchItem(const char* position, TItem item);
    const char* MaxExpand(const char* position, TItem item);
    const char* MinExpand(const char* position, TItem item);

    const char* m_textStart;
    int m_level = 0;
    std::array<TCapture, kMaximumCaptures> m_captures{};
};

const char* TByteMatchState::MatchBytePattern(const char* position, const char* pattern)
{
    switch (*pattern) {
    case 0: return position;
    case '(': return StartCapture(position, pattern + 1);
    case ')': return EndCapture(position, pattern + 1);
    case '$':
        if (pattern[1] == 0)
            return *position == 0 ? position : nullptr;
        break;
    case kEscape:
        if (pattern[1] == 'b')
            return MatchBalancedPair(position, pattern + 2);
        if (pattern[1] == 'f')
            return MatchFrontier(position, TItem(pattern + 2));
        if (pattern[1] >= '1' && pattern[1] <= '9')
            return MatchCapture(position, pattern[1] - '1', pattern + 2);
        break;
    }
    return MatchItem(position, TItem(pattern));
}

const char* TByteMatchState::StartCapture(const char* position, const char* rest)
{
    if (m_level == kMaximumCaptures)
        return nullptr;
    m_captures[m_level++] = {position, nullptr};
    const char* end = MatchBytePattern(position, rest);
    if (!end)
        --m_level;
    return end;
}

const char* TByteMatchState::EndCapture(const char* position, const char* rest)
{
    for (int index = m_level - 1; index >= 0; --index) {
        if (m_captures[index].end)
            continue;
        m_captures[index].end = position;
        const char* end = MatchBytePattern(position, rest);
        if (!end)
            m_captures[index].end = nullptr;
        return end;
    }
    LOG_NO_GO_ZONE_ONCE();
    return MatchBytePattern(position, rest);
}

const char* TByteMatchState::MatchCapture(const char* position, int index, const char* rest)
{
    const auto isClosed = [this](int capture) { return capture < m_level && m_captures[capture].end; };
    if (!isClosed(index)) {
        LOG_NO_GO_ZONE_ONCE();
        index = 0;
    }
    if (!isClosed(index))
        return nullptr;

    const auto [start, end] = m_captures[index];
    const size_t length = size_t(end - start);
    return std::strncmp(position, start, length) == 0 ? MatchBytePattern(position + length, rest) : nullptr;
}

const char* TByteMatchState::MatchBalancedPair(const char* position, const char* pair)
{
    if (!pair[0] || !pair[1] || *position != pair[0])
        return nullptr;
    for (int depth = 1; *++position;) {
        if (*position != pair[1])
            depth += *position == pair[0];
        else if (--depth == 0)
            return MatchBytePattern(position + 1, pair + 2);
    }
    return nullptr;
}

const char* TByteMatchState::MatchFrontier(const char* position, TItem item)
{
    const char previous = position == m_textStart ? 0 : position[-1];
    const bool begins = item.end && !item.Matches(previous) && item.Matches(*position);
    return begins ? MatchBytePattern(position, item.end) : nullptr;
}

const char* TByteMatchState::MatchItem(const char* position, TItem item)
{
    if (!item.end)
        return nullptr;

    const bool matches = *position && item.Matches(*position);
    switch (*item.end) {
    case '?':
        if (const char* end = matches ? MatchBytePattern(position + 1, item.end + 1) : nullptr)
            return end;
        return MatchBytePattern(position, item.end + 1);
    case '*': return MaxExpand(position, item);
    case '+': return matches ? MaxExpand(position + 1, item) : nullptr;
    case '-': return MinExpand(position, item);
    default: return matches ? MatchBytePattern(position + 1, item.end) : nullptr;
    }
}

const char* TByteMatchState::MaxExpand(const char* position, TItem item)
{
    ptrdiff_t count = 0;
    while (position[count] && item.Matches(position[count]))
        ++count;
    for (; count >= 0; --count) {
        if (const char* end = MatchBytePattern(position + count, item.end + 1))
            return end;
    }
    return nullptr;
}

const char* TByteMatchState::MinExpand(const char* position, TItem item)
{
    for (;; ++position) {
        if (const char* end = MatchBytePattern(position, item.end + 1))
            return end;
        if (!*position || !item.Matches(*position))
            return nullptr;
    }
}

void TByteMatchState::AppendCaptures(std::vector<TAString>& captures) const
{
    for (int index = 0; index < m_level; ++index) {
        if (const auto [start, end] = m_captures[index]; end)
            captures.emplace_back(std::string_view(start, end));
    }
}

} // namespace

TAString FindBytePattern(const char* text, const char* pattern, std::vector<TAString>* captures, int* endOffset)
{
    if (endOffset)
        *endOffset = 0;
    if (!text || !pattern)
        return {};

    TByteMatchState state(text);
    for (const char* start = text;; ++start) {
        if (const char* end = state.MatchBytePattern(start, pattern)) {
            if (endOffset)
                *endOffset = int(end - text);
            if (captures)
                state.AppendCaptures(*captures);
            return TAString(std::string_view(start, end));
        }
        if (!*start)
            return {};
    }
}

/*
 * Compiles a small pattern language into a list of nodes and searches text with it. Compile turns
 * the pattern into m_program and records in m_status whether that worked; FindCapture checks that
 * status, then tries MatchAt from one start position after another until one fits, and MatchAt
 * asks Accepts about single characters. There is no repetition and no alternative, so a pattern
 * matches a fixed number of UTF-16 units and the search needs no backtracking. Compile must have
 * succeeded before a search can find anything.
 */
#include "base/strings/pattern_matcher.h"

#include <QChar>

namespace {

// Folds pattern characters only: the text is compared as it is, so a search that ignores case
// needs text already in lower case.
char16_t Fold(char16_t character, bool caseSensitive)
{
    return caseSensitive ? character : char16_t(QChar::toLower(character));
}

} // namespace

int TPatternMatcher::Compile(const TWString& pattern, bool caseSensitive)
{
    m_program.clear();
    m_captures = 0;
    m_caseSensitive = caseSensitive;
    const char16_t* p = pattern.c_str();
    const int length = pattern.GetLength();
    if (length == 0)
        return m_status = kMissingPattern;

    bool inCapture = false;
    for (int i = 0; i < length; ++i) {
        const char16_t c = p[i];
        TNode node;
        switch (c) {
        case '/':
            if (++i >= length)
                return m_status = kBadPattern;
            node.character = p[i];
            break;
        case '.': node.kind = EKind::Any; break;
        case '$':
            // '$' must be the last character of the whole pattern, so "{ab}$" compiles and "{ab$}"
            // does not.
            if (i != length - 1)
                return m_status = kBadPattern;
            node.kind = EKind::End;
            break;
        case '{':
            // One capture at most: a second or nested brace is rejected, because MatchAt has room
            // for one pair of bounds.
            if (inCapture || m_captures > 0)
                return m_status = kBadPattern;
            inCapture = true;
            node.kind = EKind::CaptureStart;
            break;
        case '}':
            if (!inCapture)
                return m_status = kBadPattern;
            inCapture = false;
            ++m_captures;
            node.kind = EKind::CaptureEnd;
            break;
        case '[': {
            node.kind = EKind::Class;
            ++i;
            if (i < length && p[i] == '^') {
                node.negated = true;
                ++i;
            }
            bool closed = false;
            // An unescaped ']' ends the class even in first place, so "[]" and "[^]" have no
            // ranges and are refused below.
            for (; i < length; ++i) {
                char16_t first = p[i];
                if (first == ']') {
                    closed = true;
                    break;
                }
                if (first == '/') {
                    if (++i >= length)
                        return m_status = kBadPattern;
                    first = p[i];
                } else {
                    first = Fold(first, caseSensitive);
                }
                char16_t last = first;
                // A '-' forms a range when a character other than ']' follows it; in "[a-]" the
                // 'a' and the '-' become two ranges of one character each.
                if (i + 2 < length && p[i + 1] == '-' && p[i + 2] != ']') {
                    i += 2;
                    last = p[i];
                    if (last == '/') {
                        if (++i >= length)
                            return m_status = kBadPattern;
                        last = p[i];
                    } else {
                        last = Fold(last, caseSensitive);
                    }
                }
                node.ranges.push_back({first, last});
            }
            if (!closed || node.ranges.empty())
                return m_status = kBadPattern;
            break;
        }
        case ']': return m_status = kBadPattern;
        default: node.character = Fold(c, caseSensitive); break;
        }
        m_program.push_back(std::move(node));
    }
    if (inCapture) {
        m_program.clear();
        return m_status = kBadPattern;
    }
    return m_status = 0;
}

bool TPatternMatcher::Accepts(const TNode& node, char16_t character) const
{
    switch (node.kind) {
    case EKind::Literal: return node.character == character;
    case EKind::Any: return true;
    case EKind::Class: {
        bool inside = false;
        for (const TRange& range : node.ranges)
            inside = inside || (character >= range.first && character <= range.last);
        return inside != node.negated;
    }
    default: return false;
    }
}

int TPatternMatcher::MatchAt(const char16_t* text, int length, int start, int& captureStart, int& captureEnd) const
{
    int at = start;
    for (const TNode& node : m_program) {
        switch (node.kind) {
        case EKind::CaptureStart: captureStart = at; break;
        case EKind::CaptureEnd: captureEnd = at; break;
        case EKind::End:
            if (at != length)
                return -1;
            break;
        default:
            if (at >= length || !Accepts(node, text[at]))
                return -1;
            ++at;
            break;
        }
    }
    return at - start;
}

TWString TPatternMatcher::FindCapture(const TPatternMatcher& pattern, const char16_t* text, int* position,
                                      TWString* whole)
{
    if (position)
        *position = -1;
    if (whole)
        whole->Clear();
    if (pattern.m_status != 0 || pattern.m_program.empty() || !text)
        return {};
    int length = 0;
    while (text[length])
        ++length;
    // The end of the text is a valid start too: "$" alone matches there with length 0. For
    // "a{[0-9]}$" on "xa7", start 0 fails and start 1 gives a length of 2, bounds 2 and 3, the
    // whole match "a7" and the result "7".
    for (int start = 0; start <= length; ++start) {
        // The bounds are reset for each start, because a failed attempt may already have moved
        // them.
        int captureStart = start, captureEnd = start;
        const int matched = pattern.MatchAt(text, length, start, captureStart, captureEnd);
        if (matched < 0)
            continue;
        if (pattern.m_captures == 0)
            captureStart = start, captureEnd = start + matched;
        if (position)
            *position = captureStart;
        if (whole)
            *whole = TWString(text + start, matched);
        return TWString(text + captureStart, captureEnd - captureStart);
    }
    return {};
}

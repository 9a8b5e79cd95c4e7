/*
 * Runs a compiled program over a text from one fixed start, with one engine for programs without
 * tags and one for those with them. MatchLongest advances a set of nodes in step with the text and
 * remembers the last accepting position, while MatchTagged follows one path at a time and returns
 * at the first that accepts. Both leave the tests to Accepts, for nodes that take a character, and
 * Holds, for nodes that take none. Accepts refuses the terminator, which keeps both engines inside
 * the text.
 */
#include "base/patterns/expression_matcher.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

using TNodeList = QVarLengthArray<int, 256>;

struct TTagRecord {
    const TExpressionNode* node;
    int position;
};

template <class Char>
bool IsInClass(int letter, Char unit)
{
    const auto code = static_cast<std::make_unsigned_t<Char>>(unit);
    // The case of the letter decides the polarity: for "D" `wanted` is false, so "7", which is a
    // digit, is refused.
    const bool wanted = IsLowerChar(char(letter));
    switch (ToLowerChar(char(letter))) {
    case 'w': return IsWordChar(unit) == wanted;
    case 'd': return IsAsciiDigit(code) == wanted;
    case 's': return (IsBlankChar(code) || unit == '\n') == wanted;
    case 'l': return IsLetterChar(unit) == wanted;
    case 'v': return (IsLetterChar(unit) || unit == '_') == wanted;
    default: return code > 127;
    }
}

// Opens and closes nest, so a stack pairs them and inner tags are reported first. For "{a{b}c}" on
// "abc" the callback gets tag 1 with 1 to 1, then tag 0 with 0 to 2. Empty tags are not reported.
void ReportTags(const std::vector<TTagRecord>& records, const std::function<void(int, int, int)>& callback)
{
    std::vector<int> starts;
    for (const auto& [node, position] : records) {
        if (node->type == TExpressionNode::TagOpen) {
            starts.push_back(position);
            continue;
        }
        if (position > starts.back())
            callback(node->value, starts.back(), position - 1);
        starts.pop_back();
    }
}

} // namespace

/// Whether a node that consumes takes the character at the position.
template <class Char>
bool TExpressionMatcher<Char>::Accepts(const TExpressionNode& node, int position) const
{
    // Only the text is lowered here; the parser has already folded the characters of the pattern.
    const Char unit = m_program.caseSensitive ? m_text[position] : ToLowerChar(m_text[position]);
    const char16_t code = static_cast<std::make_unsigned_t<Char>>(unit);
    if (code == 0)
        return false;

    switch (node.type) {
    case TExpressionNode::Character: return code == node.value;
    case TExpressionNode::Class: return IsInClass(node.value, unit);
    // A negated set also takes a newline unless a range contains it, whereas the any-character
    // node below never does.
    case TExpressionNode::Set:
        return std::ranges::any_of(node.ranges, [code](auto range) { return range.Contains(code); }) !=
               bool(node.value);
    default: return unit != '\n';
    }
}

/// Whether a node that consumes nothing lets a path pass at the position.
template <class Char>
bool TExpressionMatcher<Char>::Holds(const TExpressionNode& node, int position) const
{
    // The start of the text counts as following a newline, so a line start holds there.
    const Char previous = position > 0 ? m_text[position - 1] : Char('\n');
    const Char current = m_text[position];
    const bool tagged = m_program.tagCount > 0;

    switch (node.type) {
    case TExpressionNode::LineStart: return previous == '\n';
    case TExpressionNode::LineEnd: return current == '\n' || current == 0;
    // Without tags the end of the text is a boundary even after a character that is no word
    // character.
    case TExpressionNode::WordBoundary: return IsWordChar(previous) != IsWordChar(current) || (current == 0 && !tagged);
    case TExpressionNode::Marker: return tagged;
    default: return true;
    }
}

template <class Char>
int TExpressionMatcher<Char>::MatchLongest(int start) const
{
    TNodeList lastVisit(int(m_program.nodes.size()));
    std::ranges::fill(lastVisit, -1);
    TNodeList current{m_program.start};
    TNodeList following;

    int length = -1;
    for (int position = start; !current.isEmpty(); ++position) {
        for (int i = 0; i < current.size(); ++i) {
            // Admits each node once per position, which ends loops that consume nothing and drops
            // duplicates from `following`. Positions are never negative, so the initial -1 equals
            // none of them.
            if (std::exchange(lastVisit[current[i]], position) == position)
                continue;
            const TExpressionNode& node = m_program.nodes[current[i]];
            if (node.type == TExpressionNode::Accept) {
                // Positions only rise, so a later accept overwrites a shorter one: "a|ab" on "abc"
                // gives 1, then 2.
                length = position - start;
            } else if (node.Consumes()) {
                if (Accepts(node, position))
                    following.append(node.next);
            } else if (Holds(node, position)) {
                // Appended nodes are handled in this same pass, at the same position. The loop
                // uses indices because appending may move the elements.
                current.append(node.next);
                if (node.type == TExpressionNode::Split)
                    current.append(node.other);
            }
        }
        current = following;
        following.clear();
    }
    return length;
}

template <class Char>
int TExpressionMatcher<Char>::MatchTagged(int start, const std::function<void(int, int, int)>& callback) const
{
    struct TPath {
        int node;
        int position;
        size_t recordCount;
    };
    QVarLengthArray<TPath, 64> untried{{m_program.start, start, 0}};
    std::vector<TTagRecord> records;

    // A node that is met again at the same position has failed there already, or lies in a loop that does not move.
    std::vector<bool> visited;
    const auto isFirstVisit = [&](int node, int position) {
        const size_t index = size_t(position - start) * m_program.nodes.size() + size_t(node);
        if (index >= visited.size())
            visited.resize(2 * index + 1);
        return !visited[index] && (visited[index] = true);
    };

    while (!untried.isEmpty()) {
        auto [index, position, recordCount] = untried.last();
        untried.removeLast();
        // Drops what the abandoned path recorded. The records up to this count are still those of
        // the resumed path, since paths resume last in, first out.
        records.resize(recordCount);

        while (true) {
            const TExpressionNode& node = m_program.nodes[index];
            if (node.type == TExpressionNode::Accept) {
                if (callback)
                    ReportTags(records, callback);
                return position - start;
            }
            if (node.type == TExpressionNode::Split && isFirstVisit(index, position)) {
                // `other` is the preferred branch and is followed at once; `next` waits as the
                // fallback. So "{ab|a}" on "abc" matches only "a", the later alternative.
                untried.append({node.next, position, records.size()});
                index = node.other;
                continue;
            }
            if (node.type == TExpressionNode::Split)
                break;
            if (node.Consumes() ? !Accepts(node, position++) : !Holds(node, position))
                break;
            // The position is that of the next character to read, so a close lies one behind the
            // tag's last character.
            if (node.type == TExpressionNode::TagOpen || node.type == TExpressionNode::TagClose)
                records.push_back({&node, position});
            index = node.next;
        }
    }
    return -1;
}

template class TExpressionMatcher<char>;
template class TExpressionMatcher<char16_t>;

/*
 * Turns a pattern into an automaton by recursive descent, from alternatives through sequences and
 * repetitions down to atoms. Each parse method appends nodes to the one program and returns a
 * fragment whose exit is still open; Chain and Either join the fragments, and Parse closes the
 * last with an accepting node. Any syntax error is thrown as TSyntaxError and becomes a null
 * pointer in ParseExpression. Characters are folded here for case-insensitive matching, so the
 * matcher need only fold the text.
 */
#include "base/patterns/expression_program.h"

#include <algorithm>

namespace {

/// The places in the metacharacter table.
enum ERole {
    // The order must be that of the metacharacter string, as At uses the role as an index.
    // Negation and LineStart can share "^" because negation is looked for only directly after a
    // class opens.
    Alternative,
    ZeroOrMore,
    OneOrMore,
    GroupOpen,
    GroupClose,
    ClassOpen,
    ClassClose,
    Range,
    Negation,
    Escape,
    AnyCharacter,
    Optional,
    LineStart,
    LineEnd,
    TagOpen,
    TagClose,
    Marker,
    RoleCount,
};

// Bounds the recursion; groups, tags and markers each add a level, and ParseAtom checks it.
constexpr int kMaximumNesting = 200;
// Its low end lies above its high end, so it contains no character.
constexpr TCharacterRange kEmptyRange{0xFFFF, 0};

struct TSyntaxError {};

/// A piece of the automaton. The `next` of its exit node is still open.
struct TFragment {
    int start;
    int exit;
};

class TExpressionParser {
public:
    TExpressionParser(std::u16string_view pattern, bool eightBit, bool caseSensitive, std::string_view metacharacters)
        : m_rest(pattern), m_metacharacters(metacharacters), m_eightBit(eightBit)
    {
        m_program.caseSensitive = caseSensitive;
    }

    /// Whatever follows a closer that closes nothing is ignored.
    TExpressionProgram Parse()
    {
        const TFragment body = ParseAlternatives(0);
        m_program.start = Chain(body, Add(TExpressionNode::Accept)).start;
        return std::move(m_program);
    }

private:
    bool At(ERole role) const { return m_rest.starts_with(char16_t(m_metacharacters[role])); }

    bool Skip(ERole role)
    {
        const bool found = At(role);
        m_rest.remove_prefix(found ? 1 : 0);
        return found;
    }

    void Expect(ERole role)
    {
        if (!Skip(role))
            throw TSyntaxError();
    }

    char16_t Take()
    {
        if (m_rest.empty())
            throw TSyntaxError();
        const char16_t unit = m_rest.front();
        m_rest.remove_prefix(1);
        return unit;
    }

    // In an 8-bit pattern, units above 127 are bytes and stay as they are.
    char16_t Fold(char16_t unit) const
    {
        return m_program.caseSensitive || (m_eightBit && unit > 127) ? unit : ToLowerChar(unit);
    }

    // The reference is valid only until the next Add, which may reallocate the nodes.
    TExpressionNode& Node(int index) { return m_program.nodes[index]; }

    TFragment Add(TExpressionNode::EType type, int value = 0, int other = -1)
    {
        const int index = int(m_program.nodes.size());
        m_program.nodes.push_back({.type = type, .value = value, .other = other});
        return {index, index};
    }

    TFragment Chain(TFragment first, TFragment second)
    {
        Node(first.exit).next = second.start;
        return {first.start, second.exit};
    }

    TFragment Either(TFragment preferred, TFragment fallback);
    TFragment ParseAlternatives(int depth);
    TFragment ParseSequence(int depth);
    TFragment ParseRepetition(int depth);
    TFragment ParseAtom(int depth);
    TFragment ParseTag(int depth);
    TFragment ParseEscape();
    TFragment ParseSet();
    char16_t ParseEscapedCharacter();
    char16_t ParseCharacterCode(size_t width, int base);

    std::u16string_view m_rest;
    const std::string_view m_metacharacters;
    const bool m_eightBit;
    TExpressionProgram m_program;
};

// The split's `other` leads to the preferred branch and its `next` to the fallback, the order in
// which MatchTagged tries them. Both branches end in one jump, so the result has a single exit.
TFragment TExpressionParser::Either(TFragment preferred, TFragment fallback)
{
    const TFragment split = Add(TExpressionNode::Split, 0, preferred.start);
    const TFragment join = Add(TExpressionNode::Jump);
    Chain(preferred, join);
    return Chain(Chain(split, fallback), join);
}

TFragment TExpressionParser::ParseAlternatives(int depth)
{
    TFragment result = ParseSequence(depth);
    // Each new alternative is preferred to all before it. An empty alternative, as in "a|", is a
    // syntax error because a sequence needs at least one atom.
    while (Skip(Alternative))
        result = Either(ParseSequence(depth), result);
    return result;
}

TFragment TExpressionParser::ParseSequence(int depth)
{
    TFragment result = ParseRepetition(depth);
    while (!m_rest.empty() && !At(Alternative) && !At(GroupClose) && !At(TagClose))
        result = Chain(result, ParseRepetition(depth));
    return result;
}

TFragment TExpressionParser::ParseRepetition(int depth)
{
    const TFragment atom = ParseAtom(depth);
    if (Skip(Optional))
        return Either(atom, Add(TExpressionNode::Jump));

    const bool mayBeAbsent = Skip(ZeroOrMore);
    if (!mayBeAbsent && !Skip(OneOrMore))
        return atom;
    // The split leads back into the atom or onward through its open `next`. Entering at the split
    // allows zero rounds, entering at the atom requires one. One operator is taken per atom, so
    // "a**" fails at the second star.
    const TFragment loop = Add(TExpressionNode::Split, 0, atom.start);
    const TFragment repeated = Chain(atom, loop);
    return mayBeAbsent ? loop : repeated;
}

TFragment TExpressionParser::ParseAtom(int depth)
{
    // The optional operator is not listed, so where an atom is due, as in "a*?", the "?" is an
    // ordinary character.
    static constexpr ERole kCannotBeginAnAtom[] = {Alternative, GroupClose, ClassClose,
                                                   TagClose,    ZeroOrMore, OneOrMore};
    if (depth > kMaximumNesting || std::ranges::any_of(kCannotBeginAnAtom, [this](ERole role) { return At(role); }))
        throw TSyntaxError();

    if (Skip(GroupOpen)) {
        const TFragment group = ParseAlternatives(depth + 1);
        Expect(GroupClose);
        return group;
    }
    // The marker and the atom after it form one atom, so a following operator repeats both.
    if (Skip(Marker)) {
        const TFragment marker = Add(TExpressionNode::Marker);
        return Chain(marker, ParseAtom(depth + 1));
    }
    if (Skip(TagOpen))
        return ParseTag(depth + 1);
    if (Skip(ClassOpen))
        return ParseSet();
    if (Skip(Escape))
        return ParseEscape();
    if (Skip(AnyCharacter))
        return Add(TExpressionNode::Any);
    if (Skip(LineStart))
        return Add(TExpressionNode::LineStart);
    if (Skip(LineEnd))
        return Add(TExpressionNode::LineEnd);
    return Add(TExpressionNode::Character, Fold(Take()));
}

TFragment TExpressionParser::ParseTag(int depth)
{
    // Numbered before the content is parsed, so tags count from 0 in the order of their openers:
    // in "{a{b}}{c}" the last is 2.
    const int tag = m_program.tagCount++;
    const TFragment open = Add(TExpressionNode::TagOpen, tag);
    const TFragment content = Chain(open, ParseAlternatives(depth));
    Expect(TagClose);
    return Chain(content, Add(TExpressionNode::TagClose, tag));
}

TFragment TExpressionParser::ParseEscape()
{
    // Class letters come first; any other unit is a literal or control character. At the end of
    // the pattern the search finds nothing, and Take then throws.
    if (m_rest.find_first_of(kExpressionClassLetters) != 0)
        return Add(TExpressionNode::Character, ParseEscapedCharacter());
    const char16_t letter = Take();
    return Add(letter == 'b' ? TExpressionNode::WordBoundary : TExpressionNode::Class, letter);
}

TFragment TExpressionParser::ParseSet()
{
    const TFragment set = Add(TExpressionNode::Set, Skip(Negation));
    // This reference into the node list holds because nothing in the loop below adds a node.
    std::vector<TCharacterRange>& ranges = Node(set.start).ranges;
    const auto parseMember = [this] {
        if (At(ClassClose) || m_rest.starts_with(u'\n'))
            throw TSyntaxError();
        return Skip(Escape) ? ParseEscapedCharacter() : Fold(Take());
    };

    while (!Skip(ClassClose)) {
        if (Skip(Range)) {
            if (ranges.empty())
                throw TSyntaxError();
            // Widens the last member, so "[a-c-e]" becomes a to e. A reversed range such as
            // "[z-a]" contains nothing.
            ranges.back().high = parseMember();
        } else if (Skip(LineStart) || Skip(LineEnd)) {
            // An anchor in a class matches no character, but still counts as a member.
            ranges.push_back(kEmptyRange);
        } else {
            const char16_t member = parseMember();
            ranges.push_back({member, member});
        }
    }
    return set;
}

char16_t TExpressionParser::ParseEscapedCharacter()
{
    // Decimal codes exist only in 8-bit patterns; in wide ones an escaped digit is that digit.
    if (m_eightBit && !m_rest.empty() && IsAsciiDigit(m_rest.front()))
        return ParseCharacterCode(3, 10);

    const char16_t unit = Take();
    switch (unit) {
    case 'e': return u'\x1B';
    case 'n': return u'\n';
    case 'r': return u'\r';
    case 't': return u'\t';
    default: return m_eightBit && unit == 'x' ? ParseCharacterCode(2, 16) : Fold(unit);
    }
}

/// The field has a fixed width, even when its digits end earlier.
char16_t TExpressionParser::ParseCharacterCode(size_t width, int base)
{
    const std::u16string_view field = m_rest.substr(0, width);
    m_rest.remove_prefix(field.size());

    // For "/65b" the field is "65b": the digits give 65, "b" ends the number, and all three units
    // are consumed.
    int code = 0;
    for (const char16_t unit : field) {
        const size_t digit = std::u16string_view(u"0123456789abcdef", base).find(ToLowerChar(unit));
        if (digit == std::u16string_view::npos)
            break;
        code = code * base + int(digit);
    }
    // Codes wrap at 256, so "/300" yields 44, a comma. Folding applies too: "/x41" becomes "a"
    // when case is ignored.
    return Fold(char16_t(code & 0xFF));
}

} // namespace

std::shared_ptr<const TExpressionProgram> ParseExpression(std::u16string_view pattern, bool eightBit,
                                                          bool caseSensitive, std::string_view metacharacters)
{
    // At indexes the string with every role, so a table of another length is refused before
    // parsing.
    if (metacharacters.size() != RoleCount)
        return nullptr;
    try {
        return std::make_shared<TExpressionProgram>(
            TExpressionParser(pattern, eightBit, caseSensitive, metacharacters).Parse());
    } catch (const TSyntaxError&) {
        return nullptr;
    }
}

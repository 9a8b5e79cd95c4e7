/*
 * Translates a pattern into the program that the backtracking machine runs. A recursive descent
 * goes from alternatives through sequences and pieces to atoms, and each level returns a TFragment
 * that its caller joins to others. Jumps are relative, so fragments can be copied without
 * adjustment, while captures, registers and sets are numbered in the shared TPatternProgram. A
 * missing fragment means that nothing was there to read; errors are thrown and turned into a
 * return value by ParsePattern.
 */
#include "base/patterns/pattern_program.h"

#include <optional>

namespace {

using enum TPatternInstruction::EOperation;

constexpr char16_t kEscape = '/';
// Bounds the recursion, which deepens with each open bracket and each "!".
constexpr int kMaximumNesting = 200;
constexpr std::u16string_view kOpeners = u"([{";
constexpr std::u16string_view kClosers = u")]}";
constexpr std::u16string_view kBasicClassLetters = u"dDlLwW";
constexpr std::u16string_view kFullClassLetters = u"dDlLwWvVyYsSbxXfF";

/// Each is its letter followed by its expansion.
constexpr std::u16string_view kBasicAbbreviations[] = {u"z([a-zA-Z]+)", u"u([0-9]+)", u"i([-/+]?[0-9]+)",
                                                       uR"~(q("[^"]*")|('[^']*'))~"};
// Expansions group with "(" and not "{", so they do not shift the numbers of the user's captures.
constexpr std::u16string_view kIdentifierAbbreviation = u"e(/v/y*)";

bool Contains(std::u16string_view units, char16_t unit)
{
    return units.find(unit) != std::u16string_view::npos;
}

/// The code of a part of the pattern.
struct TFragment {
    TFragment() = default;
    // A single instruction counts as not empty, even TextEnd or a class that can succeed without
    // moving. RequireAdvance catches those cases when the program runs.
    TFragment(TPatternInstruction::EOperation operation, int operand = 0)
        : code{{operation, operand}}, canBeEmpty(false)
    {
    }

    int Size() const { return int(code.size()); }
    void Emit(TPatternInstruction::EOperation operation, int operand = 0) { code.push_back({operation, operand}); }

    void Append(const TFragment& other)
    {
        code.insert(code.end(), other.code.begin(), other.code.end());
        // A sequence can be empty only if all its parts can; the default of true makes an empty
        // fragment neutral.
        canBeEmpty = canBeEmpty && other.canBeEmpty;
    }

    std::vector<TPatternInstruction> code;
    bool canBeEmpty = true;
};

/// Whether a "|" lies at the level of the text's start. Brackets count even inside a class.
bool HasAlternatives(std::u16string_view text)
{
    int depth = 0;
    // A closing bracket of the enclosing level takes the depth to -1 and ends the search. In
    // "a{b|c}d|e" the first bar lies at depth 1 and is passed over; the second counts.
    for (size_t i = 0; i < text.size() && depth >= 0; ++i) {
        if (text[i] == '|' && depth == 0)
            return true;
        if (text[i] == kEscape)
            ++i;
        else
            depth += Contains(kOpeners, text[i]) - Contains(kClosers, text[i]);
    }
    return false;
}

TFragment Either(const TFragment& first, const TFragment& second)
{
    TFragment result;
    // With one instruction on each side, PreferNext stands at 0 with the distance 3, the first at
    // 1, Jump at 2 with the distance 2, and the second at 3. Both ways meet at 4.
    result.Emit(PreferNext, first.Size() + 2);
    result.Append(first);
    result.Emit(Jump, second.Size() + 1);
    result.Append(second);
    result.canBeEmpty = first.canBeEmpty || second.canBeEmpty;
    return result;
}

/// Throws EPatternError.
class TPatternParser {
public:
    TPatternParser(std::u16string_view pattern, EPatternSyntax syntax, TPatternProgram& program)
        : m_rest(pattern), m_full(syntax == EPatternSyntax::Full), m_program(program)
    {
    }

    /// Reads up to the end or to a closing bracket of any kind.
    TFragment ParseAlternatives(int depth);

private:
    bool Skip(char16_t unit)
    {
        const bool found = m_rest.starts_with(unit);
        m_rest.remove_prefix(found ? 1 : 0);
        return found;
    }

    /// Only a class can run into the end of the pattern here.
    char16_t Take()
    {
        if (m_rest.empty())
            throw EPatternError::MissingBracket;
        const char16_t unit = m_rest.front();
        m_rest.remove_prefix(1);
        return unit;
    }

    char16_t Fold(char16_t unit) const { return m_program.caseSensitive ? unit : ToLowerChar(unit); }

    std::optional<TFragment> ParseSequence(int depth, bool endsAtBar);
    std::optional<TFragment> ParsePiece(int depth);
    std::optional<TFragment> ParseAtom(int depth);
    std::optional<TFragment> ParseLookAhead(int depth);
    std::optional<TFragment> ParseAbbreviation(char16_t letter);
    TFragment ParseCapture(int depth);
    TFragment ParseEscape();
    TFragment ParseSet();
    char16_t ParseSetMember();
    TFragment Repeat(const TFragment& atom, char16_t quantifier, bool lazy);

    std::u16string_view m_rest;
    const bool m_full;
    TPatternProgram& m_program;
};

TFragment TPatternParser::ParseAlternatives(int depth)
{
    const int earlierCaptures = m_program.captureCount;
    const bool hasAlternatives = HasAlternatives(m_rest);

    // Without a bar at this level, one that still turns up is read as an ordinary character, as in
    // "[(]a|b", where the "(" in the class hides it.
    std::optional<TFragment> result = ParseSequence(depth, hasAlternatives);
    while (Skip('|')) {
        const std::optional<TFragment> next = ParseSequence(depth, true);
        // Once a list has an empty alternative the rest is still parsed, to get past its text and
        // to report its errors.
        result = result && next ? std::optional(Either(*result, *next)) : std::nullopt;
    }

    // An empty alternative discards the whole list.
    if (!result)
        m_program.captureCount = earlierCaptures;
    return result.value_or(TFragment());
}

std::optional<TFragment> TPatternParser::ParseSequence(int depth, bool endsAtBar)
{
    std::optional<TFragment> sequence;
    while (!(endsAtBar && m_rest.starts_with(u'|'))) {
        const std::optional<TFragment> piece = ParsePiece(depth);
        if (!piece)
            break;
        (sequence ? *sequence : sequence.emplace()).Append(*piece);
    }
    return sequence;
}

std::optional<TFragment> TPatternParser::ParsePiece(int depth)
{
    const std::optional<TFragment> atom = ParseAtom(depth);
    if (!atom || m_rest.empty() || !Contains(u"?*+", m_rest.front()))
        return atom;
    // Only one quantifier, with its "?", belongs to an atom. In "a**" the second star starts a new
    // piece and stands for itself.
    const char16_t quantifier = Take();
    return Repeat(*atom, quantifier, Skip('?'));
}

TFragment TPatternParser::Repeat(const TFragment& atom, char16_t quantifier, bool lazy)
{
    const bool loops = quantifier != '?';
    // "?" runs its atom at most once, so an atom that can be empty is allowed there.
    if (loops && atom.canBeEmpty)
        throw EPatternError::EmptyRepetition;

    // Each repetition has its own register, so nested ones do not overwrite each other's marks.
    const int mark = m_program.registerCount++;
    TFragment round;
    round.Emit(MarkPosition, mark);
    round.Append(atom);
    round.Emit(RequireAdvance, mark);
    // For "a*" the round is MarkPosition, Character, RequireAdvance and this Jump, whose distance
    // of -4 leads back to the choice in front of the round.
    if (loops)
        round.Emit(Jump, -round.Size() - 1);

    TFragment result;
    if (quantifier == '+') {
        // The first round is no choice, and need not move.
        result.Emit(ClearRegister, mark);
        // Leads past the choice and MarkPosition straight to the atom. The register was cleared to
        // -1, which equals no position, so RequireAdvance lets the first round pass.
        result.Emit(Jump, 3);
    }
    // The distance leads behind the round. Greedy repetition enters the round first, lazy
    // repetition leaves first.
    result.Emit(lazy ? PreferJump : PreferNext, round.Size() + 1);
    result.Append(round);
    result.canBeEmpty = quantifier != '+';
    return result;
}

std::optional<TFragment> TPatternParser::ParseAtom(int depth)
{
    if (depth > kMaximumNesting)
        throw EPatternError::TooDeep;
    // The closing bracket is left in place for the caller that opened it, which checks its kind.
    if (m_rest.empty() || Contains(kClosers, m_rest.front()))
        return std::nullopt;

    const char16_t unit = Take();
    // "$" is an anchor only as the pattern's last character, and a lone "/" there means the same.
    // Elsewhere "$" stands for itself, and ParseEscape can count on a character to take.
    if (m_rest.empty() && (unit == '$' || unit == kEscape))
        return TFragment(TextEnd);

    switch (unit) {
    case '.': return TFragment(Any);
    case '[': return ParseSet();
    case '{': return ParseCapture(depth + 1);
    case '!': return ParseLookAhead(depth + 1);
    case kEscape: return ParseEscape();
    case '(': {
        TFragment group = ParseAlternatives(depth + 1);
        if (!Skip(')'))
            throw EPatternError::MissingParenthesis;
        return group;
    }
    default: return TFragment(Character, Fold(unit));
    }
}

TFragment TPatternParser::ParseCapture(int depth)
{
    // The number is taken before the content is parsed, so captures count by their opening braces:
    // in "{a{b}}" the outer one is 0 and the inner one 1.
    const int index = m_program.captureCount++;
    TFragment capture;
    capture.Emit(CaptureStart, index);
    capture.Append(ParseAlternatives(depth));
    capture.Emit(CaptureEnd, index);
    if (!Skip('}'))
        throw EPatternError::MissingBrace;
    return capture;
}

std::optional<TFragment> TPatternParser::ParseLookAhead(int depth)
{
    // Reads an atom and no quantifier, so in "!a*" the star repeats the whole look-ahead.
    const std::optional<TFragment> atom = ParseAtom(depth);
    if (!atom)
        return std::nullopt;
    TFragment test;
    // For "!a" the distance is 3, past Character and Succeed. That Succeed ends only the nested
    // run.
    test.Emit(NotAhead, atom->Size() + 2);
    test.Append(*atom);
    test.Emit(Succeed);
    return test;
}

TFragment TPatternParser::ParseEscape()
{
    const char16_t unit = Take();
    // The letter is not folded, because its case tells a class from its negation.
    if (Contains(m_full ? kFullClassLetters : kBasicClassLetters, unit))
        return {Class, unit};
    if (m_full && unit >= '1' && unit <= '9') {
        // Only captures opened so far count: in "{a}/2" the index is 1 and the count 1, which is
        // an error.
        if (unit - '1' >= m_program.captureCount)
            throw EPatternError::UnknownCapture;
        return {BackReference, unit - '1'};
    }
    return ParseAbbreviation(unit).value_or(TFragment(Character, Fold(unit)));
}

std::optional<TFragment> TPatternParser::ParseAbbreviation(char16_t letter)
{
    const auto expand = [this](std::u16string_view abbreviation) {
        // The expansion is parsed as Full even for a Basic pattern, and adds its sets and
        // registers to the same program.
        return TPatternParser(abbreviation.substr(1), EPatternSyntax::Full, m_program).ParseAlternatives(0);
    };
    for (const std::u16string_view abbreviation : kBasicAbbreviations) {
        if (abbreviation.starts_with(letter))
            return expand(abbreviation);
    }
    if (m_full && kIdentifierAbbreviation.starts_with(letter))
        return expand(kIdentifierAbbreviation);
    return std::nullopt;
}

TFragment TPatternParser::ParseSet()
{
    const bool negated = Skip('^');
    std::vector<TCharacterRange> ranges;
    while (!Skip(']')) {
        // A hyphen may come first, as in "[-a]", but not last, as in "[a-c-]".
        if (!ranges.empty() && m_rest.starts_with(u"-]"))
            throw EPatternError::MissingBracket;

        const char16_t low = ParseSetMember();
        char16_t high = low;
        if (Skip('-')) {
            high = Fold(Take());
            if (high == ']')
                throw EPatternError::MissingBracket;
            // Both bounds are folded before they are compared. "[a-Z]" is reversed with case, as
            // 97 is above 90, but becomes a to z without.
            if (high < low)
                throw EPatternError::ReversedRange;
        }
        ranges.push_back({low, high});
    }
    if (ranges.empty())
        throw EPatternError::EmptyClass;

    m_program.sets.push_back(std::move(ranges));
    return {negated ? NegatedSet : Set, int(m_program.sets.size()) - 1};
}

char16_t TPatternParser::ParseSetMember()
{
    // The escape is dropped in both syntaxes, so "/]" puts a bracket into the class. The control
    // characters exist only in the full one, and "/d" is just the letter here.
    if (Skip(kEscape) && m_full) {
        if (Skip('n'))
            return '\n';
        if (Skip('r'))
            return '\r';
        if (Skip('t'))
            return '\t';
    }
    return Fold(Take());
}

} // namespace

EPatternError ParsePattern(std::u16string_view pattern, EPatternSyntax syntax, bool caseSensitive,
                           TPatternProgram& program)
{
    program.caseSensitive = caseSensitive;
    // The anchor applies to the whole program: "^a|b" tries both alternatives at the start of the
    // text only. A "^" further on is an ordinary character.
    program.anchored = pattern.starts_with(u'^');
    try {
        TFragment body = TPatternParser(pattern.substr(program.anchored ? 1 : 0), syntax, program).ParseAlternatives(0);
        body.Emit(Succeed);
        // The code is stored only on success. After an error the program may hold counts and sets
        // but no code, and must not be run.
        program.code = std::move(body.code);
        return EPatternError::None;
    } catch (const EPatternError error) {
        return error;
    }
}

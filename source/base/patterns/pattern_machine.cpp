/*
 * Searches a text by running a pattern's program from one start after another. Step carries out
 * single instructions and pushes choices, together with the old values of captures and registers,
 * onto one stack. When a step fails, Backtrack unwinds that stack to the latest choice and Run
 * goes on from there. A look-ahead starts a nested Run on the same stack, kept apart by a floor. A
 * failed run undoes its own writes, so one machine serves all starts.
 */
#include "base/patterns/pattern_program.h"

#include <algorithm>

namespace {

using enum TPatternInstruction::EOperation;

constexpr std::u16string_view kForbiddenInFileNames = u"*?<>:\"/|\\";

/// Runs a program over one text. Choices wait on a stack of its own; only a look-ahead recurses.
class TPatternMachine {
public:
    TPatternMachine(const TPatternProgram& program, TPatternMatch& match)
        : m_program(program), m_text(match.text), m_captures(match.captures), m_registers(program.registerCount, -1)
    {
    }

    /// The end of the match, or -1. A failure leaves the captures as they were.
    int Run(int instruction, int position);

private:
    /// A choice still to try, or with `variable` the value to give back to a capture bound or a register.
    struct TBacktrack {
        // Points into m_captures or m_registers, so neither may be resized while entries wait.
        int* variable;
        int instruction;
        int value;
    };

    char16_t At(int position) const
    {
        return m_program.caseSensitive ? m_text[position] : ToLowerChar(m_text[position]);
    }

    bool Step(int& instruction, int& position);
    bool Backtrack(size_t floor, int& instruction, int& position);
    bool MatchesAhead(int instruction, int position);
    bool MatchClass(char16_t letter, int& position) const;
    bool MatchBackReference(TPatternSpan capture, int& position) const;
    bool IsInSet(int set, char16_t unit) const;
    // The old value goes onto the stack with each write, in order, so that unwinding restores the
    // state in which a choice was made.
    void Assign(int& variable, int value) { m_stack.push_back({&variable, 0, std::exchange(variable, value)}); }

    const TPatternProgram& m_program;
    const char16_t* m_text;
    std::vector<TPatternSpan>& m_captures;
    std::vector<int> m_registers;
    std::vector<TBacktrack> m_stack;
};

int TPatternMachine::Run(int instruction, int position)
{
    // Entries below the floor belong to the run around a look-ahead and are not this run's to
    // take. After a success its own entries are still on the stack.
    const size_t floor = m_stack.size();
    while (m_program.code[instruction].operation != Succeed) {
        if (!Step(instruction, position) && !Backtrack(floor, instruction, position))
            return -1;
    }
    return position;
}

bool TPatternMachine::Step(int& instruction, int& position)
{
    const auto [operation, operand] = m_program.code[instruction];
    // The distance counts from the instruction itself, so the target is taken before the
    // increment: at 4 with the operand 3 the target is 7, while plain progress leads to 5.
    const int target = instruction++ + operand;
    const char16_t unit = At(position);
    // The terminator is never accepted, which keeps the position from running behind the text. The
    // increment yields at least 1 and so counts as true.
    const auto advanceIf = [&](bool accepted) { return accepted && unit != 0 && ++position; };

    switch (operation) {
    case Any: return advanceIf(true);
    case Character: return advanceIf(unit == operand);
    case Set: return advanceIf(IsInSet(operand, unit));
    case NegatedSet: return advanceIf(!IsInSet(operand, unit));
    case Class: return MatchClass(char16_t(operand), position);
    case TextEnd: return unit == 0;
    case BackReference: return MatchBackReference(m_captures[operand], position);
    case RequireAdvance: return position != m_registers[operand];
    // The nested run starts at the instruction behind this one and ends at its own Succeed; the
    // exchange has already sent the outer run to the target.
    case NotAhead: return !MatchesAhead(std::exchange(instruction, target), position);
    case CaptureStart: Assign(m_captures[operand].start, position); break;
    case CaptureEnd: Assign(m_captures[operand].end, position); break;
    case ClearRegister: Assign(m_registers[operand], -1); break;
    case MarkPosition: Assign(m_registers[operand], position); break;
    case Jump: instruction = target; break;
    case PreferNext: m_stack.push_back({nullptr, target, position}); break;
    case PreferJump: m_stack.push_back({nullptr, std::exchange(instruction, target), position}); break;
    case Succeed: break;
    }
    return true;
}

/// Returns to the latest choice above the floor, if there is one.
bool TPatternMachine::Backtrack(size_t floor, int& instruction, int& position)
{
    while (m_stack.size() > floor) {
        const TBacktrack entry = m_stack.back();
        m_stack.pop_back();
        if (!entry.variable) {
            instruction = entry.instruction;
            position = entry.value;
            return true;
        }
        *entry.variable = entry.value;
    }
    return false;
}

bool TPatternMachine::MatchesAhead(int instruction, int position)
{
    const size_t floor = m_stack.size();
    const bool matches = Run(instruction, position) >= 0;
    // After a success the stack still holds the look-ahead's entries. Unwinding them takes back
    // its captures and registers and drops its choices, so nothing outside can return into it.
    while (m_stack.size() > floor)
        Backtrack(floor, instruction, position);
    return matches;
}

bool TPatternMachine::MatchClass(char16_t letter, int& position) const
{
    const char16_t unit = At(position);
    const bool negated = IsUpperChar(letter);
    if (letter == 'b' && position == 0)
        return true;
    // At the end of the text a negated class such as /D succeeds without moving. A repetition of
    // it is then stopped by RequireAdvance.
    if (unit == 0)
        return negated && letter != 'X' && letter != 'F';

    bool member = false;
    switch (ToLowerChar(letter)) {
    case 'd': member = IsAsciiDigit(unit); break;
    case 'l': member = IsLetterChar(unit); break;
    case 'w': member = IsLetterChar(unit) || IsAsciiDigit(unit); break;
    case 'v': member = IsLetterChar(unit) || unit == '_'; break;
    case 'y': member = IsLetterChar(unit) || IsAsciiDigit(unit) || unit == '_'; break;
    case 's': member = IsBlankChar(unit); break;
    case 'b': member = IsBlankChar(unit) || unit == '\n' || unit == '\r'; break;
    case 'x': member = unit <= 127; break;
    case 'f': member = kForbiddenInFileNames.find(unit) == std::u16string_view::npos; break;
    }
    // For /D and "5" both are true, so the class fails; for /D and "a" only `negated` is, and it
    // matches.
    if (member == negated)
        return false;
    ++position;
    return true;
}

bool TPatternMachine::MatchBackReference(TPatternSpan capture, int& position) const
{
    if (!capture.IsSet())
        return false;
    for (int index = capture.start; index < capture.end; ++index) {
        // The captured part holds no terminator, so the end of the text is a mismatch and stops
        // the loop. The position may have moved by then; Backtrack replaces it.
        if (At(index) != At(position++))
            return false;
    }
    return true;
}

bool TPatternMachine::IsInSet(int set, char16_t unit) const
{
    return std::ranges::any_of(m_program.sets[set], [unit](TCharacterRange range) { return range.Contains(unit); });
}

} // namespace

bool RunPattern(const TPatternProgram& program, TPatternMatch& match)
{
    // The captures get their size before the machine runs, because its stack keeps pointers to
    // them.
    match.captures.assign(program.captureCount, {});
    TPatternMachine machine(program, match);
    for (match.start = 0;; ++match.start) {
        match.end = machine.Run(0, match.start);
        if (match.end >= 0)
            return true;
        // For "ab" the starts 0 and 1 are tried, and the search ends at 1 because the terminator
        // follows. An empty text is tried once, at 0.
        if (program.anchored || !match.text[match.start] || !match.text[match.start + 1])
            return false;
    }
}

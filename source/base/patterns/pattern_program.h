#pragma once

#include "base/patterns/character_classes.h"
#include "base/patterns/pattern.h"

/// One step of the backtracking machine behind TPattern. Distances count from the instruction itself.
struct TPatternInstruction {
    enum EOperation {
        Any,
        Character, ///< The operand.
        Class,     ///< The operand is the letter of the escape.
        Set,       ///< The operand is an index into the program's sets.
        NegatedSet,
        TextEnd,
        BackReference, ///< The operand is a capture's index.
        CaptureStart,
        CaptureEnd,
        Jump,
        PreferNext,     ///< Goes on, and after a failure at the distance.
        PreferJump,     ///< Goes on at the distance, and after a failure here.
        ClearRegister,  ///< The operand is a register.
        MarkPosition,   ///< Stores the position in the register.
        RequireAdvance, ///< Fails at the marked position, which ends a repetition that does not move.
        NotAhead,       ///< Fails when the code behind it succeeds; otherwise goes on at the distance.
        Succeed,
    };

    EOperation operation;
    int operand = 0;
};

/// Without case, the characters of a program are stored in lower case.
struct TPatternProgram {
    std::vector<TPatternInstruction> code;
    std::vector<std::vector<TCharacterRange>> sets;
    int captureCount = 0;
    int registerCount = 0;
    bool caseSensitive = true;
    bool anchored = false;
};

/// Fills a fresh program.
EPatternError ParsePattern(std::u16string_view pattern, EPatternSyntax syntax, bool caseSensitive,
                           TPatternProgram& program);

bool RunPattern(const TPatternProgram& program, TPatternMatch& match);

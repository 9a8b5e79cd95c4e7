#pragma once

/// What a command-line handler, and a whole parse, answers.
enum ECommandLineResults : int {
    eCommandLineContinue = 0,
    eCommandLineStop = 2,
    eCommandLineError = 3,
};

/// True for a stop and for an error.
constexpr bool EndsCommandLine(ECommandLineResults result)
{
    return (result & eCommandLineStop) != 0;
}

#pragma once

#include "base/strings/tstring.h"

#include <vector>

/// Splits a command line at blanks and tabs outside double quotes; backslashes escape quotes only.
/// Call it first without arrays to learn their sizes, and then again to fill them. The argument count includes a final
/// null pointer, and the character count one terminator for each argument.
void SplitCommandLine(const char* commandLine, char** arguments, char* characters, int& argumentCount,
                      int& characterCount);

/// The arguments of a command line, sorted by kind.
struct TCommandArguments {
    explicit TCommandArguments(TATextArg commandLine);

    std::vector<TWString> options;    ///< "name=value" for -name=value.
    std::vector<TWString> parameters; ///< Those that do not begin with "-".
    std::vector<TWString> switches;   ///< "name" for -name.
    std::vector<TAString> allArguments;
};

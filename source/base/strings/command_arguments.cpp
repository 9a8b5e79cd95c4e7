/*
 * Splits a command line into arguments and either packs them into the caller's arrays or sorts
 * them by kind. ReadArguments() skips the blanks between arguments, and ReadArgument() moves the
 * same position on behind each one. Both public ways in use this list and so share its quoting
 * rules.
 */
#include "base/strings/command_arguments.h"

#include <algorithm>
#include <cstring>

namespace {

/// Reads one argument and leaves the position behind it.
TAString ReadArgument(const char*& position)
{
    TAString argument;
    bool quoted = false;
    while (*position && (quoted || (*position != ' ' && *position != '\t'))) {
        const int backslashes = static_cast<int>(std::strspn(position, "\\"));
        if (position[backslashes] != '"') {
            // A run of backslashes with no quote behind it is copied whole; without backslashes,
            // one character is.
            const int literalCount = std::max(backslashes, 1);
            argument.Insert(TAString::kToEnd, position, literalCount);
            position += literalCount;
            continue;
        }

        // Before a quote each pair gives one backslash, and an odd one makes the quote literal:
        // three and a quote give \".
        argument.InsertChar(TAString::kToEnd, '\\', backslashes / 2);
        position += backslashes + 1;
        if (backslashes % 2 != 0) {
            argument += '"';
            continue;
        }
        // A doubled quote inside quotes gives one quote and also ends the quoting.
        if (quoted && *position == '"')
            argument += *position++;
        quoted = !quoted;
    }
    return argument;
}

std::vector<TAString> ReadArguments(const char* position)
{
    std::vector<TAString> arguments;
    // A null command line gives no arguments.
    while (position && *(position += std::strspn(position, " \t")))
        arguments.push_back(ReadArgument(position));
    return arguments;
}

} // namespace

void SplitCommandLine(const char* commandLine, char** arguments, char* characters, int& argumentCount,
                      int& characterCount)
{
    argumentCount = 0;
    characterCount = 0;
    for (const TAString& argument : ReadArguments(commandLine)) {
        char* copy = characters ? std::strcpy(characters + characterCount, argument.c_str()) : nullptr;
        if (arguments)
            arguments[argumentCount] = copy;
        ++argumentCount;
        characterCount += argument.GetLength() + 1;
    }
    if (arguments)
        arguments[argumentCount] = nullptr;
    ++argumentCount;
}

TCommandArguments::TCommandArguments(TATextArg commandLine) : allArguments(ReadArguments(commandLine.c_str()))
{
    for (const TAString& argument : allArguments) {
        // A lone "-" becomes a switch with an empty name.
        if (!argument.StartsWith("-"))
            parameters.emplace_back(argument);
        else
            (argument.FindChar('=') >= 0 ? options : switches).emplace_back(argument.GetRange(1));
    }
}

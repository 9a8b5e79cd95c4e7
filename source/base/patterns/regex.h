#pragma once

#include "base/strings/tstring.h"

#include <memory>
#include <vector>

/// A Perl-compatible regular expression over 8-bit text. One object belongs to one thread at a time.
/// A pattern that does not compile matches nothing. A negative length means up to the terminator.
class TRegex {
public:
    enum EOption : unsigned {
        kFirstGroup = 1, ///< Results are capture group 1, which the pattern must have, instead of the whole match.
        kIgnoreCase = 2,
        kUtf8 = 4, ///< A subject that is not well-formed then has no match.
    };

    explicit TRegex(const char* pattern, unsigned options = 0);
    ~TRegex();

    bool Compile(const char* pattern, unsigned options = 0);
    bool IsValid() const { return bool(m_compiled); }

    /// The first match, with its offset in `position` (-1 without one). On a match `captures` gets one entry per group;
    /// the entry of a group that took no part is left as it was.
    TAString Match(const char* subject, int length = -1, int* position = nullptr,
                   std::vector<TAString>* captures = nullptr);

    /// Appends every match and returns the new size of `results`.
    int FindAll(const char* subject, int length, std::vector<TAString>& results);

private:
    struct TCompiled;

    std::unique_ptr<TCompiled> m_compiled;
};

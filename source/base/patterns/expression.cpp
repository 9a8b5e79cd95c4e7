/*
 * Compiles patterns through a small cache and runs the resulting programs over texts to search and
 * replace. Compile fetches a shared program, or null after a syntax error. MatchAt chooses the
 * matching engine by whether the program has tags, Search tries MatchAt at one index after
 * another, and ReplaceAll runs Search in All mode and builds its output inside the callback.
 * Programs are shared as const and a mutex guards the cache's list, so several expressions can use
 * one program at the same time.
 */
#include "base/patterns/expression.h"

#include "base/patterns/expression_matcher.h"

#include <algorithm>
#include <list>
#include <mutex>

namespace {

using TProgramPointer = std::shared_ptr<const TExpressionProgram>;

/// The most recently used expressions of one width.
template <class Char>
class ExpressionCache {
public:
    static ExpressionCache& Instance()
    {
        // Never destroyed: file names are checked while static objects go.
        static auto* cache = new ExpressionCache;
        return *cache;
    }

    TProgramPointer Get(std::basic_string_view<Char> pattern, bool caseSensitive, std::string_view metacharacters)
    {
        // Held while parsing too, so two threads that ask for the same new valid pattern compile
        // it once.
        const std::scoped_lock lock(m_mutex);
        const auto found = std::ranges::find_if(m_entries, [&](const TEntry& entry) {
            return entry.pattern == pattern && entry.program->caseSensitive == caseSensitive &&
                   entry.metacharacters == metacharacters;
        });
        if (found != m_entries.end()) {
            // Splicing relinks the list node without copying it, so `found` stays valid. The front
            // is the entry used last, the back the one to evict.
            m_entries.splice(m_entries.begin(), m_entries, found);
            return found->program;
        }

        std::u16string units;
        // Going through the unsigned type keeps a byte such as 0xE9 at 0x00E9; where char is
        // signed, a direct conversion would give 0xFFE9.
        for (const Char unit : pattern)
            units += static_cast<std::make_unsigned_t<Char>>(unit);
        TProgramPointer program = ParseExpression(units, sizeof(Char) == 1, caseSensitive, metacharacters);
        // A pattern that fails to parse is not stored, so it displaces no valid entry and is
        // parsed again at the next request.
        if (program) {
            m_entries.push_front({std::basic_string<Char>(pattern), std::string(metacharacters), program});
            if (m_entries.size() > kCapacity)
                m_entries.pop_back();
        }
        return program;
    }

private:
    static constexpr size_t kCapacity = 10;

    struct TEntry {
        std::basic_string<Char> pattern;
        std::string metacharacters;
        TProgramPointer program;
    };

    std::mutex m_mutex;
    std::list<TEntry> m_entries;
};

template <class Char>
bool IsWholeWord(const Char* text, int first, int length)
{
    return (first == 0 || !IsWordChar(text[first - 1])) && !IsWordChar(text[first + length]);
}

/// Follows rising indices through a text.
struct TLineCounter {
    template <class Char>
    void AdvanceTo(const Char* text, int index)
    {
        for (; position < index; ++position) {
            if (text[position] == '\n') {
                ++line;
                lineStart = position + 1;
            }
        }
    }

    int position = 0;
    int line = 0;
    int lineStart = 0;
};

} // namespace

template <class Char>
TExpression<Char> TExpression<Char>::Create(const TTextArg<Char>& pattern, bool caseSensitive)
{
    TExpression expression;
    expression.Compile(pattern, caseSensitive);
    return expression;
}

template <class Char>
bool TExpression<Char>::Compile(const TTextArg<Char>& pattern, bool caseSensitive, std::string_view metacharacters)
{
    m_program = ExpressionCache<Char>::Instance().Get(pattern.View(), caseSensitive, metacharacters);
    return IsValid();
}

template <class Char>
int TExpression<Char>::MatchAt(const Char* text, int position, const TMatchCallback& callback) const
{
    // Only a negative position is refused; the caller must keep it from passing the terminator, as
    // Search does with its range check.
    if (!m_program || !text || position < 0)
        return -1;
    const TExpressionMatcher<Char> matcher(*m_program, text);
    return m_program->tagCount > 0 ? matcher.MatchTagged(position, callback) : matcher.MatchLongest(position);
}

template <class Char>
int TExpression<Char>::Search(int* startOut, const Char* text, int start, ESearchMode mode, bool wholeWord,
                              const TMatchCallback& callback) const
{
    if (!m_program || !text)
        return -1;
    if (startOut)
        *startOut = start;
    const int textLength = int(std::char_traits<Char>::length(text));
    if (start < 0 || start > textLength)
        return -1;

    // A match that is not a whole word counts as length 0, like an empty one, so the loop goes on
    // to the next index.
    const auto candidateAt = [&](int index) {
        const int length = MatchAt(text, index, callback);
        return length > 0 && wholeWord && !IsWholeWord(text, index, length) ? 0 : length;
    };
    if (mode == ESearchMode::AtStart)
        return candidateAt(start);

    const int step = mode == ESearchMode::Backward ? -1 : 1;
    int result = -1;
    // `index == start` lets a forward search that starts at the terminator try that index once,
    // where an empty match is still possible.
    for (int index = step < 0 ? start - 1 : start; index >= 0 && (index < textLength || index == start);) {
        const int length = candidateAt(index);
        if (length < 1) {
            result = std::max(result, length);
            index += step;
            continue;
        }

        if (callback && m_program->tagCount == 0)
            callback(0, index, index + length - 1);
        if (result < 1) {
            result = length;
            if (startOut)
                *startOut = index;
        }
        if (mode != ESearchMode::All)
            break;
        index += length;
    }
    return result;
}

template <class Char>
int TExpression<Char>::ReplaceAll(TString<Char>& text, const TTextArg<Char>& replacement, bool wholeWord,
                                  const TReplaceCheck& check, const TReplaceProducer& producer) const
{
    const TString<Char> source = text;
    TString<Char> output;
    TLineCounter lines;
    int copied = 0;
    int count = 0;

    // With "{a{b}}" on "ab" the inner tag arrives first and is replaced, which sets `copied` to 2;
    // the outer one begins at 0 and is skipped. `lines.position` does the same when the check
    // refused the inner tag.
    const auto replaceMatch = [&](int, int first, int last) {
        // A tag is reported after the tags inside it, which have then been dealt with.
        if (first < std::max(copied, lines.position))
            return;
        const int length = last - first + 1;
        lines.AdvanceTo(source.c_str(), first);
        if (check && !check(first, length, lines.line, first - lines.lineStart))
            return;

        output += source.GetRange(copied, first - copied);
        output += producer ? producer(source.View().substr(first, length), first) : replacement.ToString();
        copied = last + 1;
        ++count;
    };
    Search(nullptr, source.c_str(), 0, ESearchMode::All, wholeWord, replaceMatch);

    // Without a replacement `text` is left untouched, also when the expression is invalid.
    if (count > 0)
        text = output + source.GetRange(copied);
    return count;
}

template class TExpression<char>;
template class TExpression<char16_t>;

int FindExpression(const char16_t* text, const TWString& pattern, bool caseSensitive, int* start)
{
    return TExpression<char16_t>::Create(pattern, caseSensitive).Search(start, text);
}

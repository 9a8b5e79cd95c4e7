/*
 * Wraps PCRE2 for searches in 8-bit text. Compile builds the code and a block of match data that
 * fits it, and publishes both only when every step has worked. Match and FindAll then run the
 * code, and each run overwrites the offsets in that block, so results are copied out before the
 * next one.
 */
#include "base/patterns/regex.h"

// PCRE2 requires the width before its header is included; it decides which functions the plain
// names stand for.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace {

std::string_view Subject(const char* text, int length)
{
    return length < 0 ? std::string_view(text) : std::string_view(text, size_t(length));
}

} // namespace

struct TRegex::TCompiled {
    ~TCompiled()
    {
        // Both functions accept null, so an object that Compile gave up halfway can be destroyed
        // as well.
        pcre2_match_data_free(match);
        pcre2_code_free(code);
    }

    bool Run(std::string_view subject, size_t offset, uint32_t options)
    {
        // Errors are negative like a missing match, so a subject with faulty UTF-8 simply does not
        // match.
        return pcre2_match(code, PCRE2_SPTR(subject.data()), subject.size(), offset, options, match, nullptr) > 0;
    }

    // The offsets lie in pairs, the whole match first: group 2 has its start at index 4 and its
    // end at 5.
    size_t Start(uint32_t group) const { return pcre2_get_ovector_pointer(match)[2 * group]; }
    size_t End(uint32_t group) const { return pcre2_get_ovector_pointer(match)[2 * group + 1]; }
    bool TookPart(uint32_t group) const { return Start(group) != PCRE2_UNSET; }

    TAString Text(std::string_view subject, uint32_t group) const
    {
        return TookPart(group) ? TAString(subject.substr(Start(group), End(group) - Start(group))) : TAString();
    }

    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    uint32_t groupCount = 0;
    uint32_t resultGroup = 0;
};

TRegex::TRegex(const char* pattern, unsigned options)
{
    Compile(pattern, options);
}

// Defined here because the unique_ptr needs the complete TCompiled to delete it.
TRegex::~TRegex() = default;

bool TRegex::Compile(const char* pattern, unsigned options)
{
    // Dropped first, so that a failure leaves the object invalid and not with its former pattern.
    m_compiled.reset();

    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    const uint32_t flags = (options & kIgnoreCase ? PCRE2_CASELESS : 0) | (options & kUtf8 ? PCRE2_UTF : 0);
    auto compiled = std::make_unique<TCompiled>();
    compiled->code = pcre2_compile(PCRE2_SPTR(pattern), PCRE2_ZERO_TERMINATED, flags, &error, &errorOffset, nullptr);
    if (!compiled->code)
        return false;

    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->groupCount);
    compiled->resultGroup = options & kFirstGroup ? 1 : 0;
    compiled->match = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    // With kFirstGroup a pattern without groups is refused, as 1 is above 0. The local pointer
    // frees what was built.
    if (!compiled->match || compiled->resultGroup > compiled->groupCount)
        return false;

    m_compiled = std::move(compiled);
    return true;
}

TAString TRegex::Match(const char* subject, int length, int* position, std::vector<TAString>* captures)
{
    if (position)
        *position = -1;
    if (!subject || !m_compiled)
        return {};

    TCompiled& compiled = *m_compiled;
    const std::string_view text = Subject(subject, length);
    if (!compiled.Run(text, 0, 0))
        return {};

    // If the result group took no part, the position stays -1 although the pattern matched.
    if (position && compiled.TookPart(compiled.resultGroup))
        *position = int(compiled.Start(compiled.resultGroup));
    // Without groups in the pattern, the caller's vector keeps its content.
    if (captures && compiled.groupCount > 0) {
        captures->resize(compiled.groupCount);
        for (uint32_t group = 1; group <= compiled.groupCount; ++group) {
            if (compiled.TookPart(group))
                (*captures)[group - 1] = compiled.Text(text, group);
        }
    }
    return compiled.Text(text, compiled.resultGroup);
}

int TRegex::FindAll(const char* subject, int length, std::vector<TAString>& results)
{
    if (subject && m_compiled) {
        TCompiled& compiled = *m_compiled;
        const std::string_view text = Subject(subject, length);
        uint32_t options = 0;
        // The whole text is passed with an offset instead of its remainder, so that anchors and
        // look-behinds still see what comes before.
        for (size_t offset = 0; compiled.Run(text, offset, options); offset = compiled.End(0)) {
            results.push_back(compiled.Text(text, compiled.resultGroup));

            // The first run has checked the encoding of the whole text; doing it again would take quadratic time.
            const bool wasEmpty = compiled.Start(0) == compiled.End(0);
            // An empty match does not advance the offset, so the next run must not find it again.
            // "a*" on "ba" gives an empty match at 0, then "a", then an empty one at 2, and stops.
            options = PCRE2_NO_UTF_CHECK | (wasEmpty ? PCRE2_NOTEMPTY_ATSTART : 0);
        }
    }
    return int(results.size());
}

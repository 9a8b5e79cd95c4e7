/*
 * Checks whether a text as a whole is a link or an e-mail address, and completes links typed
 * without a scheme. The checks differ only in the pattern they hand to MatchesWholeText.
 */
#include "base/texts/links.h"

#include "base/patterns/regex.h"

namespace {

// The classes list capitals only, so matching must ignore case. The last class leaves out
// "?!:,.;", which keeps a link from ending in punctuation.
constexpr char kLinkWithScheme[] = "(https?|ftp)://[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
constexpr char kLinkWithoutScheme[] = "[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
constexpr char kHttpLink[] = "https?://[-A-Z0-9+&@#/%?=~_|!:,.;]*[-A-Z0-9+&@#/%=~_|]";
constexpr char kEmailAddress[] = R"([A-Z0-9._%-]+@[A-Z0-9.-]+\.[A-Z]{2,4})";

bool MatchesWholeText(const char* pattern, const char* text)
{
    int position = -1;
    const TAString match = TRegex(pattern, TRegex::kIgnoreCase).Match(text, -1, &position);
    // The match must start at 0 and end at the terminator; the text is indexed only once a match
    // at 0 is known.
    return position == 0 && text[match.GetLength()] == 0;
}

} // namespace

bool IsUrl(const char* text, bool allowWithoutScheme)
{
    return MatchesWholeText(kLinkWithScheme, text) ||
           (allowWithoutScheme && MatchesWholeText(kLinkWithoutScheme, text));
}

bool IsHttpUrl(const char* text)
{
    return MatchesWholeText(kHttpLink, text);
}

bool IsEmailAddress(const char* text)
{
    return MatchesWholeText(kEmailAddress, text);
}

TAString NormalizeUrl(const TAString& text)
{
    TAString link = text;
    link.Trim();
    if (link.IsEmpty())
        return link;
    for (const char* scheme : {"http://", "https://", "ftp://"}) {
        if (link.StartsWith(scheme, false))
            return link;
    }
    link.TrimStartChar('/');
    return {"http://", link.c_str()};
}

QString NormalizeUrl(const QString& text)
{
    return NormalizeUrl(TAString(text)).ToQString();
}

/*
 * Defines the shared texts: control characters, punctuation, symbols, HTML pieces and a message.
 * The macro builds each one from a QStringLiteral, whose characters are laid out at compile time,
 * and gives it an early place in static initialization. A text defined without that priority could
 * still be unbuilt when another static object reads it.
 */
#include "base/texts/text_constants.h"

// The earliest priority open to programs: settings and tables use these texts while they register themselves.
#define TEXT_CONSTANT(name, text) [[gnu::init_priority(101)]] const QString name = QStringLiteral(text)

// Built without the macro because a QStringLiteral is not null, even when it has no characters,
// and isNull() tells the two apart.
const QString kEmptyText [[gnu::init_priority(101)]];

TEXT_CONSTANT(kCarriageReturn, "\r");
TEXT_CONSTANT(kLineFeed, "\n");
TEXT_CONSTANT(kDoubleLineFeed, "\n\n");
TEXT_CONSTANT(kCrLf, "\r\n");
TEXT_CONSTANT(kDoubleCrLf, "\r\n\r\n");
TEXT_CONSTANT(kTab, "\t");
TEXT_CONSTANT(kSpace, " ");
// Escaped because it looks like an ordinary space in an editor.
TEXT_CONSTANT(kNoBreakSpace, "\u00A0");

TEXT_CONSTANT(kColon, ":");
TEXT_CONSTANT(kColonSpace, ": ");
TEXT_CONSTANT(kVerticalBar, "|");
TEXT_CONSTANT(kEllipsisChar, "…");
TEXT_CONSTANT(kEllipsis, "...");
TEXT_CONSTANT(kComma, ",");
TEXT_CONSTANT(kCommaSpace, ", ");
TEXT_CONSTANT(kSemicolon, ";");
TEXT_CONSTANT(kSemicolonSpace, "; ");
TEXT_CONSTANT(kSlash, "/");
TEXT_CONSTANT(kBackslash, "\\");
TEXT_CONSTANT(kApostrophe, "'");
TEXT_CONSTANT(kDoubleQuote, "\"");
TEXT_CONSTANT(kDot, ".");
TEXT_CONSTANT(kDash, "-");
TEXT_CONSTANT(kSpacedDash, " - ");
TEXT_CONSTANT(kEquals, "=");
TEXT_CONSTANT(kPlus, "+");
// The same ASCII character as kDash, not the typographic minus sign.
TEXT_CONSTANT(kMinus, "-");
TEXT_CONSTANT(kUnderscore, "_");
TEXT_CONSTANT(kAsterisk, "*");
TEXT_CONSTANT(kSpaceAsterisk, " *");
TEXT_CONSTANT(kZero, "0");
TEXT_CONSTANT(kQuestionMark, "?");
TEXT_CONSTANT(kAmpersand, "&");
TEXT_CONSTANT(kDoubleAmpersand, "&&");

TEXT_CONSTANT(kOpenParen, "(");
TEXT_CONSTANT(kSpaceOpenParen, " (");
TEXT_CONSTANT(kCloseParen, ")");
TEXT_CONSTANT(kOpenBracket, "[");
TEXT_CONSTANT(kCloseBracket, "]");
TEXT_CONSTANT(kOpenBrace, "{");
TEXT_CONSTANT(kCloseBrace, "}");

TEXT_CONSTANT(kPlusMinus, "±");
TEXT_CONSTANT(kMinusInfinity, "-∞");
TEXT_CONSTANT(kCircledCSign, "©");
TEXT_CONSTANT(kTradeMarkSign, "™");
TEXT_CONSTANT(kRegisteredSign, "®");
// Escaped to tell it from the Greek letter mu, U+03BC, which looks alike but compares unequal.
TEXT_CONSTANT(kMicroSign, "\u00B5");
TEXT_CONSTANT(kDownTriangle, "▼");
TEXT_CONSTANT(kHeavyPlus, "\u2795");
TEXT_CONSTANT(kHeavyMinus, "\u2796");

TEXT_CONSTANT(kHtmlBreak, "<br>");
TEXT_CONSTANT(kHtmlParagraph, "<p>");
TEXT_CONSTANT(kHtmlAmp, "&amp;");
TEXT_CONSTANT(kHtmlQuot, "&quot;");
TEXT_CONSTANT(kHtmlLt, "&lt;");
TEXT_CONSTANT(kHtmlGt, "&gt;");
TEXT_CONSTANT(kHtmlApos, "&apos;");
TEXT_CONSTANT(kHtmlNbsp, "&nbsp;");

// A Japanese message about a badly formatted time; %1 stands for the line number.
TEXT_CONSTANT(kTimeFormatErrorText, "第 %1 行にある時間の形式が不適切です。");

/*
 * Gives the program one shared, read-only QString for each common text, so that users need not
 * build their own. The objects are defined in a single source file, which must include this
 * header: without the extern declaration a const object would be local to that file and other
 * users would not link. A new text therefore needs an entry in both places.
 */
#pragma once

#include <QString>

// Texts that are used all over the program. They are ready before the program's other static objects are built.

extern const QString kEmptyText; ///< The null string.

extern const QString kCarriageReturn;
extern const QString kLineFeed;
extern const QString kDoubleLineFeed;
extern const QString kCrLf;
extern const QString kDoubleCrLf;
extern const QString kTab;
extern const QString kSpace;
// Compares unequal to kSpace.
extern const QString kNoBreakSpace;

extern const QString kColon;
extern const QString kColonSpace;
extern const QString kVerticalBar;
// One character, U+2026, while kEllipsis is three dots; this matters where lengths are counted.
extern const QString kEllipsisChar;
extern const QString kEllipsis;
extern const QString kComma;
extern const QString kCommaSpace;
extern const QString kSemicolon;
extern const QString kSemicolonSpace;
extern const QString kSlash;
extern const QString kBackslash;
extern const QString kApostrophe;
extern const QString kDoubleQuote;
extern const QString kDot;
extern const QString kDash;
extern const QString kSpacedDash;
extern const QString kEquals;
extern const QString kPlus;
extern const QString kMinus;
extern const QString kUnderscore;
extern const QString kAsterisk;
extern const QString kSpaceAsterisk;
extern const QString kZero;
extern const QString kQuestionMark;
extern const QString kAmpersand;
extern const QString kDoubleAmpersand;

extern const QString kOpenParen;
extern const QString kSpaceOpenParen;
extern const QString kCloseParen;
extern const QString kOpenBracket;
extern const QString kCloseBracket;
extern const QString kOpenBrace;
extern const QString kCloseBrace;

extern const QString kPlusMinus;
extern const QString kMinusInfinity;
extern const QString kCircledCSign;
extern const QString kTradeMarkSign;
extern const QString kRegisteredSign;
extern const QString kMicroSign;
extern const QString kDownTriangle;
extern const QString kHeavyPlus;
extern const QString kHeavyMinus;

extern const QString kHtmlBreak;
extern const QString kHtmlParagraph;
// When escaping text, replace ampersands first; otherwise the "&" of an entity just inserted is
// escaped again and "&lt;" becomes "&amp;lt;".
extern const QString kHtmlAmp;
extern const QString kHtmlQuot;
extern const QString kHtmlLt;
extern const QString kHtmlGt;
extern const QString kHtmlApos;
extern const QString kHtmlNbsp;

// A pattern: fill in %1 with arg() before showing it.
extern const QString kTimeFormatErrorText;

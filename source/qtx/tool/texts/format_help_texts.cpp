/*
 * Supplies the explanations of date and time format codes as translated rich text. Each function
 * translates its text at the call and passes it through HighlightQuotedFileNames, which colours
 * the quoted examples and gives them the quotation marks of the language. Nothing is cached
 * between calls.
 */
#include "qtx/tool/texts/format_help_texts.h"

#include "qtx/style/texts/translation_contexts.h"
#include "qtx/tool/html/message_html.h"

QString GetDateFormatHelpText()
{
    // The bold tags are markup already and are passed over. "Mon" has no slash, so it is coloured
    // but not made bold as a file name. A translation must keep the double quotes in pairs,
    // because they are turned into opening and closing marks by turns.
    return HighlightQuotedFileNames(UI::tr("<b>d</b>: the day as number without a leading zero (1 to 31)<br>"
                                           "<b>dd</b>: the day as number with a leading zero (01 to 31)<br>"
                                           "<b>ddd</b>: the abbreviated day name (e.g. \"Mon\" to \"Sun\")<br>"
                                           "<b>dddd</b>: the long day name (e.g. \"Monday\" to \"Sunday\")<br>"
                                           "<b>M</b>: the month as number without a leading zero (1-12)<br>"
                                           "<b>MM</b>: the month as number with a leading zero (01-12)<br>"
                                           "<b>MMM</b>: the abbreviated month name (e.g. \"Jan\" to \"Dec\")<br>"
                                           "<b>MMMM</b>: the long month name (e.g. \"January\" to \"December\")<br>"
                                           "<b>yy</b>: the year as two digit number (00-99)<br>"
                                           "<b>yyyy</b>: the year as four digit number<br><br>"
                                           "Day and month names are provided in the operating system's language."));
}

QString GetTimeFormatHelpText()
{
    // The slash of AM/PM stands outside the quotes, so it does not make a path of the quoted "AM"
    // and "PM".
    return HighlightQuotedFileNames(
        UI::tr("<b>h</b>: the hour without a leading zero (0 to 23 or 1 to 12 if AM/PM display)<br>"
               "<b>hh</b>: the hour with a leading zero (00 to 23 or 01 to 12 if AM/PM display)<br>"
               "<b>m</b>: the minutes without a leading zero (0 to 59)<br>"
               "<b>mm</b>: the minutes with a leading zero (00 to 59)<br>"
               "<b>s</b>: the seconds without a leading zero (0 to 59)<br>"
               "<b>ss</b>: the seconds with a leading zero (00 to 59)<br>"
               "<b>z</b>: the milliseconds without leading zeroes (0 to 999)<br>"
               "<b>zzz</b>: the milliseconds with leading zeroes (000 to 999)<br>"
               "<b>AP</b>: use AM/PM display. AP will be replaced by either \"AM\" or \"PM\"<br>"
               "<b>ap</b>: use am/pm display. ap will be replaced by either \"am\" or \"pm\""));
}

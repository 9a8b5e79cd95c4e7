/*
 * Turns a source text into what the interface shows: translate() looks it up or takes it as it is,
 * expands the $ macros through the token table, and then replaces three dots. The table's
 * functions fetch their words from the shared record or build icon tags at that moment.
 */
#include "qtx/style/texts/translator.h"

#include "base/threads/main_thread.h"
#include "qtx/application/application.h"
#include "qtx/style/icons/skin_icons.h"
#include "qtx/style/texts/common_texts.h"
#include "qtx/style/texts/html_images.h"
#include "qtx/tool/desktop/shell_launch.h"

#include <QCoreApplication>

namespace {

// Without an application object the words are translated afresh on each call. That can lead back
// into translate(), but the source texts involved contain no '$' and so do not end up here again.
TCommonTexts Words()
{
    if (const TApplication* application = TApplication::GetInstance())
        return application->GetCommonTexts();
    TCommonTexts texts;
    texts.Retranslate();
    return texts;
}

QString IconTag(const char* name)
{
    return HtmlImageTag(name, 0, 1);
}

QString RedCheckTag()
{
    // Pixmaps belong to the main thread.
    return IsMainThread() ? HtmlPixmapTag(GetSkinPixmap("check_red 12"), 0, 1) : IconTag("check 12");
}

struct TToken {
    const char* name;
    QString (*value)(); ///< Asked at each use, so that it follows the language and the theme.
};

// Names have a '$' at both ends, so "$Explorer$" does not match inside "$theExplorer$".
// Replacement follows the table's order, so a value that contains a later name is expanded as
// well.
constexpr TToken kTokens[] = {
    {"$APP_NAME$", [] { return QCoreApplication::applicationName(); }},
    {"$Win$", [] { return Words().controlKeyShort; }},
    {"$then$", []() -> QString { return ' ' + Words().then + ' '; }},
    {"$Explorer$",
     []() -> QString {
         // The alternative browser needs to be both enabled and named to replace the usual word,
         // and it does not affect "$theExplorer$".
         const TAlternativeFileBrowser& browser = AlternativeFileBrowser();
         return browser.enabled && !browser.displayName.isEmpty() ? browser.displayName : Words().finder;
     }},
    {"$theExplorer$", [] { return Words().theFinder; }},
    {"$CtrlKey$", [] { return Words().commandKeyLong; }},
    {"$WinKey$", [] { return Words().controlKeyLong; }},
    {"$AltKey$", [] { return Words().optionKeyLong; }},
    {"$ShiftKey$", [] { return Words().shiftKeyLong; }},
    {"$WARNING$", [] { return IconTag("warning 16"); }},
    {"$EXCLAM$", [] { return IconTag("exclamation 16"); }},
    {"$INFO$", [] { return IconTag("info 16"); }},
    {"$CHECK$", [] { return IconTag("check 12"); }},
    {"$CHECK_RED$", RedCheckTag},
    {"$ADVANCED$", [] { return IconTag("light_bulb 16"); }},
    {"$TIP$", [] { return IconTag("light_bulb 16"); }},
};

} // namespace

QString TTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    // A failed lookup gives a null string, which passes the steps below unchanged, so Qt can go on
    // to another translator or the source text.
    QString text = m_translationsOn && !m_sourceTexts ? QTranslator::translate(context, sourceText, disambiguation, n)
                                                      : QString::fromUtf8(sourceText);
    if (text.contains('$'))
        ReplaceTokenVariables(text);
    if (text.contains(QLatin1String("...")))
        text.replace(QLatin1String("..."), QStringLiteral("…"));
    return text;
}

void TTranslator::ReplaceTokenVariables(QString& text) const
{
    for (const TToken& token : kTokens) {
        // The value is computed only when its name occurs, which spares building icon tags for
        // nothing.
        if (text.contains(QLatin1String(token.name)))
            text.replace(QLatin1String(token.name), token.value());
    }
}

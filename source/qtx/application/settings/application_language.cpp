/*
 * Keeps the interface language and what depends on it. GetLanguage loads the number once and
 * caches it, SetLanguage replaces the cached and the stored value, and ApplyLanguage derives the
 * locale, quotation marks, Qt translator and common texts. SetLanguage does not call
 * ApplyLanguage, so a new choice alone changes none of these.
 */
#include "qtx/application/application_state.h"

#include "qtx/style/texts/translator.h"

#include <QLibraryInfo>
#include <QSettings>

namespace {

constexpr char kLanguageKey[] = "Language";

int ToSupportedLanguage(int language)
{
    constexpr int supported[] = {QLocale::Chinese, QLocale::English,  QLocale::French, QLocale::German,
                                 QLocale::Italian, QLocale::Japanese, QLocale::Spanish};
    // Anything outside the list becomes English: a Portuguese system, for example, or a stored
    // value that is no number and reads as 0.
    return std::ranges::count(supported, language) > 0 ? language : QLocale::English;
}

std::pair<QString, QString> QuotationMarksOf(QLocale::Language language)
{
    switch (language) {
    case QLocale::Chinese:
    case QLocale::Japanese: return {QStringLiteral("\u300E"), QStringLiteral("\u300F")};
    case QLocale::French:
    case QLocale::Italian:
    // The no-break spaces keep the marks on the same line as the quoted text.
    case QLocale::Spanish: return {QStringLiteral("\u00AB\u00A0"), QStringLiteral("\u00A0\u00BB")};
    default: return {QStringLiteral("\u2018"), QStringLiteral("\u2019")};
    }
}

} // namespace

void TApplication::TState::ApplyLanguage(int language)
{
    locale = QLocale(QLocale::Language(language), QLocale::AnyCountry);
    QLocale::setDefault(locale);
    std::tie(openingQuotationMark, closingQuotationMark) = QuotationMarksOf(locale.language());

    // English needs no Qt translation. For German the name is "qt_de_DE"; if loading fails, the
    // translator is kept but not installed.
    if (language != QLocale::English) {
        qtTranslator = new TTranslator(qApp);
        if (qtTranslator->load("qt_" + locale.name(), QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            installTranslator(qtTranslator);
    }
    // Comes last, once the default locale and the translator are in place.
    commonTexts.Retranslate();
}

int TApplication::GetLanguage()
{
    if (!m_app->language) {
        // The system's language is only a default and is not written back, so without a stored
        // choice the program follows the system at each start.
        const QVariant stored = GetAppearanceSettings().value(kLanguageKey, int(QLocale::system().language()));
        m_app->language = ToSupportedLanguage(stored.toInt());
    }
    return *m_app->language;
}

void TApplication::SetLanguage(int language)
{
    m_app->language = ToSupportedLanguage(language);
    GetActiveSettings().setValue(kLanguageKey, *m_app->language);
}

const QLocale& TApplication::GetLocale() const
{
    return m_app->locale;
}

const QString& TApplication::GetOpeningQuotationMark() const
{
    return m_app->openingQuotationMark;
}

const QString& TApplication::GetClosingQuotationMark() const
{
    return m_app->closingQuotationMark;
}

TCommonTexts& TApplication::GetCommonTexts() const
{
    return m_app->commonTexts;
}

TTranslator* TApplication::GetQtTranslator() const
{
    return m_app->qtTranslator;
}

void TApplication::SetQtTranslator(TTranslator* translator)
{
    m_app->qtTranslator = translator;
}

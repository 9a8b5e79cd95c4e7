#include "shell/workspace/web_links.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

TEST(WebLinks, TheRedirectCarriesTheIdTheLanguageCodeAndThePlacement)
{
    WebLinks::SetBaseAddresses(QString(), QString());
    EXPECT_TRUE(WebLinks::LinkAddress(59, QLocale::English).isEmpty()) << "no site, no link";
    EXPECT_TRUE(WebLinks::CopyrightPageAddress().isEmpty());

    WebLinks::SetBaseAddresses(QStringLiteral("https://go.example.org/"), QStringLiteral("https://example.org"));
    const QUrl link = WebLinks::LinkAddress(59, QLocale::English);
    EXPECT_EQ(link.path(), "/goto/");
    // The list keeps the order of the query, so the comparison fixes the order id, lang, plc as
    // well as the values.
    const QList<QPair<QString, QString>> items = QUrlQuery(link).queryItems();
    EXPECT_EQ(items, (QList<QPair<QString, QString>>{qMakePair(QStringLiteral("id"), QStringLiteral("59")),
                                                     qMakePair(QStringLiteral("lang"), QStringLiteral("EN")),
                                                     qMakePair(QStringLiteral("plc"), QStringLiteral("HM"))}));
    EXPECT_EQ(WebLinks::CopyrightPageAddress().toString(), "https://example.org/en/extras/copyrights.html");

    // Dutch and Chinese stand for languages without a code of their own, which fall back to EN.
    const std::pair<QLocale::Language, const char*> codes[] = {
        {QLocale::French, "FR"},  {QLocale::German, "DE"}, {QLocale::Italian, "IT"}, {QLocale::Japanese, "JP"},
        {QLocale::Spanish, "ES"}, {QLocale::Dutch, "EN"},  {QLocale::Chinese, "EN"},
    };
    for (const auto& [language, code] : codes) {
        EXPECT_EQ(WebLinks::LanguageCode(language), code) << code;
        EXPECT_EQ(QUrlQuery(WebLinks::LinkAddress(1617, language)).queryItemValue("lang"), code);
    }
    WebLinks::SetBaseAddresses(QString(), QString());
}

} // namespace

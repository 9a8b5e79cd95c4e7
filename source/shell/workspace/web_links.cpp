#include "shell/workspace/web_links.h"

#include "base/settings/auto_setting.h"
#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QDesktopServices>

namespace {

QString gRedirectBase;
QString gSiteBase;

TAutoSetting gWebLinksSetting(200, "WebLinks", [](auto& stream) {
    stream.Field(gRedirectBase, "red");
    stream.Field(gSiteBase, "sit");
});

QString WithoutTrailingSlash(QString base)
{
    // The callers append paths that begin with a slash, so all trailing slashes have to go, not
    // just one.
    while (base.endsWith('/'))
        base.chop(1);
    return base;
}

} // namespace

QString WebLinks::LanguageCode(QLocale::Language language)
{
    switch (language) {
    case QLocale::French: return QStringLiteral("FR");
    case QLocale::German: return QStringLiteral("DE");
    case QLocale::Italian: return QStringLiteral("IT");
    case QLocale::Japanese: return QStringLiteral("JP");
    case QLocale::Spanish: return QStringLiteral("ES");
    default: return QStringLiteral("EN");
    }
}

QUrl WebLinks::LinkAddress(int linkId, QLocale::Language language)
{
    if (gRedirectBase.isEmpty())
        return {};
    // Link 12 in German gives ?id=12&lang=DE&plc=HM; a language without a case of its own is sent
    // as EN.
    const QString query = QStringLiteral("?id=%1&lang=%2&plc=HM").arg(linkId).arg(LanguageCode(language));
    return QUrl(WithoutTrailingSlash(gRedirectBase) + QStringLiteral("/goto/") + query, QUrl::TolerantMode);
}

QUrl WebLinks::CopyrightPageAddress()
{
    if (gSiteBase.isEmpty())
        return {};
    return QUrl(WithoutTrailingSlash(gSiteBase) + QStringLiteral("/en/extras/copyrights.html"), QUrl::TolerantMode);
}

void WebLinks::SetBaseAddresses(const QString& redirectBase, const QString& siteBase)
{
    gRedirectBase = redirectBase;
    gSiteBase = siteBase;
}

void OpenWebLink(int linkId)
{
    // The language of the translations, which follows the user-interface locale.
    if (const QUrl url = WebLinks::LinkAddress(linkId, QLocale().language()); url.isValid())
        QDesktopServices::openUrl(url);
}

void ShowCopyrightPage()
{
    if (const QUrl url = WebLinks::CopyrightPageAddress(); url.isValid())
        QDesktopServices::openUrl(url);
}

#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

/// The pages of the maker's web site that the Help menu opens. The addresses are settings, empty until a site is set;
/// with no address a link opens nothing. Main thread.
namespace WebLinks {

/// The two-letter code of the language that the redirect service forwards to: FR, DE, IT, JP, ES, else EN.
QString LanguageCode(QLocale::Language language);
/// The redirect address for a link id in that language; empty while no redirect service is set.
QUrl LinkAddress(int linkId, QLocale::Language language);
/// The page of trademarks and copyright notices; empty while no web site is set.
QUrl CopyrightPageAddress();
/// Sets the two base addresses, as the preferences do.
void SetBaseAddresses(const QString& redirectBase, const QString& siteBase);

} // namespace WebLinks

/// Opens the redirect address of a link id, in the language of the user interface, in the default browser.
void OpenWebLink(int linkId);
/// Opens the copyright notices in the default browser, whatever the language.
void ShowCopyrightPage();

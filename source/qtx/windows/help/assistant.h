#pragma once

#include <QObject>
#include <QString>

class QAction;
class QHelpEvent;
class QLocale;
class QWidget;

/// Turns help keys into pages of the online manual and opens them in the web browser, and filters the tool-tip
/// events of the whole application: it adds shortcuts and "Tell me more" links to tips and hands clicked What's This
/// links on. The application creates one at start-up and owns it; it may be absent. Main thread only.
class TAssistant : public QObject {
    Q_OBJECT

public:
    /// The site's root ("https://host/"), the folder of the manual, the path of its start page, the folder of the
    /// plug-in reference and the manual's version folder. Installs itself as the application's event filter.
    TAssistant(const char* baseUrl, const char* manualId, const char* startPagePath, const char* pluginReferenceId,
               const char* versionFolder);
    ~TAssistant() override;

    /// Opens the page of a key; without a site it says that no manual is set. The widget only tells who asked.
    void ShowPage(const QString& key, QWidget* requester = nullptr);
    /// The page path of a key, empty when it is not mapped or was an absolute address (which is then opened).
    QString ResolvePageName(const QString& key);
    /// The address that ShowPage opens for a page path, in the language of the locale; empty without a site.
    QString PageUrl(const QString& page, const QLocale& locale) const;

    bool eventFilter(QObject* object, QEvent* event) override;

public slots:
    /// For the Help button of a message box: the sending action's data is the key.
    void _ShowPageFromMessageBox();

private:
    bool HandleToolTip(QObject* object, QHelpEvent& event);

    QString m_baseUrl;
    QString m_manualId;
    QString m_startPagePath;
    QString m_pluginReferenceId;
    QString m_versionFolder;
};

/// The language folder of the manual: fr, de, es, it, ja, else en.
QString HelpLanguageCode(const QLocale& locale);
/// The code of a help key: trimmed, in snake case unless it is a path, without ".html".
QString NormalisedHelpCode(const QString& key);
/// A tool tip with at most one "Tell me more" link: to the key of a multi-context What's This text, else to the
/// widget's What's This text.
QString AddTellMeMoreLink(const QString& tip, const QString& whatsThis, int lineBreaks);
/// The key of a multi-context key ("{Wave::wave_zoom}{montage_zoom}") that fits the kind of the active document.
QString ParseMultiUrlKey(const QString& text);
/// The same for a given document kind name; empty for none.
QString ParseMultiUrlKey(const QString& text, const QByteArray& documentKind);

#pragma once

#include <QByteArray>
#include <QString>

class QAction;
class QObject;
class QWidget;
class TAction;

// Help keys in What's This texts and menus, and the search for the help key of any widget. Main thread.

/// An HTML anchor with the key as link target and the text as content.
QString UrlTag(const QString& text, const QString& key);
/// Makes the widget's What's This text a link to the key; a null or empty key links to "<object name>.html".
void SetWhatsThisLinkToManual(QWidget* widget, const QString& text, const char* key);
/// Appends "Documentation about this topic", linked to the key, unless the text has it already.
void AddHelpLinkToWhatsThis(QString& text, const char* key);
void AddHelpLinkToWhatsThis(QAction* action, const char* key);
void AddHelpLinkToWhatsThis(QWidget* widget, const char* key);
/// Two line breaks, the help icon and the linked "Documentation about this topic"; empty for a null key.
QString DocAboutTopic(const char* key);
/// Appends a help entry, whose data is the key, to the widget's actions; an empty text stands for "Help".
TAction* AddHelpAction(QWidget* widget, const char* key, const QString& text, bool separatorFirst);

/// The title and key of a widget's help.
struct THelpLink {
    QString title;
    QByteArray key; ///< UTF-8; empty when nothing was found.
};

/// Looks at the widget and its ancestors up to the first window, tool bar, dock widget, status bar or slider. A help
/// button that belongs to the found help is given back when asked for.
THelpLink FindHelpLink(QObject* widget, QWidget** helpButton = nullptr);
/// Opens the help of the active modal window, else of the widget, when the application has an assistant.
void ShowHelpForWidget(QWidget* widget);

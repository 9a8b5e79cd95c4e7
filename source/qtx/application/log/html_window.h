#pragma once

class QSize;
class QString;
class QTextBrowser;
class QWidget;

/// A read-only window of rich text, owned by the parent.
QTextBrowser* ShowHtmlWindow(QWidget* parent, const QString& title, const QString& html, const QSize& size, bool show);

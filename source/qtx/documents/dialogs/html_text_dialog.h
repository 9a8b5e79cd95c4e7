#pragma once

#include <QSize>
#include <QString>

class QWidget;

/// Shows a read-only HTML text in a resizable dialog, with an optional explanation above it. The dialog is a child of
/// the parent; -1 × -1 gives it its default size. A modal dialog is run and deleted once the user closes it; any other
/// is opened and brought to the front at once, and stays a child of the parent. Main thread.
void ShowHtmlTextDialog(QWidget* parent, const QString& title, const QString& label, const QString& html, bool modal,
                        QSize size);

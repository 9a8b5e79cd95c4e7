#pragma once

#include "qtx/commands/action_key.h"

#include <QString>

class QAction;
class QObject;
class QWidget;
class TAction;

// Texts of actions as tool tips, help and feedback show them. Null actions and widgets are ignored. Main thread.

/// For commands on files: the file's base name, bold, after the tool tip.
void AddFileNameToToolTip(TAction* action);
/// The What's This text with the shortcut below it, as rich text.
QString ActionWhatsThisWithShortcut(QAction* action);
/// The property "_cm_TextWhyDisabled".
QString ActionTextWhyDisabled(const QObject* object);
/// "Loop: <b>ON</b>".
QString ToggleStateText(QAction* action, bool on);
/// Brief feedback beside the work area, when the user wants it.
void ShowToggleFeedback(QAction* action, bool on);
void ShowCommandFeedback(QAction* action);
/// Sets the text with or without the text of another command in front, when that changes.
void SetPrefixedText(TAction* action, bool prefixed, const TActionKey& ownKey, const TActionKey& prefixKey);
void CopyActionPresentation(const QAction* from, QAction* to);
void CopyWhatsThisFromToolTip(QWidget* widget);

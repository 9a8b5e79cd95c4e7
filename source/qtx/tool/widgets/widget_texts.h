#pragma once

#include "qtx/style/modern/style_properties.h"

#include <QString>

class QIcon;
class QObject;
class QWidget;

/// Copies a What's This text between each label below the widget and its buddy where only one of them has any, or with
/// `clear` removes both. The widget may be null.
void ShareWhatsThisWithBuddies(QWidget* widget, bool clear = false);
void CopyToolTipToWhatsThis(QWidget* widget);
/// For the descendants that have no What's This text. The object may be null.
void CopyToolTipsToWhatsThis(const QObject* object);

inline constexpr int kDefaultBackgroundDisplayOptions = 10;

/// The hint that the style paints behind the content of a widget; a text takes precedence over an icon.
/// An empty text or a null icon removes the hint. The default options leave earlier ones in place.
void SetBackgroundText(QWidget* widget, const QString& text);
void SetBackgroundIcon(QWidget* widget, const QIcon& icon, int options = kDefaultBackgroundDisplayOptions,
                       const QString& caption = {});

/// Records the text that a QLabel or QToolButton is to show from the application's next tick on, for texts that
/// change many times a second. Main thread.
void PostWidgetText(QObject* widget, const QString& text);
void ApplyPostedWidgetTexts();

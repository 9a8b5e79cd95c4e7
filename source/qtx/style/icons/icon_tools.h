#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QWidget;

// Comparing and recolouring whole icons. Main thread only.

/// A text that two icons share exactly when they hold the same pictures. Empty for a null icon.
QString GetIconKeyString(const QIcon& icon);
bool IsSameIcon(const QIcon& a, const QIcon& b);
/// Whether the On pictures differ from the Off pictures, in any way or in black and white.
bool IconStatesDiffer(const QIcon& icon, bool monochrome);
bool IsGrayscalePixmap(const QPixmap& pixmap);

/// Exempts an icon from theme-aware recolouring, until the theme changes.
void MarkIconKeepsColors(const QIcon& icon);
bool IsColoredIcon(const QIcon& icon);
void ClearColoredIcons();

/// The picture for one of QIcon::availableSizes. Unlike QIcon::pixmap it has that size on every screen.
QPixmap GetStoredIconPixmap(const QIcon& icon, const QSize& size, QIcon::Mode mode = QIcon::Normal,
                            QIcon::State state = QIcon::Off);
QPixmap GetCachedIconPixmap(const QIcon& icon, const QSize& size, QIcon::Mode mode = QIcon::Normal,
                            QIcon::State state = QIcon::Off);

/// The icon in one colour; null for an invalid colour.
QIcon ColorizeIcon(const QIcon& icon, const QColor& colour);
/// Gives one mode and state of the icon a colour of its own.
void AddColorizedModePixmaps(QIcon& icon, const QColor& colour, QIcon::Mode mode, QIcon::State state);
/// The icon at its first size in one colour, for the screen of the widget, which may be null.
QPixmap TintIconPixmap(const QWidget* widget, const QIcon& icon, const QColor& colour);

QIcon InvertIcon(const QIcon& icon);
/// For icons that the desktop draws, where its appearance and not our theme decides the background.
QIcon IconForSystemMenu(const QIcon& icon, bool keep);

/// A cache for composed icons under keys of the caller's choosing, emptied when the theme changes.
QIcon FindColoredIcon(const QString& key);
void CacheColoredIcon(const QString& key, const QIcon& icon);

#pragma once

#include "qtx/style/icons/icon_name.h"
#include "qtx/style/icons/skin_icon_def.h"

#include <QPixmap>

// Icons in given colours. The skin icon table names the usual combinations of an image and theme colours, such as
// "speaker_ribbon", "GenericMarker" or "led_red". Main thread only.

/// Null when the table has no such name.
QIcon GetSkinIcon(const TIconName& key);
/// The same for a whole key such as "locked_itemviewheader 12".
QIcon GetSkinIcon(const QString& key);

/// Only the first colour of the entry applies; the dark parts of a two-colour image stay black.
QPixmap GetSkinPixmap(const TIconName& key);
QPixmap GetSkinPixmap(const QString& key);

/// Reads the colours of the theme anew. That happens by itself at the next use after they have changed.
void BuildSkinIconTable();
void InvalidateSkinIconTable();
/// Null when the table has no such name. The pointer is good until the table changes.
const TSkinIconDef* FindSkinIconEntry(const TIconName& key);
QStringList GetSkinIconNames();
/// Adds or replaces an entry, until the table is built again.
void SetSkinIconEntry(const TIconName& key, const TSkinIconDef& definition);

QIcon GetSkinIconForDef(const QString& fileName, const TSkinIconDef& definition);
void AddSkinIconPixmaps(QIcon& icon, const QString& fileName, const TSkinIconDef& definition);

QPixmap GetColoredSkinPixmap(const QString& fileName, const QColor& colour, EIconEffect effect = EIconEffect::Overlay);
QIcon GetColoredNamedIcon(const QString& fileName, const QColor& colour, EIconEffect effect = EIconEffect::Overlay);
QIcon GetNumberedIcon(const QString& fileName, int number, EBadgeCorner corner = EBadgeCorner::BottomRight);

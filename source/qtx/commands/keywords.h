#pragma once

#include "qtx/commands/action_key.h"

#include <QHash>
#include <QString>
#include <QStringList>

// Keywords: short words that the user binds to commands and types, after a ".", into the keyword box. Kept in
// "Preferences/Keywords.dat" (setting "Keywords1") and, most recently used first, in "Preferences/KeywordsOrder.txt"
// (setting "Keywords2"). There are no factory keywords. Main thread.

/// From keyword, compared exactly, to the bytes of a command key.
QHash<QString, QByteArray>& KeywordTable();
/// Every keyword once, the most recently used first.
QStringList& KeywordOrder();

QString GetCommandKeyword(const QByteArray& commandKey);
/// Binds the keyword to the command, taking it from another; false for an empty keyword.
bool SetKeyword(const QString& keyword, const QByteArray& commandKey);
void RemoveFromKeywordOrder(const QString& keyword);
bool RemoveCommandKeyword(const QByteArray& commandKey);
/// The other command that holds the keyword, or empty.
TActionKey FindKeywordOwner(const QString& keyword, const QByteArray& commandKey);
/// Puts a used keyword first; true when the order changed.
bool MoveKeywordToFront(const QString& keyword);
/// Writes "Preferences/Keywords.dat" at once.
void SaveKeywords();

#pragma once

#include "base/strings/tstring.h"
#include "qtx/style/modern/style_properties.h"

#include <QIcon>
#include <QVariant>

#include <utility>
#include <vector>

class QAction;
class QComboBox;

inline constexpr char kComboSeparatorSupportProperty[] = "_cm_ComboBoxHasCustomSeparatorSupport";

using TTextValueList = std::vector<std::pair<TWString, int>>;

// Adding does nothing for a null combo box.

/// Makes the popup list draw the titles and separators that the next functions append.
void EnableComboSeparators(QComboBox* combo);
void AppendComboTitle(QComboBox* combo, const QString& text, const QIcon& icon = {});
void AppendComboEntry(QComboBox* combo, const QString& text, const QVariant& value = {}, const QIcon& icon = {});
void AppendComboSeparator(QComboBox* combo);

void AddComboItems(QComboBox* combo, const TTextValueList& items);
/// Sorts the caller's list by text first, ignoring the case of ASCII letters.
void AddComboItemsSorted(QComboBox* combo, TTextValueList& items);

/// Appends an entry, with the command's key as its value, that follows the command's state and becomes the current one
/// when the command is triggered.
void AddActionToCombo(QComboBox* combo, QAction* command, const QString& key);

/// Selects the entry with the value. Without one, nothing is selected and the result is false.
bool SetComboCurrentData(QComboBox* combo, const QVariant& value, bool blockSignals = false);
bool SetComboCurrentDataWithFallback(QComboBox* combo, const QVariant& value, const QVariant& fallback,
                                     bool blockSignals = false);
/// Selects the entry that has, else starts with, else contains the text. Without one, nothing changes.
bool SetComboCurrentText(QComboBox* combo, const QString& text, bool blockSignals = false);
TAString GetComboCurrentText(const QComboBox* combo);

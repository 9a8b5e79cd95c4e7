#pragma once

#include "base/logging/log.h"

#include <QMap>
#include <QStringList>

#include <functional>

// Which categories exist and which of them are switched on. Main thread.

/// From a category name or pattern, with an optional level suffix, to "true" or "false".
using TLogRuleMap = QMap<QByteArray, QByteArray>;

/// The sorted names of the categories in the chosen lists.
QStringList GetLogCategoryNames(bool standard, bool developer);
QStringList GetInfoEnabledLogCategoryNames(bool standard, bool developer);

/// Has `callback` told, whenever rules are applied, whether a rule names this very category with "true".
/// A category has one callback; a second one replaces it.
void RegisterLogCategorySwitch(const QLoggingCategory& category, std::function<void(bool)> callback);

/// Adds the rules of a text such as "Log.Startup;Log.Flow=false" to `base` and puts the result in force. Pass
/// CurrentLogRuleMap() to accumulate, an empty map to start afresh. A text that starts with ">" goes to Qt as it is.
void ApplyLogRules(const TLogRuleMap& base, const QByteArray& ruleText, bool forceWarnings);

const TLogRuleMap& CurrentLogRuleMap();

/// The rule text that Qt was given last.
const QString& CurrentLogRules();

void LogCurrentLogRules();

/*
 * Keeps the registered categories and turns rule texts into the filter rules that Qt applies.
 * ApplyLogRules parses a text on top of a base map, builds the full rule text, hands it to Qt and
 * then informs the registered switches. The map and the text are remembered, so that a later call
 * can build on the one and compare with the other.
 */
#include "base/logging/log_rules.h"

#include <map>
#include <vector>

namespace {

struct TLogRegistry {
    std::vector<TLogCategoryAccessor> standardCategories;
    std::vector<TLogCategoryAccessor> developerCategories;
    std::map<QByteArray, std::function<void(bool)>> switches;
    TLogRuleMap logRuleMap;
    QString currentLogRules;
};

// A local static is constructed at its first use. Categories register from static initialisers of
// other source files, whose order is not fixed, so a plain global might not exist yet.
TLogRegistry& Registry()
{
    static TLogRegistry registry;
    return registry;
}

QStringList CategoryNames(bool standard, bool developer, bool onlyInfoEnabled)
{
    QStringList names;
    const auto add = [&](const std::vector<TLogCategoryAccessor>& accessors) {
        for (const TLogCategoryAccessor accessor : accessors) {
            if (!onlyInfoEnabled || accessor().isInfoEnabled())
                names << QString::fromLatin1(accessor().categoryName());
        }
    };
    if (standard)
        add(Registry().standardCategories);
    if (developer)
        add(Registry().developerCategories);
    names.sort();
    return names;
}

// "Log.Startup" alone counts as "true" and "Log.Flow=false" is taken as written. Lines with a
// second equals sign or with another value are skipped, and a repeated name replaces the earlier
// value.
void ParseRules(const QByteArray& lines, TLogRuleMap& rules)
{
    for (const QByteArray& line : lines.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> sides = line.split('=');
        const QByteArray value = sides.size() == 1 ? QByteArray("true") : sides[1].trimmed();
        if (sides.size() <= 2 && (value == "true" || value == "false"))
            rules.insert(sides[0].trimmed(), value);
    }
}

/// Qt lets the last matching rule win. In byte order a pattern such as "Log.*" precedes the names it covers.
QString BuildRuleText(const TLogRuleMap& rules, bool forceWarnings)
{
    QByteArray text;
    for (auto rule = rules.begin(); rule != rules.end(); ++rule)
        text += rule.key() + '=' + rule.value() + '\n';
    // These lines must follow the rules from the map to override them: "Log.Flow=false" also
    // silences warnings of that category, and this line brings them back.
    if (forceWarnings)
        text += "*.warning=true\n";
    text += "*.critical=true\n";
    text += "*.debug=false\n";
    return QString::fromUtf8(text);
}

} // namespace

int RegisterLogCategoryApi(TLogCategoryAccessor accessor, bool developer)
{
    (developer ? Registry().developerCategories : Registry().standardCategories).push_back(accessor);
    return 0;
}

QStringList GetLogCategoryNames(bool standard, bool developer)
{
    return CategoryNames(standard, developer, false);
}

QStringList GetInfoEnabledLogCategoryNames(bool standard, bool developer)
{
    return CategoryNames(standard, developer, true);
}

void RegisterLogCategorySwitch(const QLoggingCategory& category, std::function<void(bool)> callback)
{
    Registry().switches[category.categoryName()] = std::move(callback);
}

void ApplyLogRules(const TLogRuleMap& base, const QByteArray& ruleText, bool forceWarnings)
{
    TLogRuleMap rules = base;
    const QByteArray lines = QByteArray(ruleText).replace("\r\n", "\n").replace(';', '\n');
    QString text;
    // A text passed on as it is does not enter the map, so the remembered map and the switches
    // below reflect only the base rules.
    if (lines.startsWith('>')) {
        text = QString::fromUtf8(lines.mid(1));
    } else {
        ParseRules(lines, rules);
        text = BuildRuleText(rules, forceWarnings);
    }

    TLogRegistry& registry = Registry();
    // Skips Qt's renewed evaluation of the categories when nothing has changed. The switches are
    // still called each time.
    if (text != registry.currentLogRules) {
        QLoggingCategory::setFilterRules(text);
        registry.currentLogRules = text;
    }
    registry.logRuleMap = rules;
    for (const auto& [name, callback] : registry.switches) {
        // Looks up the exact name: with only "Log.*=true" in the map, a switch for "Log.Flow" is
        // told false.
        if (callback)
            callback(rules.value(name) == "true");
    }
}

const TLogRuleMap& CurrentLogRuleMap()
{
    return Registry().logRuleMap;
}

const QString& CurrentLogRules()
{
    return Registry().currentLogRules;
}

void LogCurrentLogRules()
{
    qInfo() << "*** Logging Rules ***";
    for (const QString& line : CurrentLogRules().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        qInfo() << line;
}

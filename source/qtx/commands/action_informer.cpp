/*
 * Supplies the framework's default answers about contexts, groups and command texts, which an
 * application's informer can override. Group questions go through one table indexed by group
 * number; texts with arguments go through BaseArgumentCommandText, which is static so that callers
 * without an informer get the same result. Questions the base cannot answer yield an empty value,
 * so overrides can hand on what they do not know.
 */
#include "qtx/commands/action_informer.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_germs.h"
#include "qtx/commands/action_keys.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"

#include <QCoreApplication>

namespace {

constexpr int kScriptContext = kContextScript;

// The row's position is its group number, so rows must follow the order of EActionGroup:
// kGroupCustom is 10 and finds the eleventh row. `name` is the untranslated source text, in which
// %1 takes the number of a custom group.
struct TGroupRow {
    const char* identifier;
    const char* name;
};

// The framework's command groups, by number.
constexpr TGroupRow kGroups[] = {
    {"General", "Main commands"},
    {"File", "File commands"},
    {"Edit", "Edit commands"},
    {"View", "View and Navigation commands"},
    {"Windows", "Windows commands"},
    {"Workspace", "Workspace commands"},
    {"Analysis", "Analysis commands"},
    {"Tools", "Tools"},
    {"Options", "Options"},
    {"Help", "Help commands"},
    {"Custom#", "Custom commands #%1"},
    {"Log", "Log commands"},
    {"Tasks", "Tasks commands"},
    {"Switcher", "Switcher"},
    {"ToolWindow", "Tool Windows"},
    {"WorkspaceLayout", "Workspace Layout"},
    {"Import", "Import commands"},
    {"Export", "Export commands"},
    {"Ribbon", "Tabs"},
    {"Project", "Project"},
    {"NumPadNavigation", "Navigation (Numeric Pad)"},
};

const TGroupRow* FindGroup(int group)
{
    // Null for numbers outside the table, such as the product's groups from 1000 on.
    return group >= 0 && group < int(std::size(kGroups)) ? &kGroups[group] : nullptr;
}

} // namespace

bool TActionInformer::IsContextAvailable(int)
{
    return true;
}

QString TActionInformer::GroupTitleAndIcon(const TActionKey&, const char** iconName)
{
    if (iconName)
        *iconName = nullptr;
    return {};
}

Qt::ShortcutContext TActionInformer::ShortcutContext(int)
{
    return Qt::WindowShortcut;
}

int TActionInformer::GroupBarStyle(int, int, const QString&, bool*)
{
    return 0;
}

// The first text that is not empty wins: status tip, then tool tip, then the command's text.
QString TActionInformer::ArgumentCommandDescription(const TActionKey&, const TAction::TGerm& germ, bool withFallback)
{
    if (!germ.description.isEmpty() || !withFallback)
        return germ.description;
    return !germ.statusTip.isEmpty() ? germ.statusTip : !germ.toolTip.isEmpty() ? germ.toolTip : germ.text;
}

QString TActionInformer::ComputedText(const QString& text, const TAction::TGerm&, QObject*)
{
    return text;
}

// A hook for overrides; the base has nothing to add to a new action.
void TActionInformer::ActionCreated(TActionRegistry*, TAction*) {}

QString TActionInformer::ContextTitle(int context, QIcon* icon)
{
    if (context != kScriptContext)
        return {};
    // Manager and factory may both be missing; the title is then empty and `icon` keeps its value.
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(QByteArray("Script")) : nullptr;
    if (!factory)
        return {};
    if (icon)
        *icon = factory->GetIcon(nullptr);
    return factory->displayName;
}

QList<QByteArray> TActionInformer::ContextDocumentTypes(int context)
{
    if (context == kScriptContext)
        return {QByteArrayLiteral("Script")};
    return {};
}

bool TActionInformer::GroupIdentifier(int group, int index, TActionKey& identifier)
{
    const TGroupRow* row = FindGroup(group);
    // An unknown group also empties the identifier, so no earlier value survives in it.
    identifier = row ? TActionKey(row->identifier) : TActionKey();
    // Custom groups share one row, and the index, appended as it is, tells their identifiers
    // apart.
    if (row && group == kGroupCustom)
        identifier += TActionKey(index);
    return !identifier.IsEmpty();
}

int TActionInformer::GroupToolBarArea(int, int)
{
    return Qt::TopToolBarArea;
}

QString TActionInformer::GroupName(int group, int index)
{
    const TGroupRow* row = FindGroup(group);
    if (!row)
        return {};
    const QString name = QCoreApplication::translate("UI", row->name, "Group of Commands");
    // Only the custom name has a placeholder to fill. The index counts from 0 and the title from
    // 1, so index 0 reads "Custom commands #1" when untranslated.
    return group == kGroupCustom ? name.arg(index + 1) : name;
}

QString TActionInformer::ArgumentCommandText(const TActionKey& key, const TAction::TGerm& germ, bool argumentInBrackets,
                                             QObject* context)
{
    return BaseArgumentCommandText(key, germ, argumentInBrackets, context);
}

// Without an argument the germ's text is returned alone, whatever argumentInBrackets says. With
// one and no brackets, the germ's text is dropped and the argument stands by itself.
QString TActionInformer::BaseArgumentCommandText(const TActionKey& key, const TAction::TGerm& germ,
                                                 bool argumentInBrackets, QObject* context)
{
    const QString result = GetGermText(germ, context);
    QString argument = ActionKeyArgumentText(key);
    if (argument.isEmpty())
        return result;
    constexpr uint64_t presetFile = EActionFlag::FileArgument | EActionFlag::WithArgument;
    // Both flags are needed; with one alone the argument stays whole. For the text "Load" and the
    // argument "Layouts/Wide.dat", the suffix goes first, leaving "Layouts/Wide", then the folder,
    // leaving "Wide", and the result in brackets is "Load (Wide)".
    if (germ.descriptor && (germ.descriptor->flags & presetFile) == presetFile) {
        // Greater than 0, so that an argument of just ".dat" is not cut down to nothing.
        if (const int suffix = argument.lastIndexOf(QLatin1String(".dat")); suffix > 0)
            argument.truncate(suffix);
        if (const int slash = argument.lastIndexOf(u'/'); slash >= 0)
            argument.remove(0, slash + 1);
    }
    return argumentInBrackets ? result + QLatin1String(" (") + argument + u')' : argument;
}

// On macOS, Qt moves actions with the quit, about and preferences roles into the application menu.
// Other commands get NoRole, which keeps them where they were placed.
QAction::MenuRole TActionInformer::MenuRole(const TActionKey& key)
{
    if (key == "ActExitApp")
        return QAction::QuitRole;
    if (key == "ActAbout")
        return QAction::AboutRole;
    if (key == "ActEditPreferences")
        return QAction::PreferencesRole;
    return QAction::NoRole;
}

// Callers must expect null and fall back to the germ's texts or the static base rule.
TActionInformer* GetApplicationActionInformer()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? application->GetActionInformer() : nullptr;
}

/*
 * Keeps two process-wide tables, the registered descriptor rows and the translated germs built
 * from them, and answers questions about a command's text, description and icon. A request strips
 * the argument from the key, finds or builds the germ, and lets the application's informer have
 * its say where an argument or a flag calls for it. Register the descriptors before asking for
 * germs. The germ table owns its germs, so pointers handed out end with ClearActionGerms.
 */
#include "qtx/commands/action_germs.h"

#include "base/logging/log.h"
#include "base/settings/auto_setting.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_descriptor.h"
#include "qtx/commands/action_informer.h"
#include "qtx/commands/action_keys.h"
#include "qtx/commands/action_registry.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/help/help_link.h"

#include <QCoreApplication>
#include <QHash>
#include <QIcon>
#include <QWidget>

#include <memory>

namespace {

// A static inside the function exists from its first use, so registration does not depend on the
// order in which globals are initialised.
QHash<TActionKey, const TActionDescriptor*>& Descriptors()
{
    static QHash<TActionKey, const TActionDescriptor*> table;
    return table;
}

QHash<TActionKey, TAction::TGerm*>& Germs()
{
    static QHash<TActionKey, TAction::TGerm*> table;
    return table;
}

bool HasText(const char* text)
{
    return text && *text;
}

// Expects non-null UTF-8 text. Untranslated rows skip the catalogue and show the text as written.
QString TakeText(const TActionDescriptor& descriptor, const char* context, const char* text)
{
    if (descriptor.flags & EActionFlag::Untranslated)
        return QString::fromUtf8(text);
    return QCoreApplication::translate(context, text);
}

std::unique_ptr<TAction::TGerm> BuildGerm(const TActionDescriptor& descriptor)
{
    auto germ = std::make_unique<TAction::TGerm>();
    germ->key = TActionKey(descriptor.key);
    germ->descriptor = &descriptor;
    const char* defaultContext = (descriptor.flags & EActionFlag::Menu) ? "Menu" : "Command";
    // The row's own translation context applies to text and iconText only; the tips and the
    // description below use the default one.
    const char* textContext = descriptor.translationContext ? descriptor.translationContext : defaultContext;
    if (descriptor.text)
        germ->text = TakeText(descriptor, textContext, descriptor.text);
    if (descriptor.iconText)
        germ->iconText = TakeText(descriptor, textContext, descriptor.iconText);
    if (HasText(descriptor.toolTip))
        germ->toolTip = TakeText(descriptor, defaultContext, descriptor.toolTip);
    if (HasText(descriptor.statusTip))
        germ->statusTip = TakeText(descriptor, defaultContext, descriptor.statusTip);
    if (HasText(descriptor.description))
        germ->description = TakeText(descriptor, defaultContext, descriptor.description);
    // Must come before the tool tip is filled from the text. A row with just the text "Rename..."
    // gets the description "Rename..." and the tool tip "Rename"; in the other order the
    // description would lose its dots too.
    if (germ->description.isEmpty())
        germ->description = !germ->statusTip.isEmpty() ? germ->statusTip
                            : !germ->toolTip.isEmpty() ? germ->toolTip
                                                       : germ->text;
    if (germ->toolTip.isEmpty()) {
        germ->toolTip = germ->text;
        if (germ->toolTip.endsWith(QLatin1String("...")))
            germ->toolTip.chop(3);
    }
    ReloadGermIconNames(*germ);
    return germ;
}

/// Lets the germs go when the settings are saved at quit.
class TAutoSetting_ActionGerms : public TAutoSetting {
public:
    TAutoSetting_ActionGerms() : TAutoSetting(102, "ActionGerms", ESettingKind::Lifetime) {}

protected:
    void FreeDeinit() override { ClearActionGerms(); }
};

TAutoSetting_ActionGerms gActionGerms;

} // namespace

void RegisterActionDescriptors(const TActionDescriptor* table)
{
    // Only the pointer to the row is stored, so the table must live as long as the process uses
    // commands. A germ that is already built keeps the row it was made from, even when a later row
    // replaces that one here.
    for (const TActionDescriptor* row = table; row && row->key; ++row)
        Descriptors().insert(TActionKey(row->key), row);
}

QList<const TActionDescriptor*> RegisteredActionDescriptors()
{
    return Descriptors().values();
}

const TActionDescriptor* FindActionDescriptor(const TActionKey& key)
{
    return Descriptors().value(ActionKeyWithoutArgument(key));
}

int GetActionContext(const TActionKey& key)
{
    if (const TActionDescriptor* descriptor = FindActionDescriptor(key))
        return descriptor->context;
    LOG_NO_GO_ZONE_ONCE() << "no command" << key.c_str();
    return 0;
}

// Looks for the full key first and strips the argument only to find the descriptor. A key with
// argument thus gets a germ of its own, whose key field is still the descriptor's. `created` stays
// false both when the germ existed and when there is no descriptor.
TAction::TGerm* GetActionGermExact(const TActionKey& key, bool* created)
{
    if (created)
        *created = false;
    if (TAction::TGerm* germ = Germs().value(key))
        return germ;
    const TActionDescriptor* descriptor = FindActionDescriptor(key);
    if (!descriptor)
        return nullptr;
    // Ownership passes to the table here; callers only borrow the germ.
    TAction::TGerm* germ = BuildGerm(*descriptor).release();
    Germs().insert(key, germ);
    if (created)
        *created = true;
    return germ;
}

TAction::TGerm* GetActionGerm(const TActionKey& key)
{
    return GetActionGermExact(ActionKeyWithoutArgument(key));
}

void ClearActionGerms()
{
    // qDeleteAll leaves the dead pointers in the table, so it has to be cleared before the next
    // lookup.
    qDeleteAll(Germs());
    Germs().clear();
}

void ReloadGermIconNames(TAction::TGerm& germ)
{
    // Cleared first, so that a germ without an icon ends up with an empty list instead of the old
    // names.
    germ.iconNames.clear();
    if (germ.descriptor && HasText(germ.descriptor->icon))
        germ.iconNames = GetIconFileList(QByteArray(germ.descriptor->icon));
}

QString GetGermText(const TAction::TGerm& germ, QObject* context)
{
    if (germ.descriptor && (germ.descriptor->flags & EActionFlag::InformerText))
        if (TActionInformer* informer = GetApplicationActionInformer())
            return informer->ComputedText(germ.text, germ, context);
    return germ.text;
}

// The germ is found without the argument, which then goes to the informer through the full key.
// Without an informer the static base rule composes the same kind of text.
QString GetActionText(const TActionKey& key, bool argumentInBrackets, QObject* context)
{
    if (key.IsEmpty())
        return {};
    const TAction::TGerm* germ = GetActionGerm(key);
    if (!germ)
        return {};
    if (!HasActionKeyArgument(key))
        return GetGermText(*germ, context);
    TActionInformer* informer = GetApplicationActionInformer();
    return informer ? informer->ArgumentCommandText(key, *germ, argumentInBrackets, context)
                    : TActionInformer::BaseArgumentCommandText(key, *germ, argumentInBrackets, context);
}

// With an argument the informer decides about the fallback; without an informer the germ's
// description is returned as it is.
QString GetActionDescription(const TActionKey& key, bool withFallback)
{
    const TAction::TGerm* germ = GetActionGerm(key);
    if (!germ)
        return {};
    if (HasActionKeyArgument(key)) {
        TActionInformer* informer = GetApplicationActionInformer();
        return informer ? informer->ArgumentCommandDescription(key, *germ, withFallback) : germ->description;
    }
    if (!germ->description.isEmpty() || !withFallback)
        return germ->description;
    return !germ->statusTip.isEmpty() ? germ->statusTip : !germ->toolTip.isEmpty() ? germ->toolTip : germ->text;
}

// Without an icon name the caller's icon stays untouched and the result tells about that one, so
// pass in a null icon to learn whether the command has its own.
bool GetGermIcon(const TAction::TGerm& germ, QIcon& icon, bool plain)
{
    if (germ.descriptor && HasText(germ.descriptor->icon))
        icon = GetIconFromSpec(QByteArray(germ.descriptor->icon));
    // TODO(qtx): ApplyIconTreatment(icon, plain) of the style, once it offers one.
    Q_UNUSED(plain)
    return !icon.isNull();
}

bool GetActionIcon(const TActionKey& key, QIcon& icon, TActionRegistry* registry, bool plain)
{
    const TAction::TGerm* germ = GetActionGerm(key);
    if (!germ)
        return false;
    // The descriptor needs no check, since BuildGerm sets it in each germ it makes.
    if (!(germ->descriptor->flags & EActionFlag::IconFromAction))
        return GetGermIcon(*germ, icon, plain);
    // Searched with the full key, so variants with different arguments can show different icons.
    // Without a registry or an action, `icon` is left alone.
    const TAction* action = registry ? registry->FindAction(key) : nullptr;
    if (!action)
        return false;
    icon = action->icon();
    return true;
}

void ApplyGermToWidget(const TAction::TGerm& germ, QWidget* widget, const char* helpTopic)
{
    if (!widget)
        return;
    widget->setToolTip(germ.toolTip.isEmpty() ? germ.text : germ.toolTip);
    // A copy, so the help link is not added to the shared germ.
    QString whatsThis = germ.description;
    if (helpTopic)
        whatsThis += MakeHelpLinkText(QString::fromUtf8(helpTopic));
    widget->setWhatsThis(whatsThis);
    // A name given earlier is kept, as style sheets and findChild may rely on it.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QLatin1String("m_") + germ.key.ToQString());
}

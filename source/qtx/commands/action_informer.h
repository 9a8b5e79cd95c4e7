#pragma once

#include "qtx/commands/action.h"

#include <QByteArrayList>

class QIcon;
class TActionRegistry;

/// What the framework asks the application about commands: which contexts are reachable, what groups are called,
/// how commands with arguments read. The application installs one, and its overrides call the base operations for
/// what they do not handle. Without an informer, or where the base has no answer of its own, every context is
/// reachable and texts stay as the germ has them. Main thread.
class TActionInformer {
public:
    virtual ~TActionInformer() = default;

    virtual bool IsContextAvailable(int context);
    /// The script context is the framework's; others are the application's.
    virtual QString ContextTitle(int context, QIcon* icon);
    virtual QString GroupTitleAndIcon(const TActionKey& alternativesGroup, const char** iconName);
    virtual QList<QByteArray> ContextDocumentTypes(int context);
    /// False when the identifier is empty.
    virtual bool GroupIdentifier(int group, int index, TActionKey& identifier);
    virtual QString GroupName(int group, int index);
    /// The tool-bar area of a group's command bar: 1 left, 2 right, 4 top or 8 bottom.
    virtual int GroupToolBarArea(int group, int index);
    virtual Qt::ShortcutContext ShortcutContext(int context);
    virtual int GroupBarStyle(int group, int index, const QString& name, bool* out);
    virtual QString ArgumentCommandText(const TActionKey& key, const TAction::TGerm& germ, bool argumentInBrackets,
                                        QObject* context);
    virtual QString ArgumentCommandDescription(const TActionKey& key, const TAction::TGerm& germ, bool withFallback);
    virtual QString ComputedText(const QString& text, const TAction::TGerm& germ, QObject* context);
    virtual QAction::MenuRole MenuRole(const TActionKey& key);
    virtual void ActionCreated(TActionRegistry* registry, TAction* action);

    /// The base rule for a text with argument, for use without an informer too: the argument in brackets after the
    /// text, or alone; preset files lose their folder and ".dat".
    static QString BaseArgumentCommandText(const TActionKey& key, const TAction::TGerm& germ, bool argumentInBrackets,
                                           QObject* context);
};

/// The application's informer; null without application or before it installs one.
TActionInformer* GetApplicationActionInformer();

#pragma once

#include "qtx/commands/action_informer.h"

/// What the command system asks of the product: which contexts of commands can run now and what they are called, the
/// keys, captions and tool-bar areas of the product's command groups, the captions of grouped commands, and the texts
/// of commands with an argument. Whatever it does not handle goes to the base. Keeps no state; the application owns
/// the one instance. Main thread.
class TSonarixActionInformer final : public TActionInformer {
public:
    bool IsContextAvailable(int context) override;
    QString ContextTitle(int context, QIcon* icon) override;
    QString GroupTitleAndIcon(const TActionKey& alternativesGroup, const char** iconName) override;
    QList<QByteArray> ContextDocumentTypes(int context) override;
    bool GroupIdentifier(int group, int index, TActionKey& identifier) override;
    QString GroupName(int group, int index) override;
    int GroupToolBarArea(int group, int index) override;
    Qt::ShortcutContext ShortcutContext(int context) override;
    int GroupBarStyle(int group, int index, const QString& name, bool* out) override;
    QString ArgumentCommandText(const TActionKey& key, const TAction::TGerm& germ, bool argumentInBrackets,
                                QObject* context) override;
    QString ArgumentCommandDescription(const TActionKey& key, const TAction::TGerm& germ, bool withFallback) override;
    QString ComputedText(const QString& text, const TAction::TGerm& germ, QObject* context) override;
    void ActionCreated(TActionRegistry* registry, TAction* action) override;
};

#pragma once

#include "base/containers/flex_hash_map.h"
#include "qtx/commands/controllable_parameter.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <vector>

class TControllableParameterRegistry;

/// A row of the parameter tree: a context, a category or a parameter.
struct TControllableParameterNode {
    std::vector<std::unique_ptr<TControllableParameterNode>> children;
    TControllableParameterNode* parent = nullptr;
    TControllableParameter* parameter = nullptr; ///< Null for categories; not owned.
    QString name;
    QIcon icon;
    TControllableParameterRegistry* owner = nullptr;
    int flag = 0; ///< 1 for a category of parameters whose target changes.
};

/// Owns the parameters that remote controls can address, finds them by key and index, and shows them as a tree of
/// contexts, categories and parameters. The remote-control layer derives the application's registry. Main thread.
class TControllableParameterRegistry : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TControllableParameterRegistry(QObject* parent = nullptr);
    ~TControllableParameterRegistry() override;

    /// Enters the table's parameters that are not registered yet.
    void RegisterParameters(const TControllableParameterDescriptor* table);
    /// Refreshes the row of the parameter with a changing target and this key.
    void NotifyParameterChanged(const char* key);
    TControllableParameter* FindParameter(const TAString& key, int index) const;
    /// While on, the tree shows only what IsParameterShown accepts.
    void SetFilter(bool on);

    /// A command for a press or a switch, else a plain value parameter; null without key name.
    virtual TControllableParameter* CreateParameter(const TControllableParameterDescriptor& descriptor);
    virtual QString ContextName(const char* context) = 0;
    virtual QIcon ContextIcon(const char* context);
    virtual bool IsParameterShown(const TControllableParameter& parameter);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void AddParameterNode(TControllableParameter* parameter, const TControllableParameterDescriptor& descriptor);
    TControllableParameterNode* NodeOf(const QModelIndex& index) const;
    bool IsShown(const TControllableParameterNode& node) const;
    std::vector<TControllableParameterNode*> ShownChildren(const TControllableParameterNode& node) const;
    int ShownRow(const TControllableParameterNode& node) const;

    TControllableParameterNode m_root;
    TFlexHashMap<TControllableParameter> m_parameters{1000, EOwnership::NonOwning};
    bool m_filter = false;
};

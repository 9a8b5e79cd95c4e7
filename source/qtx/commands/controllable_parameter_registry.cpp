/*
 * Creates parameters from static descriptor tables and presents them to Qt views as a tree of
 * context, category and parameter. A hash table finds parameters by key and index, while a
 * separate node tree carries names and icons for the model. Model indexes point straight at nodes,
 * and their rows count only shown nodes, so index, parent, rowCount and change signals all go
 * through the same filter test. Changes of the tree or the filter are wrapped in a model reset.
 */
#include "qtx/commands/controllable_parameter_registry.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

namespace {

bool IsCommandKind(const TControllableParameterDescriptor& descriptor)
{
    // Kinds 1 and 2 count as commands only when the type lies outside 2 to 5: kind 2 with type 1
    // is a command, kind 2 with type 3 is not.
    return (descriptor.kind == 1 || descriptor.kind == 2) && (descriptor.type < 2 || descriptor.type > 5);
}

TAString KeyOf(const TControllableParameterDescriptor& descriptor)
{
    // Only the context may be null; both callers test the key name first.
    return TAString(descriptor.context ? descriptor.context : "") + TAString(descriptor.keyName);
}

TControllableParameterNode* ChildNamed(TControllableParameterNode& node, const QString& name)
{
    for (const auto& child : node.children)
        if (child->name == name)
            return child.get();
    return nullptr;
}

// Nodes are held by unique_ptr, so their addresses stay the same when the child list grows. The
// parent pointers and the model indexes depend on that. The owner is inherited from the parent
// node.
TControllableParameterNode* AppendChild(TControllableParameterNode& node, const QString& name, const QIcon& icon,
                                        int flag)
{
    auto child = std::make_unique<TControllableParameterNode>();
    child->parent = &node;
    child->name = name;
    child->icon = icon;
    child->owner = node.owner;
    child->flag = flag;
    node.children.push_back(std::move(child));
    return node.children.back().get();
}

} // namespace

TControllableParameterRegistry::TControllableParameterRegistry(QObject* parent) : QAbstractItemModel(parent)
{
    // Must be set before the first node is added, since AppendChild copies the owner downwards
    // from the root.
    m_root.owner = this;
}

TControllableParameterRegistry::~TControllableParameterRegistry()
{
    // The owned parameters are gathered first and the table is emptied before they are deleted, so
    // it never holds or walks over a deleted element. Parameters flagged NotOwned are only dropped
    // from the table.
    std::vector<TControllableParameter*> owned;
    for (TControllableParameter& parameter : m_parameters)
        if (!(parameter.flags & NotOwned))
            owned.push_back(&parameter);
    m_parameters.Clear();
    for (TControllableParameter* parameter : owned)
        delete parameter;
}

TControllableParameter* TControllableParameterRegistry::CreateParameter(const TControllableParameterDescriptor& source)
{
    if (!source.keyName)
        return nullptr;
    // Command rows get an object that runs the command; other rows get the plain base object,
    // whose value setters do nothing. In both cases the descriptor's address is kept, so the table
    // must outlive the parameter.
    if (IsCommandKind(source))
        return new TControllableAction(source);
    auto* parameter = new TControllableParameter;
    parameter->key = KeyOf(source);
    parameter->index = source.index;
    parameter->type = source.type;
    parameter->kind = source.kind;
    parameter->flags = source.flags;
    parameter->descriptor = &source;
    return parameter;
}

QIcon TControllableParameterRegistry::ContextIcon(const char*)
{
    return {};
}

bool TControllableParameterRegistry::IsParameterShown(const TControllableParameter&)
{
    return true;
}

TControllableParameter* TControllableParameterRegistry::FindParameter(const TAString& key, int index) const
{
    // Key and index are the only fields that equality and hashing use, so a temporary with just
    // these two is enough for the lookup.
    TControllableParameter probe;
    probe.key = key;
    probe.index = index;
    return m_parameters.Find(probe);
}

void TControllableParameterRegistry::RegisterParameters(const TControllableParameterDescriptor* table)
{
    if (!table)
        return;
    beginResetModel();
    for (const TControllableParameterDescriptor* row = table; row->keyName; ++row) {
        // The first registration of a key and index wins; a later row with the same pair is
        // skipped, so a table may be registered again without doubling entries.
        if (FindParameter(KeyOf(*row), row->index))
            continue;
        TControllableParameter* parameter = CreateParameter(*row);
        if (!parameter)
            continue;
        AddParameterNode(parameter, *row);
        // The table grows before the insertion once it holds as many elements as buckets: with 16
        // of each it is remapped for 17. This keeps the average chain short.
        if (m_parameters.Count() >= m_parameters.BucketCount())
            m_parameters.Remap(m_parameters.Count() + 1, true);
        m_parameters.Add(parameter);
    }
    endResetModel();
}

// Groups are found by their translated names, so contexts or categories whose names translate
// alike share one node. Missing groups are created on the way down. The caller must have begun a
// model reset, because the method sends no insertion signals.
void TControllableParameterRegistry::AddParameterNode(TControllableParameter* parameter,
                                                      const TControllableParameterDescriptor& descriptor)
{
    const QString contextName = ContextName(descriptor.context);
    TControllableParameterNode* context = ChildNamed(m_root, contextName);
    if (!context)
        context = AppendChild(m_root, contextName, ContextIcon(descriptor.context), 0);
    const QString categoryName = QCoreApplication::translate("ControllableCateg", descriptor.category);
    TControllableParameterNode* category = ChildNamed(*context, categoryName);
    // The flag comes from the parameter that creates the category; later parameters in it do not
    // change it.
    if (!category)
        // TODO(qtx): the application's icon of parameter categories.
        category = AppendChild(*context, categoryName, QIcon(), (parameter->flags & DynamicTarget) ? 1 : 0);
    QString name = QCoreApplication::translate("ControllableParam", descriptor.name);
    // Instance numbers are shown from 1, so index 0 appears as "(1)".
    if (parameter->flags & NumberedName)
        name += QStringLiteral(" (%1)").arg(descriptor.index + 1);
    // A name already present in the category gets no second row, but the caller still adds the
    // parameter to the table, so FindParameter can reach it.
    if (ChildNamed(*category, name))
        return;
    AppendChild(*category, name, QIcon(), 0)->parameter = parameter;
}

void TControllableParameterRegistry::NotifyParameterChanged(const char* key)
{
    const TAString wanted(key);
    // The search calls itself, and a lambda held in an auto variable cannot name itself in its own
    // initialiser; the std::function gives it that name. It runs depth-first and stops at the
    // first DynamicTarget parameter with the wanted key.
    const std::function<const TControllableParameterNode*(const TControllableParameterNode&)> find =
        [&](const TControllableParameterNode& node) -> const TControllableParameterNode* {
        for (const auto& child : node.children) {
            if (child->parameter && (child->parameter->flags & DynamicTarget) && child->parameter->key == wanted)
                return child.get();
            if (const TControllableParameterNode* found = find(*child))
                return found;
        }
        return nullptr;
    };
    // A filtered-out node has no row in the model, so no signal may name it.
    if (const TControllableParameterNode* node = find(m_root); node && IsShown(*node)) {
        const QModelIndex row = createIndex(ShownRow(*node), 0, const_cast<TControllableParameterNode*>(node));
        emit dataChanged(row, row);
    }
}

void TControllableParameterRegistry::SetFilter(bool on)
{
    // A model reset makes views drop their selection and expanded state, so an unchanged setting
    // must not cause one.
    if (on == m_filter)
        return;
    beginResetModel();
    m_filter = on;
    endResetModel();
}

// With the filter on, a parameter is asked about individually, and a group is shown when something
// below it is shown; a group without shown parameters disappears. If the answer for a parameter
// changes while the filter is on, rows shift, which Qt's models allow only with matching signals
// or a reset.
bool TControllableParameterRegistry::IsShown(const TControllableParameterNode& node) const
{
    if (!m_filter)
        return true;
    if (node.parameter)
        return const_cast<TControllableParameterRegistry*>(this)->IsParameterShown(*node.parameter);
    return std::any_of(node.children.begin(), node.children.end(),
                       [this](const auto& child) { return IsShown(*child); });
}

std::vector<TControllableParameterNode*>
TControllableParameterRegistry::ShownChildren(const TControllableParameterNode& node) const
{
    // Built anew on each call from the current filter state, in the order of insertion; nothing is
    // cached that could go stale.
    std::vector<TControllableParameterNode*> shown;
    for (const auto& child : node.children)
        if (IsShown(*child))
            shown.push_back(child.get());
    return shown;
}

int TControllableParameterRegistry::ShownRow(const TControllableParameterNode& node) const
{
    if (!node.parent)
        return 0;
    // Hidden siblings are not counted: with A, B and C where B is hidden, C has row 1. The root
    // and a node that is itself hidden give 0.
    const auto siblings = ShownChildren(*node.parent);
    const auto found = std::find(siblings.begin(), siblings.end(), &node);
    return found == siblings.end() ? 0 : int(found - siblings.begin());
}

TControllableParameterNode* TControllableParameterRegistry::NodeOf(const QModelIndex& index) const
{
    // Qt uses the invalid index for the invisible root. Valid indexes must come from this model,
    // since their pointer is taken as a node without a check.
    return index.isValid() ? static_cast<TControllableParameterNode*>(index.internalPointer())
                           : const_cast<TControllableParameterNode*>(&m_root);
}

QModelIndex TControllableParameterRegistry::index(int row, int column, const QModelIndex& parent) const
{
    // Children hang only under column 0, as is usual for Qt tree models; rowCount and columnCount
    // keep to the same rule.
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const auto children = ShownChildren(*NodeOf(parent));
    if (row >= int(children.size()))
        return {};
    return createIndex(row, 0, children[size_t(row)]);
}

QModelIndex TControllableParameterRegistry::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    TControllableParameterNode* up = NodeOf(index)->parent;
    // Contexts are top-level rows, so their parent is the invalid index; the root node itself must
    // never appear as an index.
    if (!up || up == &m_root)
        return {};
    // The row is that of the parent among its own shown siblings, not the row of the index passed
    // in; a mismatch with index() would confuse views.
    return createIndex(ShownRow(*up), 0, up);
}

int TControllableParameterRegistry::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(ShownChildren(*NodeOf(parent)).size());
}

int TControllableParameterRegistry::columnCount(const QModelIndex& parent) const
{
    return !parent.isValid() || parent.column() == 0 ? 1 : 0;
}

QVariant TControllableParameterRegistry::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0)
        return {};
    const TControllableParameterNode* node = NodeOf(index);
    if (role == Qt::DisplayRole)
        return node->name;
    if (role == Qt::DecorationRole)
        return node->icon;
    return {};
}

QVariant TControllableParameterRegistry::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QCoreApplication::translate("UI", "Name") : QString();
    // Vertical headers and other roles keep Qt's default behaviour.
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags TControllableParameterRegistry::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Contexts and categories are enabled so that they can be expanded, but only rows with a
    // parameter can be selected.
    return NodeOf(index)->parameter ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
}

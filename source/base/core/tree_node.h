#pragma once

#include <QtGlobal>

#include <string>
#include <vector>

/// A node in the tree of immutable values that a document's content is made of. Versions of a document share their
/// nodes, so a node with more than one holder is never changed and may be read on any thread.
///
/// Classes derive from one of the four templates below, whose argument is their node kind.
class TAbstractTreeNode {
public:
    using TNodes = std::vector<const TAbstractTreeNode*>;

    virtual ~TAbstractTreeNode() = default;

    /// The name of the class.
    virtual std::string TypeName() const = 0;
    /// 0 for a node without an id.
    virtual qint64 Id() const { return 0; }
    /// Ordered by address, each node once.
    virtual TNodes Children() const { return {}; }
    /// The ids of the other nodes that this one names.
    virtual std::vector<qint64> ReferencedIds() const { return {}; }

protected:
    TAbstractTreeNode() = default;
    TAbstractTreeNode(const TAbstractTreeNode&) = default;
    TAbstractTreeNode& operator=(const TAbstractTreeNode&) = default;

    /// Brings nodes into the form that Children() promises.
    static TNodes DistinctNodes(TNodes nodes);
};

template <int kKind>
class TRootNode : public TAbstractTreeNode {
public:
    static constexpr int kNodeKind = kKind;
};

/// A node with an id of its own, which its copies keep.
template <int kKind>
class TComponentNode : public TAbstractTreeNode {
public:
    static constexpr int kNodeKind = kKind;

    qint64 Id() const override = 0;
};

/// A container of nodes.
template <int kKind>
class TRegistryNode : public TAbstractTreeNode {
public:
    static constexpr int kNodeKind = kKind;

    TNodes Children() const override = 0;
};

/// A group of values without id and without children.
template <int kKind>
class TPropertyPackNode : public TAbstractTreeNode {
public:
    static constexpr int kNodeKind = kKind;
};

/*
 * Sorts first, because std::unique drops only neighbouring duplicates.
 */
#include "base/core/tree_node.h"

#include <algorithm>

TAbstractTreeNode::TNodes TAbstractTreeNode::DistinctNodes(TNodes nodes)
{
    std::ranges::sort(nodes);
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

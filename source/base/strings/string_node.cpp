/*
 * Builds and orders a tree of names. InsertPath walks down from its node, and FindOrAddChild
 * returns the matching child or puts a new one at its sorted place, so a path can be inserted
 * repeatedly without duplicates.
 */
#include "base/strings/string_node.h"

#include <algorithm>

int TStringNode::Compare(const TStringNode& other) const
{
    if (isFolder != other.isFolder)
        return isFolder ? -1 : 1;
    return name.CompareText(other.name, false);
}

int TStringNode::obj_compare(const TListElement& other, TCompareMode) const
{
    return Compare(static_cast<const TStringNode&>(other));
}

TWString TStringNode::GetPath() const
{
    if (!parent)
        return {};
    // The unnamed root ends the recursion and adds no leading slash.
    return parent->name.IsEmpty() ? name : parent->GetPath() + '/' + name;
}

void TStringNode::InsertPath(const std::vector<TWString>& components, int first, int leafValue)
{
    TStringNode* node = this;
    for (size_t i = first; i < components.size(); ++i)
        node = &node->FindOrAddChild(components[i], i + 1 == components.size() ? leafValue : -1);
}

TStringNode& TStringNode::FindOrAddChild(const TWString& childName, int childValue)
{
    auto child = std::make_unique<TStringNode>();
    child->parent = this;
    child->name = childName;
    child->value = std::max(childValue, -1);
    child->isFolder = childValue < 0;

    TStringNode* next = children.First();
    while (next && next->Compare(*child) < 0)
        next = children.Next(next);
    // Compare ignores case but not the kind, so a folder and a leaf may share a name.
    if (next && next->Compare(*child) == 0)
        return *next;
    return *children.InsertBefore(child.release(), next);
}

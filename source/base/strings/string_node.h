#pragma once

#include "base/containers/flex_list.h"
#include "base/strings/tstring.h"

#include <vector>

/// A node of a sorted tree of names, from which nested menus are built. A new node is a root. A node owns its
/// children, which are kept with folders first and then by name, without regard to case.
class TStringNode : public TListElement {
public:
    TStringNode() = default;
    Q_DISABLE_COPY_MOVE(TStringNode)

    int Compare(const TStringNode& other) const;
    int obj_compare(const TListElement& other, TCompareMode mode) const override;

    /// The names from below the root down to this node, separated by "/".
    TWString GetPath() const;

    /// Adds what is missing of the path that starts at components[first]. With a value of 0 or more the last component
    /// is a leaf that carries it, otherwise a folder. An existing leaf keeps its value.
    void InsertPath(const std::vector<TWString>& components, int first, int leafValue);

    TFlexList<TStringNode> children;
    TStringNode* parent = nullptr;
    TWString name;
    int value = -1;
    bool isFolder = true;

private:
    TStringNode& FindOrAddChild(const TWString& childName, int childValue);
};

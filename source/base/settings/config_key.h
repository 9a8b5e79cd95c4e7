#pragma once

#include "base/strings/tstring.h"

#include <memory>
#include <vector>

class TConfig;

enum EConfigFlag : unsigned {
    kConfigRepeatSections = 0x01, ///< GetKey() always adds a section, so names may repeat.
    kConfigSorted = 0x02,         ///< Children are kept in the order of their names.
    kConfigSectionsFirst = 0x04,  ///< Sorted, with the sections before the values.
    kConfigMustExist = 0x08,      ///< Loading a missing or unreadable file throws TException.
    kConfigIgnoreTopNames = 0x40, ///< For TConfigKey::Compare(): the names of the two keys themselves do not count.
    kConfigLocalNames = 0x80,     ///< Section names and bare names are parsed from the local 8-bit encoding.
};

/// A node of a TConfig: a section, which owns its children, or a named text.
class TConfigKey {
public:
    enum class EKind { Value, Section };
    using TChildren = std::vector<std::unique_ptr<TConfigKey>>;

    TConfigKey(TConfig& owner, EKind kind, TAString keyName);
    ~TConfigKey();
    Q_DISABLE_COPY_MOVE(TConfigKey)

    bool IsSection() const { return m_kind == EKind::Section; }
    bool IsNamed(std::string_view text) const { return name.View() == text; }
    bool IsSectionNamed(std::string_view text) const { return IsSection() && IsNamed(text); }
    bool IsValueNamed(std::string_view text) const { return !IsSection() && IsNamed(text); }

    /// Null for the root.
    TConfigKey* Parent() const { return m_parent; }
    const TChildren& Children() const { return m_children; }
    /// The first such child, or null.
    TConfigKey* FindSection(std::string_view sectionName) const;
    TConfigKey* FindValue(std::string_view valueName) const;

    /// Adds a child at the end or, in a sorted tree, in its place.
    TConfigKey& AddChild(EKind kind, TAString childName);
    /// The current section of the tree must not be the child or lie in it.
    void RemoveChild(const TConfigKey* child);
    void RemoveChildren();
    /// Removes the sections below this key that hold no value at any depth.
    void RemoveEmptySections();

    /// Orders keys by name. Keys of one name give 0 only when all their content is equal.
    int Compare(const TConfigKey& other, unsigned flags = 0) const;
    /// A deep copy, without a parent, that belongs to the given tree.
    std::unique_ptr<TConfigKey> Clone(TConfig& tree) const;
    /// Takes the name, value and a copy of the children of a key that does not lie below this one.
    void Assign(const TConfigKey& other);

    TAString name;
    TAString value;

private:
    TConfig& m_owner;
    TConfigKey* m_parent = nullptr;
    EKind m_kind;
    TChildren m_children;
};

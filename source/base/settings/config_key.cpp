/*
 * Keeps a tree of named nodes in which a section owns its children and each child points back to
 * its parent without owning it. Every node also refers to the TConfig it belongs to, which
 * supplies the ordering flags and the hooks and so has to outlive the node. Clone and Assign call
 * each other to copy a whole subtree into the tree of the receiving node.
 */
#include "base/settings/config_key.h"

#include "base/settings/config.h"

#include <algorithm>

TConfigKey::TConfigKey(TConfig& owner, EKind kind, TAString keyName)
    : name(std::move(keyName)), m_owner(owner), m_kind(kind)
{
}

TConfigKey::~TConfigKey()
{
    // The hook runs first, while the name, value and children can still be read.
    if (m_owner.keyDestroyedHook)
        m_owner.keyDestroyedHook(*this);
    RemoveChildren();
}

TConfigKey* TConfigKey::FindSection(std::string_view sectionName) const
{
    const auto found =
        std::ranges::find_if(m_children, [&](const auto& key) { return key->IsSectionNamed(sectionName); });
    return found != m_children.end() ? found->get() : nullptr;
}

TConfigKey* TConfigKey::FindValue(std::string_view valueName) const
{
    const auto found = std::ranges::find_if(m_children, [&](const auto& key) { return key->IsValueNamed(valueName); });
    return found != m_children.end() ? found->get() : nullptr;
}

TConfigKey& TConfigKey::AddChild(EKind kind, TAString childName)
{
    auto child = std::make_unique<TConfigKey>(m_owner, kind, std::move(childName));
    child->m_parent = this;
    auto place = m_children.end();
    // With neither flag the order is 0 and the child goes to the end. Its value is still empty
    // here, and setting it later does not move the child.
    if (const unsigned order = m_owner.Flags() & (kConfigSorted | kConfigSectionsFirst))
        place = std::ranges::find_if(m_children, [&](const auto& other) { return other->Compare(*child, order) > 0; });
    return **m_children.insert(place, std::move(child));
}

void TConfigKey::RemoveChild(const TConfigKey* child)
{
    std::erase_if(m_children, [child](const auto& key) { return key.get() == child; });
}

void TConfigKey::RemoveChildren()
{
    // The list is emptied before the first child dies, so a hook that looks at this key meets no
    // half-destroyed children.
    for (auto& child : std::exchange(m_children, {}))
        child.reset();
}

void TConfigKey::RemoveEmptySections()
{
    // Going down first matters: a section that held only empty sections is itself empty by the
    // time it is tested.
    for (const auto& child : m_children)
        child->RemoveEmptySections();
    std::erase_if(m_children, [](const auto& key) { return key->IsSection() && key->m_children.empty(); });
}

int TConfigKey::Compare(const TConfigKey& other, unsigned flags) const
{
    const bool compareContent = (flags & kConfigIgnoreTopNames) || name == other.name;
    if (m_kind != other.m_kind && (compareContent || (flags & kConfigSectionsFirst)))
        return IsSection() ? -1 : 1;
    if (!compareContent)
        return name.CompareText(other.name);
    if (const int order = value.CompareText(other.value))
        return order;

    const auto equal = [flags](const auto& a, const auto& b) {
        // The flag covers the top pair only, so names count again from the children down.
        return a->Compare(*b, flags & ~kConfigIgnoreTopNames) == 0;
    };
    return std::ranges::equal(m_children, other.m_children, equal) ? 0 : 1;
}

std::unique_ptr<TConfigKey> TConfigKey::Clone(TConfig& tree) const
{
    auto copy = std::make_unique<TConfigKey>(tree, m_kind, name);
    copy->Assign(*this);
    return copy;
}

void TConfigKey::Assign(const TConfigKey& other)
{
    if (&other == this)
        return;
    name = other.name;
    value = other.value;
    m_kind = other.m_kind;
    // This would destroy the other key too if it lay below this one.
    RemoveChildren();
    for (const auto& child : other.m_children)
        m_children.emplace_back(child->Clone(m_owner))->m_parent = this;
    // Copied children report before their parent, because each Clone above ends in this method.
    if (m_owner.keyCopiedHook)
        m_owner.keyCopiedHook(*this, other);
}

/*
 * Provides what operations share: translated texts, a serial number counted across the process,
 * and the comparison that decides whether two may merge. A group owns its members and passes Do,
 * Redo and Undo on to them. Append and Take keep m_parentGroup in step with that ownership, and
 * the chief reads it to tell a member from an entry of the history.
 */
#include "base/undo/operation.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> lastSerialNumber;

} // namespace

TOperation::TOperation(const TOperationDescriptor& descriptor, TChiefOperator* owner, quint64 mergeValue,
                       const void* mergeSubject)
    : m_descriptor(descriptor), m_owner(owner), m_mergeValue(mergeValue), m_mergeSubject(mergeSubject),
      m_serialNumber(++lastSerialNumber)
{
}

TOperation::~TOperation() = default;

QString TOperation::GetName() const
{
    return QCoreApplication::translate("Command", m_descriptor.name);
}

QString TOperation::GetDescription() const
{
    return QCoreApplication::translate("Command", m_descriptor.description);
}

bool TOperation::IsSameKind(const TOperation& other) const
{
    // Class names are compared as text, so equal names in different descriptors match.
    return m_mergeValue == other.m_mergeValue && m_mergeSubject == other.m_mergeSubject && mergeKey == other.mergeKey &&
           qstrcmp(m_descriptor.className, other.m_descriptor.className) == 0 && IsSilent() == other.IsSilent();
}

// Without kUndoable, Record would clear the whole history instead of just ending the run.
const TOperationDescriptor TNullOperation::kDescriptor{"__Null__", TOperationDescriptor::kUndoable, "", ""};

TNullOperation::TNullOperation(TChiefOperator* owner) : TOperation(kDescriptor, owner) {}

bool TGroupOperation::Do(unsigned argument)
{
    // Stops at the first member that refuses; an empty group gives true.
    return std::ranges::all_of(m_members, [argument](const auto& member) { return member->Do(argument); });
}

bool TGroupOperation::Redo(unsigned argument)
{
    return std::ranges::all_of(m_members, [argument](const auto& member) { return member->Redo(argument); });
}

void TGroupOperation::Undo(unsigned argument)
{
    // Backwards, since a later member may build on the effect of an earlier one.
    std::for_each(m_members.rbegin(), m_members.rend(), [argument](const auto& member) { member->Undo(argument); });
}

void TGroupOperation::Append(std::unique_ptr<TOperation> member)
{
    member->m_parentGroup = this;
    m_members.push_back(std::move(member));
}

std::unique_ptr<TOperation> TGroupOperation::Take(const TOperation& member)
{
    // The operation must be a member of this group, as the place found is used directly.
    const auto place = std::ranges::find(m_members, &member, &std::unique_ptr<TOperation>::get);
    std::unique_ptr<TOperation> taken = std::move(*place);
    m_members.erase(place);
    taken->m_parentGroup = nullptr;
    return taken;
}

#pragma once

#include <QtGlobal>

#include <typeinfo>

/// Returns an id that is unique in this process: never 0, ascending, not stable between runs.
/// Any thread, the real-time one included.
qint64 NextUniqueId() noexcept;

/// Gives types a process-wide integer id, and is the base of the empty marker types that need one.
/// Every type that is named in a call of Of() is registered while the program loads; afterwards the registry is
/// only read, so Of() and Find() need no lock and suit any thread.
struct TTypeId {
    template <class T>
    static qint64 Of()
    {
        // The variable is still 0 only for a caller that is itself a static initialiser.
        return s_id<T> != 0 ? s_id<T> : Register(typeid(T));
    }

    /// Writes the type's id, assigning one if it has none. A new type may only be added while the program loads.
    static void IdOf(qint64& id, const std::type_info& type);

    /// The id of a registered type, or 0.
    static qint64 Find(const std::type_info& type);

private:
    static qint64 Register(const std::type_info& type);

    template <class T>
    static inline const qint64 s_id = Register(typeid(T));
};

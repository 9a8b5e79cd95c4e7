#pragma once

#include "qtx/documents/doc_types.h"

class QObject;
class TDockSpace;
class TFileTabGroup;
class TMenu;

/// Whether a search may fall back on any tab group.
using BForce = bool;

/// How well a file tab group suits a document type, given the group's file type precedence. The values are the
/// levels of the host search, the best first.
enum EFileTabGroupAffinity : int {
    kAffinityNone = 0,
    kAffinityExclusive = 1, ///< The precedence is the type.
    kAffinityShared = 2,    ///< The precedence is a mask that holds the type.
    kAffinityAccepted = 3,  ///< The group takes the type, also with no priority.
};

/// The affinity of a precedence (-1 for no priority, else a mask of EDocType bits) for a type.
EFileTabGroupAffinity AffinityOfPrecedence(int precedence, int type);
/// The precedence that a mask is stored as: 0 and the mask of every type that opens in file tab groups become -1.
int NormalisedPrecedence(int mask);

/// The options menu of a file tab group: hide the other groups, split either way, and the precedence entries. Its
/// entries run the edit area's slots. Owned by the group. Main thread.
TMenu* CreateTabGroupMenu(QObject* editArea, TFileTabGroup* group);
/// The menu of the group's file type precedence alone, with the same entries. Owned by the group.
TMenu* CreateFileTypePrecedenceMenu(QObject* editArea, TFileTabGroup* group);
/// Checks the precedence entries from the group's precedence and gives its precedence button the matching icon.
void UpdateFileTypePrecedenceUi(TFileTabGroup* group);

/// The file tab group of the dock space to host a new document of the type: the active group first, then the others
/// in list order, tried for exclusive, shared and accepting precedence in turn. With `force` and no group found, the
/// active or first group. `affinity` receives the level found, 0 for none; it may be null.
TFileTabGroup* FindBestTabGroupToHostDocument(TDockSpace& space, EDocType type, BForce force,
                                              EFileTabGroupAffinity* affinity);

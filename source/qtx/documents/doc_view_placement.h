#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QUuid>

class TDocView;

/// Where a document's view is to be placed in the workspace. A value, copied freely. Main thread.
struct TDocViewPlacement {
    enum EKind : int {
        kInFileGroup = 0,    ///< In the file group fileGroupId once the project has confirmed it.
        kInTabGroup = 1,     ///< In file group fileGroupId and tab group tabGroupKey.
        kResolveTabGroup = 2 ///< The workspace resolves the tab group.
    };
    static constexpr int kIndexUnset = -100;
    static constexpr int kIndexNone = -97;
    static constexpr int kIndexKeepTabGroupEmpty = -99;

    /// The default placement: kind -1, index -100.
    TDocViewPlacement() = default;
    /// The ordinary placement of a kind: kind 2 gives index -97.
    static TDocViewPlacement Ordinary();
    /// In a file group; a null id makes a new one.
    explicit TDocViewPlacement(const QUuid& fileGroupId);
    /// Where the view is now. The view must lie inside a dock site.
    explicit TDocViewPlacement(const TDocView& view);

    /// Completes the placement for a kind.
    void InitFor(int newKind, int mode);

    int kind = -1;
    QUuid fileGroupId;
    QByteArray tabGroupKey;
    int index = kIndexUnset;
    QByteArray extra;
    QUuid documentId;
};

Q_DECLARE_METATYPE(TDocViewPlacement)

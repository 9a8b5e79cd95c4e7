/*
 * Describes where a view goes and fills in what is still open. A placement starts from a file
 * group or from an existing view, and InitFor then asks the project for the file group and the
 * main window for the tab group.
 */
#include "qtx/documents/doc_view_placement.h"

#include "base/logging/log.h"
#include "qtx/docking/dock_site.h"

#include "qtx/documents/doc_view.h"
#include "qtx/documents/document.h"
#include "qtx/project/project.h"
#include "qtx/windows/app_main_window.h"

TDocViewPlacement TDocViewPlacement::Ordinary()
{
    TDocViewPlacement placement;
    placement.kind = kResolveTabGroup;
    placement.index = kIndexNone;
    return placement;
}

TDocViewPlacement::TDocViewPlacement(const QUuid& fileGroupId)
    : kind(kInFileGroup), fileGroupId(fileGroupId.isNull() ? QUuid::createUuid() : fileGroupId), index(kIndexNone)
{
}

TDocViewPlacement::TDocViewPlacement(const TDocView& view) : kind(kInTabGroup), index(kIndexNone)
{
    if (TDocument* document = view.GetDocument())
        documentId = document->GetId();
    if (TAbstractTabGroup* group = view.m_group) {
        tabGroupKey = group->m_key;
        const int at = group->tg_indexOf(&view);
        index = at >= 0 ? at : kIndexNone;
    }
    // The nearest enclosing dock site supplies the file group; without one the id stays null.
    for (QWidget* parent = view.parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* site = qobject_cast<TDockSite*>(parent)) {
            fileGroupId = site->Id();
            break;
        }
    }
}

void TDocViewPlacement::InitFor(int newKind, int mode)
{
    kind = newKind;
    switch (kind) {
    case kInFileGroup:
        // The kind advances only if there is a project. The tab group key is not looked up in this
        // step.
        if (TProject* project = TProject::GetInstance()) {
            TFileGroup* group = project->FindFileGroup(fileGroupId);
            if (!group)
                group = project->NewFileGroup(2, fileGroupId, true);
            fileGroupId = group->Key();
            kind = kInTabGroup;
        }
        break;
    case kInTabGroup:
        if (TProject* project = TProject::GetInstance(); project && !project->FindFileGroup(fileGroupId))
            qCInfo(LogCategoryUnexpected) << "InitFor"
                                          << "FileGroupFromKey" << fileGroupId;
        // A key already present is kept along with its index. With an empty key, index -100
        // becomes -97, 2 stays 2, and -99 skips the lookup.
        if (index != kIndexKeepTabGroupEmpty && tabGroupKey.isEmpty()) {
            if (auto* window = TAppMainWindow::GetInstance())
                tabGroupKey = window->FindHostTabGroupKey(fileGroupId, true, mode);
            if (index == kIndexUnset)
                index = kIndexNone;
        }
        break;
    case kResolveTabGroup: {
        const QByteArray key = TAppMainWindow::GetInstance()
                                   ? TAppMainWindow::GetInstance()->FindHostTabGroupKey(fileGroupId, false, mode)
                                   : QByteArray();
        // Unlike the case above, this overwrites an existing key, even with an empty one when
        // there is no main window.
        kind = kInTabGroup;
        if (index != kIndexKeepTabGroupEmpty) {
            tabGroupKey = key;
            if (index == kIndexUnset)
                index = kIndexNone;
        }
        break;
    }
    default: break;
    }
}

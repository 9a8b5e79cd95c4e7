/*
 * Carries out the commands that close and activate file groups and their items. Closing has two
 * stages: the group first puts its questions and has modified documents saved, and only a positive
 * answer lets the project remove it. Activation searches for an item id and hands it to
 * ActivateFileItem. The functions that rely on the current item treat the active group as absent
 * while the project is not loaded or a replacement is in progress.
 */
#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/dialogs/preferred_answers.h"
#include "qtx/documents/dialogs/save_all_dialog.h"
#include "qtx/documents/doc_factory.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/document.h"
#include "qtx/documents/file_historian.h"
#include "qtx/project/project.h"
#include "qtx/windows/app_main_window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QItemSelectionModel>

namespace {

// The functions here have no class of their own to give a translation context, so the context is
// named explicitly.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TFileGroup", text);
}

// With a key, the question carries a record under which the answer can be kept; with null the
// record stays at its defaults. Any answer but Ok counts as a refusal.
bool AskOk(const QString& text, QMessageBox::StandardButton defaultButton, const char* rememberedKey)
{
    TPreferredAnswer record;
    if (rememberedKey) {
        record.kind = kPrefAnswerKeepAnswer;
        record.key = rememberedKey;
    }
    return AskQuestion(text, QMessageBox::Ok | QMessageBox::Cancel, defaultButton, {}, TAppMainWindow::GetInstance(),
                       QCoreApplication::applicationName(), record) == QMessageBox::Ok;
}

// Empty when there is no document manager or the item's type has no factory. Callers must
// therefore not treat two empty names as a match.
QByteArray KindNameOf(const TFileItem& item)
{
    TDocManager* manager = TDocManager::GetInstance();
    TDocFactory* factory = manager ? manager->GetFactory(item.docType) : nullptr;
    return factory ? factory->GetKindName() : QByteArray();
}

} // namespace

// False means that the user refused and the caller must leave the group alone. `ask` governs only
// the question about the group itself; the query for modified documents runs in either case.
bool TFileGroup::AskAndCloseFiles(bool ask)
{
    TProject* project = TProject::GetInstance();
    if (ask) {
        // An empty group would also come out as all temporary, so emptiness is tested first below.
        bool allTemporary = true;
        for (const std::unique_ptr<TFileItem>& item : m_items)
            allTemporary &= item->temporary;
        if (m_items.empty()) {
            // A sole empty group is not announced as going to be removed, because CloseFileGroup
            // does not remove it; the question needs at least two groups.
            if (project && project->FileGroups().size() >= 2 &&
                !AskOk(Tr("This empty file group is going to be removed from the project."), QMessageBox::Ok,
                       "DeleteFileGroup"))
                return false;
        } else if (allTemporary) {
            // This answer may be remembered. The question about permanent files below passes no
            // key and has Cancel as its default, since agreeing there takes files out of the
            // project that were meant to stay.
            if (!AskOk(Tr("This file group is going to be removed from the project and all its files will be closed."),
                       QMessageBox::Ok, "DeleteFileGroupWithFiles"))
                return false;
        } else if (!AskOk(Tr("The file group contains files that are defined as permanent to the project. If you close "
                             "the file group, all these files will be removed from the project."),
                          QMessageBox::Cancel, nullptr)) {
            return false;
        }
    }
    const QList<TDocument*> open = OpenDocuments();
    if (open.isEmpty())
        return true;
    QVector<TRef<TDocument>> documents;
    for (TDocument* document : open)
        documents.append(TRef<TDocument>(document));
    return QuerySaveModifiedDocuments(TAppMainWindow::GetInstance(), this, 0, nullptr, &documents);
}

// There are three cases. One of several groups is removed; a sole group that is empty and has no
// file stays, with a message; another sole group is emptied and carries on as an untitled one.
void TProject::CloseFileGroup(TFileGroup* group)
{
    if (!group || !group->AskAndCloseFiles(true))
        return;
    // Both values are copied before the removal, after which `group` may no longer exist. Further
    // down the pointer is only compared until the active group proves to be the same object.
    const TFileGroupId key = group->Key();
    const TFileName ownFile = group->FileName();
    if (m_groups.size() > 1) {
        RemoveFileGroup(key, 1);
    } else if (ownFile.IsEmpty() && group->Items().empty()) {
        // The call is queued, so the message appears once control is back in the event loop.
        if (TGuiApplication* application = TGuiApplication::GetInstance())
            QMetaObject::invokeMethod(application, "_TempInfoMessage", Qt::QueuedConnection,
                                      Q_ARG(QString, tr("A file group needs to be always opened.")), Q_ARG(int, 2000));
        return;
    } else {
        RemoveFileGroup(key, 2);
        // The group object was kept, so its link to the file has to go: the file is entered among
        // the recent files, and the group becomes an untitled "Group 1". Without clearing the
        // name, OpenFileGroup would take the file for one that is already open.
        if (TFileGroup* renewed = ActiveFileGroup(); renewed && renewed == group) {
            if (!ownFile.IsEmpty())
                if (TDocManager* manager = TDocManager::GetInstance())
                    manager->GetHistorian().addRecentFile(TWString(ownFile.ToQString()), "FileGroup",
                                                          QDateTime::currentDateTime(), {},
                                                          TFileHistorian::EContext::ClosingFile);
            group->SetFileName({});
            group->SetName(tr("Group %1").arg(1));
            if (const QModelIndex index = ModelIndexOfFileGroup(group->Key()); index.isValid())
                emit dataChanged(index, index);
        }
    }
    // The one group left is renumbered when it still has its default name.
    if (m_groups.size() == 1 && m_loaded && m_replacingDepth == 0) {
        // The prefix is the default name with nothing in place of the number. Untranslated, "Group
        // 3" begins with "Group " and differs from "Group 1", so it is renamed; a group linked to
        // a file keeps its name.
        TFileGroup* last = m_groups.front().get();
        if (last->FileName().IsEmpty() && last->Name().startsWith(tr("Group %1").arg(QString())) &&
            last->Name() != tr("Group %1").arg(1)) {
            last->SetName(tr("Group %1").arg(1));
            emit signalUpdatedFileGroupTitle(last->Key());
        }
    }
}

// The documents of all the other groups go into a single query, so a cancel leaves every group in
// place. The project is saved in either case.
void TProject::CloseOtherFileGroups(TFileGroup* keep)
{
    QVector<TRef<TDocument>> documents;
    QList<TFileGroupId> others;
    for (const std::unique_ptr<TFileGroup>& group : m_groups) {
        if (group.get() == keep)
            continue;
        others.append(group->Key());
        for (TDocument* document : group->OpenDocuments())
            documents.append(TRef<TDocument>(document));
    }
    // Ids were gathered beforehand because removing a group changes the list that the loop above
    // walks through.
    if (QuerySaveModifiedDocuments(TAppMainWindow::GetInstance(), nullptr, 0, nullptr, &documents))
        for (const TFileGroupId& key : std::as_const(others))
            RemoveFileGroup(key, 1);
    SaveProject();
}

void TProject::MakeFileGroupItemsPermanent(const TFileGroupId& key)
{
    TFileGroup* group = FindFileGroup(key);
    if (!group)
        return;
    // The keys are gathered first, so that changing the items cannot disturb the walk through the
    // group's list.
    QList<TFileItemId> temporary;
    for (const std::unique_ptr<TFileItem>& item : group->Items())
        if (item->temporary)
            temporary.append(item->key);
    for (const TFileItemId& item : std::as_const(temporary))
        SetFileItemTemporary(item, false);
    // The views are told once for the whole top level instead of per item. Without rows there is
    // no valid last index to report.
    if (!temporary.isEmpty() && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Takes the first match in list order: with kinds A, B, B, asking for B activates the second item.
// An empty kind name matches nothing, since it would otherwise hit items whose kind is unknown.
bool TProject::ActivateFileItemOfKindInGroup(const QByteArray& kindName, TFileGroup* group)
{
    if (!group)
        return false;
    QList<TFileItemId> keys;
    for (const std::unique_ptr<TFileItem>& item : group->Items())
        if (!kindName.isEmpty() && KindNameOf(*item) == kindName)
            keys.append(item->key);
    if (keys.isEmpty())
        return false;
    ActivateFileItem(keys.first(), true);
    return true;
}

// The active group has precedence, so another group is brought forward only when the active one
// has no such item.
bool TProject::ActivateFileItemOfKind(const QByteArray& kindName, bool activeGroupOnly)
{
    TFileGroup* active = ActiveFileGroup();
    if (active && ActivateFileItemOfKindInGroup(kindName, active))
        return true;
    if (activeGroupOnly)
        return false;
    QList<TFileGroupId> others;
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        if (group.get() != active)
            others.append(group->Key());
    // Each group is looked up again by its id; one that has gone meanwhile gives null, which
    // counts as no match.
    for (const TFileGroupId& key : std::as_const(others))
        if (ActivateFileItemOfKindInGroup(kindName, FindFileGroup(key)))
            return true;
    return false;
}

// Tries the given item, then the group's current item, then the first item in a tab. `force` has
// no effect.
void TProject::ActivateFileItemOrCurrent(const TFileItemId& key, bool force)
{
    Q_UNUSED(force)
    TFileGroup* active = m_loaded && m_replacingDepth == 0 ? ActiveFileGroup() : nullptr;
    // Without a usable active group there is nothing to fall back on, so just a non-null key is
    // passed on.
    if (!active) {
        if (!key.isNull())
            ActivateFileItem(key, true);
        return;
    }
    if (active->FindItem(key)) {
        ActivateFileItem(key, true);
        return;
    }
    // The current id may name an item that has left the group. It is replaced by the first item in
    // a tab, or stays null if there is none.
    if (!active->FindItem(active->CurrentItem())) {
        active->SetCurrentItem({});
        for (const std::unique_ptr<TFileItem>& item : active->Items())
            if (item->inTab) {
                active->SetCurrentItem(item->key);
                break;
            }
    }
    if (!active->CurrentItem().isNull()) {
        ActivateFileItem(active->CurrentItem(), true);
        return;
    }
    if (m_selectionModel)
        m_selectionModel->clearCurrentIndex();
}

// Unlike ActivateFileItemOrCurrent, this does not check that the current id still belongs to the
// group.
void TProject::ActivateCurrentFileItem(const TFileItemId& fallback)
{
    TFileGroup* active = m_loaded && m_replacingDepth == 0 ? ActiveFileGroup() : nullptr;
    const TFileItemId current = active ? active->CurrentItem() : TFileItemId();
    ActivateFileItem(current.isNull() ? fallback : current, true);
}

// Null also when the current id names no item of the group. The item remains the group's property.
TFileItem* TProject::GetActiveFileItem() const
{
    TFileGroup* active = m_loaded && m_replacingDepth == 0 ? ActiveFileGroup() : nullptr;
    return active ? active->FindItem(active->CurrentItem()) : nullptr;
}

TFileGroupId TProject::FindFileGroupForKind(int kind) const
{
    // A file group never reports itself empty, so a rendered file always gets a new group.
    Q_UNUSED(kind)
    return {};
}

void TProject::CloseFileItemOfReplacedDocument(TDocument* document)
{
    if (!document)
        return;
    for (const std::unique_ptr<TFileGroup>& group : m_groups)
        if (TFileItem* item = group->FindFileItemOfDocument(document->GetId())) {
            // The search ends with this item, because closing it may change the groups being
            // walked through.
            _UserWantsToCloseFileItemView(item->key, {});
            emit signalReplacingFileItem();
            return;
        }
}

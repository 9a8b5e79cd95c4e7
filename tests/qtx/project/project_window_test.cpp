/*
 * Checks the shared project as a tree model, together with its view, dialogs and commands. SetUp
 * opens three text files into one group, and the tests then change the group and look at model
 * rows, items or signals. The files have two orders: the group's items stand in the order of
 * opening, b, a, c, while the tree shows a, b, c. Files sit below a folder for their kind until
 * _SortByFileType(false) puts them directly below the group. TearDown ends the project, as the
 * next test loads the same instance again.
 */
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/text_document.h"
#include "qtx/project/project.h"
#include "qtx/project/project_model_items.h"
#include "qtx/project/project_tree_helper.h"
#include "qtx/project/project_view.h"
#include "qtx/project/selective_close_dialog.h"
#include "support/environment.h"
#include "support/framework/modal_answers.h"
#include "support/waiting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ProjectWindow : public testing::Test {
protected:
    void SetUp() override
    {
        m_project.LoadFromFile({}, true, true);
        m_group = m_project.ActiveFileGroup();
        for (const char* name : {"b.txt", "a.txt", "c.txt"}) {
            const TRef<TDocument> document =
                m_manager.OpenFile(nullptr, TFileName(m_folder.Write(name, "text")), TDocViewPlacement::Ordinary(), 0);
            TFileItem* item = m_project.InsertDoc(document.get(), 2, TDocViewPlacement::Ordinary(), false);
            m_project.SetItemInTab(item, true);
            m_documents.append(document);
        }
        m_project.RebuildModel();
    }
    void TearDown() override { m_project.EndProject(); }

    // Looked up at each call and not kept, because changing the sorting moves the rows and an
    // earlier QModelIndex may then be invalid.
    QModelIndex GroupRow() const { return m_project.ModelIndexOfFileGroup(m_group->Key()); }

    TDocManager& m_manager = *TDocManager::GetInstance();
    TScratchFolder m_folder;
    // Created before SetUp opens the files and destroyed after m_documents, which is declared
    // later, so the documents held there are released while their factory still exists.
    TTextFactory m_factory;
    TProject& m_project = *TProject::GetInstance();
    // Points into the project and is valid while the project keeps the group.
    TFileGroup* m_group = nullptr;
    QVector<TRef<TDocument>> m_documents;
};

TEST_F(ProjectWindow, TheTreeShowsGroupsFoldersAndSortedFiles)
{
    ASSERT_EQ(m_project.rowCount(), 1);
    EXPECT_EQ(m_project.columnCount(), 4);
    EXPECT_EQ(m_project.itemFromIndex(GroupRow())->type(), TProject::kGroupCell);
    EXPECT_EQ(GroupRow().siblingAtColumn(1).data(Qt::DisplayRole), QVariant());
    // Display mode 1: one folder per kind, holding the files by name.
    ASSERT_EQ(m_project.rowCount(GroupRow()), 1);
    const QModelIndex folder = m_project.index(0, 0, GroupRow());
    EXPECT_EQ(m_project.itemFromIndex(folder)->type(), TProject::kFolderCell);
    ASSERT_EQ(m_project.rowCount(folder), 3);
    QStringList names;
    for (int row = 0; row < 3; ++row)
        names.append(m_project.index(row, 0, folder).data().toString());
    EXPECT_EQ(names.join(','), "a,b,c");
    // Column 1 carries the check mark for being in a tab, which SetUp set for the three files.
    EXPECT_EQ(m_project.index(0, 1, folder).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Without sorting by kind the folder is gone, so the row count below the group goes from 1
    // folder to 3 files.
    m_project._SortByFileType(false);
    EXPECT_EQ(m_project.rowCount(GroupRow()), 3);
    EXPECT_EQ(m_project.itemFromIndex(m_project.index(0, 0, GroupRow()))->type(), TProject::kFileCell);

    EXPECT_EQ(m_project.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_TRUE(m_project.headerData(2, Qt::Horizontal).toString().isEmpty());
    EXPECT_EQ(m_project.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), "Modification Status");
    EXPECT_EQ(m_project.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
}

TEST_F(ProjectWindow, ThePermanenceCellMakesAFileTemporary)
{
    m_project._SortByFileType(false);
    const QModelIndex file = m_project.index(0, 0, GroupRow());
    const QModelIndex permanence = file.siblingAtColumn(2);
    EXPECT_EQ(m_project.data(permanence, Qt::ToolTipRole).toString(), "Permanently in Project");
    // The check mark of column 2 means permanent, so removing it sets temporary on the item
    // itself, and the tool tip follows.
    ASSERT_TRUE(m_project.setData(permanence, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_TRUE(m_project.FileItemOfIndex(file)->temporary);
    EXPECT_EQ(m_project.data(permanence, Qt::ToolTipRole).toString(), "Temporarily in Project");
    // The modified cell has nothing to say about a document without changes.
    EXPECT_TRUE(m_project.data(file.siblingAtColumn(3), Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(m_project.itemFromIndex(file.siblingAtColumn(3))->isEnabled());
}

TEST_F(ProjectWindow, DragDataCarriesTheFilesAndTheirGroup)
{
    m_project._SortByFileType(false);
    const QModelIndex file = m_project.index(0, 0, GroupRow());
    // mimeData hands the object to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> single(m_project.mimeData({file}));
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->hasUrls());
    EXPECT_TRUE(single->hasFormat("application/doc"));
    EXPECT_TRUE(single->hasFormat("application/filegroup"));
    EXPECT_EQ(single->urls().front().toLocalFile(), m_folder.Path("a.txt"));

    std::unique_ptr<QMimeData> group(m_project.mimeData({GroupRow()}));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->urls().size(), 3);

    m_project._SetMultiSelectionMode(true);
    std::unique_ptr<QMimeData> several(
        m_project.mimeData({file, m_project.index(1, 0, GroupRow()), m_project.index(2, 0, GroupRow())}));
    auto* items = qobject_cast<TFileItemMimeData*>(several.get());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->m_items.size(), 3);
    EXPECT_EQ(items->urls().size(), 3);
    // The mode is a setting of the shared project and could otherwise carry over into later tests.
    m_project._SetMultiSelectionMode(false);
    EXPECT_TRUE(m_project.dropMimeData(single.get(), Qt::CopyAction, 0, 0, {}));
}

TEST_F(ProjectWindow, AClickOnAFileActivatesIt)
{
    TProjectView view(nullptr, &m_project);
    m_project._SortByFileType(false);
    const QModelIndex file = m_project.index(2, 0, GroupRow());
    // SelectIndex takes the place of the click; the group's current item and the selection model
    // must then agree on c.txt.
    m_project.SelectIndex(file, false);
    EXPECT_EQ(m_group->CurrentItem(), m_project.FileItemOfIndex(file)->key);
    EXPECT_EQ(m_project.SelectionModel()->currentIndex(), file);
    EXPECT_GE(view.minimumSizeHint().width(), 200);
    EXPECT_EQ(view.sizeHint(), QSize(250, 300));
}

TEST_F(ProjectWindow, TheSelectiveCloseDialogChoosesFiles)
{
    // a.txt becomes temporary, which leaves two permanent files among the three open ones.
    m_group->Items()[1]->temporary = true;
    TSelectiveCloseDialog dialog(nullptr, m_group->OpenFileItems());
    Ui::SelectiveClose& form = dialog.Form();
    QPushButton* close = form.m_buttonBox->button(QDialogButtonBox::Close);
    EXPECT_EQ(close->text(), "Close Files");
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(form.m_selectNone->isEnabled());
    ASSERT_EQ(form.m_fileItemList->rowCount(), 3);

    dialog._SelectTemp();
    EXPECT_EQ(dialog.Chosen().size(), 1);
    EXPECT_TRUE(close->isEnabled());
    // This adds to what is checked already: 1 temporary file and 2 permanent ones make 3, after
    // which selecting all has nothing left to do.
    dialog._SelectPermanent();
    EXPECT_EQ(dialog.Chosen().size(), 3);
    EXPECT_FALSE(form.m_selectAll->isEnabled());
    // A click anywhere on a row toggles its check mark.
    dialog._CellClicked(0, 2);
    EXPECT_EQ(form.m_fileItemList->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.Chosen().size(), 2);
    dialog._SelectNone();
    EXPECT_TRUE(dialog.Chosen().isEmpty());
    EXPECT_FALSE(close->isEnabled());

    // Items()[0] is permanent, so there is no temporary file to select and the button is disabled.
    TSelectiveCloseDialog permanentOnly(nullptr, {m_group->Items()[0].get()});
    EXPECT_FALSE(permanentOnly.Form().m_selectTemp->isEnabled());
}

TEST_F(ProjectWindow, ClosingUnmodifiedFilesAsksNothing)
{
    QList<TFileItem*> items = m_group->OpenFileItems();
    items.removeAt(0);
    // Two of the three files are closed. They leave the group although they are permanent, unlike
    // with CloseFileItem, which keeps a closed entry. No answer to a dialog is prepared, so a
    // question would block the test.
    CloseFileGroupItems(nullptr, m_group, items);
    EXPECT_EQ(m_group->Items().size(), 1u);
}

TEST_F(ProjectWindow, QueriesFindItemsByKindStateAndName)
{
    TFileGroup* other = m_project.NewFileGroup(2, QUuid::createUuid(), false);
    const TRef<TDocument> document =
        m_manager.OpenFile(nullptr, TFileName(m_folder.Write("d.txt", "text")), TDocViewPlacement::Ordinary(), 0);
    // The placement names the other group, because an ordinary one would go to the active group,
    // which is still m_group.
    TDocViewPlacement placement(other->Key());
    placement.kind = TDocViewPlacement::kInTabGroup;
    // The document is open, but SetItemInTab is not called for this item; to the filter it counts
    // as closed.
    TFileItem* closed = m_project.InsertDoc(document.get(), 2, placement, false);
    ASSERT_TRUE(closed);
    ASSERT_EQ(closed->groupKey, other->Key());

    TFileItemFilter filter;
    filter.kinds = {"Batch"};
    QList<TFileGroupEntry> entries = m_project.CollectFileItems(filter);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].files.size(), 3);
    EXPECT_EQ(entries[1].fileGroup, other->Key());
    filter.withClosed = false;
    // The second group's one item is not in a tab, and a group without a match gives no entry, so
    // 1 remains of 2.
    EXPECT_EQ(m_project.CollectFileItems(filter).size(), 1);
    filter.kinds = {"Wave"};
    bool any = true;
    EXPECT_TRUE(m_project.CollectFileItems(filter, &any).isEmpty());
    EXPECT_FALSE(any);
    filter = {};
    filter.onlyModified = true;
    EXPECT_TRUE(m_project.CollectFileItems(filter).isEmpty());

    // The name matches without regard to case and without the extension: B finds b.txt.
    EXPECT_EQ(m_project.FindFileItemsByName("B", false).size(), 1);
    EXPECT_EQ(m_project.FindFileItemsByName("d", true).size(), 0);
    // Three ids with one repeated give two documents: repeats count once, and the item outside the
    // tabs still has its open document.
    const QVector<TFileItemId> ids = {m_group->Items()[0]->key, m_group->Items()[0]->key, closed->key};
    EXPECT_EQ(m_project.GetOpenDocumentsOfFileItems(ids).size(), 2);
    EXPECT_EQ(TProject::GetFileNamesOfFileItems(m_project.FileItemsWithIds({closed->key})).value(0).ToQString(),
              m_folder.Path("d.txt"));
}

TEST_F(ProjectWindow, OpeningAFileOfAClosedEntryReusesTheEntry)
{
    // This entry has a file name but no document, like a permanent file that was closed.
    auto entry = std::make_unique<TFileItem>();
    entry->docType = m_factory.GetKindId();
    entry->fileNames = TFileNameUnion(TFileName(m_folder.Write("e.txt", "text")));
    entry->temporary = true;
    m_group->AppendItem(std::move(entry));
    // entry is empty after the move, so the key is read from the item in the group.
    const TFileItemId key = m_group->Items().back()->key;
    const TRef<TDocument> document =
        m_manager.OpenFile(nullptr, TFileName(m_folder.Path("e.txt")), TDocViewPlacement::Ordinary(), 0);
    TFileItem* item = m_project.InsertDoc(document.get(), 2, TDocViewPlacement::Ordinary(), false);
    ASSERT_TRUE(item);
    // The same key, the kept temporary flag and a count of 4 rather than 5 show that the document
    // went into the existing entry.
    EXPECT_EQ(item->key, key);
    EXPECT_TRUE(item->temporary);
    EXPECT_EQ(m_group->Items().size(), 4u);
    EXPECT_EQ(item->Document(), document.get());
}

TEST_F(ProjectWindow, TheFilesTreeKeepsGroupAndRootChecksInStep)
{
    TFileGroup* other = m_project.NewFileGroup(2, QUuid::createUuid(), false);
    const TRef<TDocument> document =
        m_manager.OpenFile(nullptr, TFileName(m_folder.Write("d.txt", "text")), TDocViewPlacement::Ordinary(), 0);
    TDocViewPlacement placement(other->Key());
    placement.kind = TDocViewPlacement::kInTabGroup;
    ASSERT_TRUE(m_project.InsertDoc(document.get(), 2, placement, false));

    QList<TFileGroupEntry> entries = m_project.CollectFileItems({});
    ASSERT_EQ(entries.size(), 2);
    // One checked file of three makes the group partly checked from the start. OK stays disabled
    // even so, until a check mark changes.
    entries[0].files[0].checked = true;
    TProjectFilesDialog dialog(nullptr, entries, 1, true);
    QTreeWidget* tree = dialog.Tree();
    QPushButton* ok = dialog.ButtonBox()->button(QDialogButtonBox::Ok);
    EXPECT_FALSE(ok->isEnabled());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_TRUE(TProjectTreeHelper::IsAllFilesItem(root));
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* first = root->child(0);
    EXPECT_EQ(first->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(root->child(1)->checkState(0), Qt::Unchecked);

    // Checking the group's other files checks the group; the root follows once every group is checked.
    for (int i = 0; i < first->childCount(); ++i)
        first->child(i)->setCheckState(0, Qt::Checked);
    // Now 3 of 4 files are checked, so the root, which stands for both groups, is still partial.
    EXPECT_EQ(first->checkState(0), Qt::Checked);
    EXPECT_EQ(root->checkState(0), Qt::PartiallyChecked);
    EXPECT_TRUE(ok->isEnabled());
    // Checking a group's row checks the file below it as well, which brings the chosen files to 3
    // + 1 = 4.
    root->child(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(root->checkState(0), Qt::Checked);
    EXPECT_EQ(dialog.Helper()->GetCheckState(), kAllChecked);
    EXPECT_EQ(dialog.Helper()->GetChosenFileItems().size(), 4);
    // A click on the root when all is checked unchecks all.
    root->setCheckState(0, Qt::Unchecked);
    // Starts at -1 to tell a count of 0 from a count that was not written.
    int checked = -1;
    EXPECT_EQ(dialog.Helper()->GetCheckState(&checked), kNoneChecked);
    EXPECT_EQ(checked, 0);
    EXPECT_FALSE(ok->isEnabled());

    // One group alone stands at the top, without a root.
    TProjectTreeHelper single(new QTreeWidget(&dialog), 0, false);
    single.Fill({entries[1]});
    EXPECT_FALSE(TProjectTreeHelper::IsAllFilesItem(dialog.findChildren<QTreeWidget*>().last()->topLevelItem(0)));
}

TEST_F(ProjectWindow, AClosedPermanentFileStaysAsAnEntryAndOpensAgain)
{
    // The pointer temporary must not be used after its file is closed, because the item leaves the
    // project. Hence the copied keys, with which the items are looked up again.
    TFileItem* permanent = m_group->Items()[0].get();
    TFileItem* temporary = m_group->Items()[1].get();
    temporary->temporary = true;
    const TFileItemId kept = permanent->key;
    const TFileItemId gone = temporary->key;
    m_project.CloseFileItem(kept);
    m_project.CloseFileItem(gone);
    ASSERT_TRUE(m_project.FindFileItem(kept));
    EXPECT_FALSE(m_project.FindFileItem(gone));
    EXPECT_FALSE(m_project.FindFileItem(kept)->inTab);
    EXPECT_FALSE(m_project.FindFileItem(kept)->HasOpenDocument());
    m_project.RebuildModel();
    const QModelIndex row = m_project.ModelIndexOfFileItem(kept);
    // Column 1 shows that the file is not in a tab, and the permanence cell in column 2 is
    // disabled for a closed entry.
    EXPECT_EQ(row.siblingAtColumn(1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(m_project.itemFromIndex(row.siblingAtColumn(2))->isEnabled());

    // Activating the entry opens its file into it.
    EXPECT_TRUE(m_project.ActivateFileItem(kept, false));
    ASSERT_TRUE(m_project.FindFileItem(kept));
    EXPECT_TRUE(m_project.FindFileItem(kept)->HasOpenDocument());
    // Two remain of three: b.txt, open again, and c.txt; a.txt was temporary and went when it was
    // closed.
    EXPECT_EQ(m_group->Items().size(), 2u);
}

TEST_F(ProjectWindow, SerializedIdsAreRemappedInTheirOwnForm)
{
    const QUuid old = QUuid::createUuid();
    EXPECT_EQ(m_project.MapSerializedId(old.toByteArray()), old.toByteArray());
    m_project.SetIdRemappingMode(2);
    // The id is given as text here and as 16 bytes below; the result comes back in the form of the
    // input.
    const QByteArray text = m_project.MapSerializedId(old.toByteArray());
    EXPECT_NE(text, old.toByteArray());
    EXPECT_EQ(m_project.MapSerializedId(old.toByteArray()), text);
    // The binary form of the same id gets the same new id, and an id inserted in a group follows.
    EXPECT_EQ(QUuid::fromRfc4122(m_project.MapSerializedId(old.toRfc4122())), QUuid::fromString(QLatin1String(text)));
    // MapId and MapSerializedId share one mapping, so ids stored in either way keep matching.
    EXPECT_EQ(m_project.MapId(old), QUuid::fromString(QLatin1String(text)));
    // Bytes that are no id pass through unchanged even while the mapping is on.
    EXPECT_EQ(m_project.MapSerializedId("no id"), "no id");
    m_project.SetIdRemappingMode(0);
    EXPECT_EQ(m_project.MapSerializedId(old.toByteArray()), old.toByteArray());
}

TEST_F(ProjectWindow, FileGroupCommandsActOnTheGroupOfThree)
{
    // All three files become temporary; the command brings them back into the project once.
    for (const std::unique_ptr<TFileItem>& item : m_group->Items())
        m_project.SetFileItemTemporary(item->key, true);
    m_project.MakeFileGroupItemsPermanent(m_group->Key());
    for (const std::unique_ptr<TFileItem>& item : m_group->Items())
        EXPECT_FALSE(item->temporary);

    // A file of a kind is looked for in the active group first, then in the others.
    TFileGroup* other = m_project.NewFileGroup(2, QUuid::createUuid(), true);
    QSignalSpy activated(&m_project, &TProject::signalActivatedFileItem);
    // With true the search stops at the active group, which is new and empty; with false it goes
    // on to m_group and activates its first item, b.txt.
    EXPECT_FALSE(m_project.ActivateFileItemOfKind("Batch", true));
    EXPECT_FALSE(m_project.ActivateFileItemOfKind("Wave", false));
    EXPECT_TRUE(m_project.ActivateFileItemOfKind("Batch", false));
    ASSERT_FALSE(activated.isEmpty());
    EXPECT_EQ(activated.last().at(0).value<TFileItemId>(), m_group->Items()[0]->key);
    EXPECT_EQ(m_project.FindFileGroupForKind(1), TFileGroupId());

    // Closing the other groups keeps the one asked for and asks nothing for files without changes.
    m_project.CloseOtherFileGroups(m_group);
    ASSERT_EQ(m_project.FileGroups().size(), 1u);
    EXPECT_EQ(m_project.FileGroups().front().get(), m_group);
    EXPECT_EQ(m_project.FindFileGroup(other->Key()), nullptr);

    // The only group holds permanent files: a cancel keeps it as it was, OK empties it under a new key.
    const TFileGroupId key = m_group->Key();
    {
        // The answer has to be ready before CloseFileGroup, which blocks in the message box.
        TModalAnswers user;
        user.Click(QMessageBox::Cancel);
        m_project.CloseFileGroup(m_group);
        EXPECT_TRUE(user.Texts().value(0).contains("defined as permanent"));
    }
    EXPECT_EQ(m_group->Items().size(), 3u);
    EXPECT_EQ(m_group->Key(), key);
    QSignalSpy recreated(&m_project, &TProject::signalRecreatedFileGroupKey);
    {
        TModalAnswers user;
        user.Click(QMessageBox::Ok);
        m_project.CloseFileGroup(m_group);
    }
    // The group object itself survives: m_group stays valid with no items, a new key and a default
    // name, and the signal reports the old key.
    EXPECT_TRUE(m_group->Items().empty());
    ASSERT_EQ(recreated.size(), 1);
    EXPECT_EQ(recreated[0][0].value<TFileGroupId>(), key);
    EXPECT_EQ(m_project.ActiveFileGroupKey(), m_group->Key());
    EXPECT_NE(m_group->Key(), key);
    EXPECT_EQ(m_group->Name(), "Group 1");

    // The empty only group stays, under its key, without a question.
    const TFileGroupId renewed = m_group->Key();
    m_project.CloseFileGroup(m_group);
    EXPECT_EQ(m_project.FileGroups().size(), 1u);
    EXPECT_EQ(m_group->Key(), renewed);
}

TEST_F(ProjectWindow, TheTreeOffersTheFileGroupMenuOnAGroupRow)
{
    TProjectView view(nullptr, &m_project);
    view.resize(400, 300);
    // visualRect needs a view that is laid out, so the view gets a size and is shown first.
    view.show();
    TProjectTree* tree = view.Tree();
    const QRect row = tree->visualRect(GroupRow());
    ASSERT_TRUE(row.isValid());
    QStringList entries;
    // The timer is set before the signal is emitted, because the menu blocks inside emit. The
    // lambda then runs in the menu's event loop, reads the entries and closes the menu so that
    // emit can return.
    QTimer::singleShot(0, [&] {
        (void)WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries.append(action->text().remove('&'));
            menu->close();
        }
    });
    emit tree->customContextMenuRequested(row.center());
    EXPECT_TRUE(entries.contains("Close All Files"));
    EXPECT_TRUE(entries.contains("Rename..."));
    EXPECT_FALSE(entries.contains("Remove from Project"));
}

TEST_F(ProjectWindow, AnInsertionBatchAddsClosedEntriesAndShowsTheFirstAfterwards)
{
    TDocViewPlacement placement(m_group->Key());
    placement.kind = TDocViewPlacement::kInFileGroup;
    QSignalSpy shown(&m_project, &TProject::signalFileGroupInsertion);
    // Batches nest, and each begin has its own end: d.txt is added at depth 2 and e.txt at depth
    // 1.
    m_project.beginInsertFileItems(0, placement);
    m_project.beginInsertFileItems(2, TDocViewPlacement::Ordinary());
    bool existed = true;
    const TFileItemId first = m_project.InsertFileItemFromFileNameUnion(
        TFileNameUnion(TFileName(m_folder.Write("d.txt", "d"))), false, &existed);
    EXPECT_FALSE(existed);
    // Ends the inner batch alone; the outer one is still open, so nothing may be shown yet.
    m_project.endInsertFileItems({}, {});
    const TFileItemId second =
        m_project.InsertFileItemFromFileNameUnion(TFileNameUnion(TFileName(m_folder.Write("e.txt", "e"))), false);
    // A file that the project holds already gives its item; one of no known kind gives nothing.
    EXPECT_EQ(
        m_project.InsertFileItemFromFileNameUnion(TFileNameUnion(TFileName(m_folder.Path("a.txt"))), false, &existed),
        m_group->Items()[1]->key);
    EXPECT_TRUE(existed);
    EXPECT_TRUE(
        m_project.InsertFileItemFromFileNameUnion(TFileNameUnion(TFileName(m_folder.Write("f.zzz", "f"))), false)
            .isNull());
    // These are the 3 files from SetUp and the 2 new ones; a.txt was found and f.zzz refused, so
    // neither adds an item.
    ASSERT_EQ(m_group->Items().size(), 5u);
    for (const TFileItemId& key : {first, second}) {
        const TFileItem* item = m_group->FindItem(key);
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->temporary);
        EXPECT_FALSE(item->inTab);
        EXPECT_FALSE(item->HasOpenDocument());
    }
    // Nothing is shown before the outermost batch has closed, and then only once the current event is handled.
    EXPECT_TRUE(shown.isEmpty());
    m_project.endInsertFileItems({first}, {});
    EXPECT_TRUE(shown.isEmpty());
    // The signal comes through the event loop, which WaitUntil keeps running.
    ASSERT_TRUE(WaitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown[0][0].value<TFileGroupId>(), m_group->Key());
    EXPECT_EQ(shown[0][1].value<TFileItemId>(), first);
    ASSERT_TRUE(m_group->FindItem(second));
    EXPECT_FALSE(m_group->FindItem(second)->HasOpenDocument());
}

} // namespace

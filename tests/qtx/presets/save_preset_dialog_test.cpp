/*
 * Checks the file model, the input box and the dialog for saving presets against real files in the
 * fixture's folder. The model may fill its rows late, so Names waits for a row count before the
 * names are compared. The box turns the typed text and the current tree row into a file name. The
 * last test follows the whole path, from typing a name in the dialog to choosing the saved preset
 * in the menu of a second box.
 */
#include "qtx/menus/menu.h"
#include "qtx/presets/preset_box.h"
#include "qtx/presets/preset_file_model.h"
#include "qtx/presets/preset_fixture.h"
#include "qtx/presets/save_preset_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

namespace {

using SavePreset = TPresetFixture;

/// The names that the model shows below an index, once it has read them.
QStringList Names(const TPresetFileModel& model, const QModelIndex& parent, int count)
{
    EXPECT_TRUE(WaitUntil([&] { return model.rowCount(parent) == count; })) << model.rowCount(parent);
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.data(model.index(row, 0, parent)).toString();
    // Sorting here keeps the order of the model's rows out of the comparison.
    names.sort();
    return names;
}

TEST_F(SavePreset, ModelListsPresetsAndFoldersButNotTheProgramsOwnFiles)
{
    Store("A.dat", 1);
    // This name, the next one and notes.txt must not show up: of the five files written, A and the
    // folder Live remain as the 2 rows at the top.
    Store(".__Default__", 2);
    Store(".__temp__0", 3);
    Store("Live/B.dat", 4);
    TFile::SaveFile(File("notes.txt"), "x", 1, nullptr, false);

    QTreeView view;
    TPresetFileModel model(nullptr, "dat", true, {});
    InitPresetTreeView(&view, &model, m_folder, File("Live"), false);
    EXPECT_EQ(Names(model, view.rootIndex(), 2), QStringList({"A", "Live"}));
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_TRUE(view.header()->isHidden());
    EXPECT_TRUE(view.isExpanded(model.index(File("Live").ToQString())));

    const QModelIndex a = model.index(File("A.dat").ToQString());
    const QModelIndex live = model.index(File("Live").ToQString());
    EXPECT_EQ(model.data(a, Qt::EditRole).toString(), "A.dat");
    EXPECT_EQ(model.GetRelativePresetName(model.index(File("Live/B.dat").ToQString())), "Live/B.dat");
    // A folder alone yields no drag data at all; dragged together with A.dat it is left out, which
    // gives 1 URL.
    EXPECT_EQ(model.mimeData({live}), nullptr);
    model.extraMimeFormats << "application/x-level";
    const std::unique_ptr<QMimeData> data(model.mimeData({a, live}));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls().size(), 1);
    EXPECT_TRUE(data->hasFormat("application/x-level"));
    EXPECT_TRUE(model.flags(a) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model.flags(live) & Qt::ItemIsDragEnabled);
}

TEST_F(SavePreset, BoxFindsTypedPresetsAndPlacesNewOnesInTheOpenFolder)
{
    Store("Mix.dat", 1);
    Store("Live/Old.dat", 1);
    QCheckBox shortcut;
    TSavePresetBox box;
    box.Init(m_folder, {}, "", "dat", &shortcut, {});
    TPresetFileModel& model = *box.GetModel();
    // Waiting for both rows, Mix and Live, comes first because the checks below look up rows of
    // the model.
    Names(model, box.Form().m_presetTreeView->rootIndex(), 2);
    EXPECT_TRUE(shortcut.isHidden());

    // The signal's argument says whether the typed name belongs to an existing preset: true for
    // Mix, false for New.
    QSignalSpy names(&box, &TSavePresetBox::signalNameChange);
    box.Form().m_fileTitle->setText("Mix");
    ASSERT_EQ(names.count(), 1);
    EXPECT_TRUE(names.at(0).at(0).toBool());
    EXPECT_EQ(box.Form().m_presetTreeView->currentIndex(), model.index(File("Mix.dat").ToQString()));
    box.Form().m_fileTitle->setText("New");
    EXPECT_FALSE(names.at(1).at(0).toBool());

    // The extension dat is added unless it is there already, so Mix.txt becomes Mix.txt.dat and
    // not Mix.dat.
    for (const auto& [typed, file] :
         {std::pair{"Mix", "Mix.dat"}, {"Mix.dat", "Mix.dat"}, {"Mix.txt", "Mix.txt.dat"}}) {
        box.Form().m_fileTitle->setText(typed);
        EXPECT_EQ(box.GetResultFileName(false), File(file)) << typed;
    }

    // A closed folder takes the name into its parent; an open one takes it in.
    QTreeView* tree = box.Form().m_presetTreeView;
    const QModelIndex live = model.index(File("Live").ToQString());
    tree->setCurrentIndex(live);
    box.Form().m_fileTitle->setText("Next");
    EXPECT_EQ(box.GetResultFileName(false), File("Next.dat"));
    tree->expand(live);
    EXPECT_EQ(box.GetResultFileName(false), File("Live/Next.dat"));

    // Blanks count as no name, so the result is an empty file name and the user gets a message.
    box.Form().m_fileTitle->setText("  ");
    EXPECT_EQ(box.GetResultFileName(true), TFileName());
    EXPECT_EQ(m_messages.texts.value(0), "No valid preset name was specified. Nothing was saved.");
}

TEST_F(SavePreset, BoxSavesUnderTheNameTypedInTheDialogAndANewProcessFindsIt)
{
    TLevelConfig preset(6);
    TPresetBox box;
    box.SetPreset(nullptr, &preset, false);
    TDialog* seen = nullptr;
    QTimer typist;
    // The timer types into the dialog while Save blocks in it; seen keeps a later tick from
    // handling the same dialog twice.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<TSavePresetDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == seen)
            return;
        seen = dialog;
        EXPECT_TRUE(dialog->m_shortcut->isHidden());
        dialog->m_presetSaveBox->Form().m_fileTitle->setText("Loud");
        dialog->m_buttonBox->button(QDialogButtonBox::Save)->click();
    });
    typist.start(1);
    ASSERT_TRUE(box.Save());
    EXPECT_TRUE(seen);
    EXPECT_EQ(box.GetText(), "Loud");
    EXPECT_EQ(preset.GetCurrentFile(), File("Loud.dat"));

    // A second preset and box take the part of a new process: they share no object with the first
    // pair and have to find Loud in the folder.
    TLevelConfig later;
    TPresetBox laterBox;
    laterBox.SetPreset(nullptr, &later, false);
    ASSERT_TRUE(laterBox.BuildPopupMenu());
    QAction* entry = nullptr;
    for (QAction* action : laterBox.GetMenuContent().menu->actions()) {
        if (action->text() == "Loud")
            entry = action;
    }
    ASSERT_TRUE(entry);
    laterBox.SetChosenAction(entry);
    laterBox.ExecutePopupChoice();
    EXPECT_EQ(later.level, 6);
    EXPECT_EQ(laterBox.GetText(), "Loud");
}

} // namespace

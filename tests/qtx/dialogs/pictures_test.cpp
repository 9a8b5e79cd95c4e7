/*
 * Builds dialogs and views with sample content and saves a picture of each in the light and the
 * dark theme. InBothThemes switches the theme and then calls the test's lambda, which creates its
 * widgets anew and adds the given suffix to the picture's name. Models and documents that do not
 * depend on the theme are made once, outside the lambda. Apart from one check for an empty image,
 * nothing is compared.
 */
#include "base/time/remaining_time_estimator.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/controls/progress/status_bar_progress.h"
#include "qtx/dialogs/files/folder_preferences.h"
#include "qtx/dialogs/input_dialog.h"
#include "qtx/dialogs/selection/document_dialogs.h"
#include "qtx/dialogs/selection/list_dialogs.h"
#include "qtx/documents/text_document.h"
#include "qtx/style/theme_fixture.h"
#include "qtx/views/item_view_find_widget.h"
#include "qtx/views/list_view.h"
#include "qtx/views/table_view.h"
#include "qtx/views/view_column_info.h"
#include "support/pictures.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

/// Pictures of the dialogs and views in both themes, for a person to look at.
class Pictures : public TThemeFixture {
protected:
    // The palette belongs to the whole application, so the one from before the test is put back
    // for the tests that follow.
    void TearDown() override
    {
        QApplication::setPalette(m_palette);
        TThemeFixture::TearDown();
    }

    template <class Paint>
    void InBothThemes(const Paint& paint)
    {
        for (const int themeId : {kLightTheme, kDarkTheme}) {
            // The theme comes first, because GetColorTheme() is read right after it for the
            // palette. The widgets are created last, so they start out with both in place.
            UseTheme(themeId);
            QApplication::setPalette(GetColorTheme().basePalette);
            paint(QString(themeId == kDarkTheme ? "_dark" : "_light"));
        }
    }

    // Read while the fixture is being built, before a test can change it.
    QPalette m_palette = QApplication::palette();
};

// The first number is the model column. The model below has columns 0 to 2, so the last entry,
// with -1, belongs to none of them. Only the first two are searchable, which leaves out the
// comments.
const TViewColumnInfo kColumns[] = {
    {0, 1, QHeaderView::Interactive, 0, kColumnSearchable},
    {1, 1, QHeaderView::ResizeToContents, 0, kColumnSearchable},
    {2, 0, QHeaderView::Stretch, 0, 0},
    {-1, 0, QHeaderView::Fixed, 0, 0},
};

TEST_F(Pictures, FolderPreferences)
{
    // Not passed to the dialog, but it has to exist while the dialog collects the kinds it lists.
    TTextFactory kind;
    InBothThemes([](const QString& theme) {
        TFolderPreferences dialog(nullptr, nullptr, true, true, true, false);
        dialog.show();
        const QImage picture = SavePicture(dialog, "folder_preferences" + theme);
        EXPECT_FALSE(picture.isNull());
    });
}

TEST_F(Pictures, TableWithFilterAndFindBar)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Name", "Length", "Comment"});
    for (const auto& [name, length] : std::vector<std::pair<QString, QString>>{
             {"Intro", "0:12"}, {"Verse", "0:45"}, {"Chorus", "0:38"}, {"Bridge", "0:20"}, {"Outro", "0:15"}})
        model.appendRow({new QStandardItem(name), new QStandardItem(length), new QStandardItem("")});
    InBothThemes([&](const QString& theme) {
        // Owns the widgets created with it as parent, so they go away at the end of each round,
        // before the next theme is set.
        QWidget window;
        window.resize(600, 260);
        auto* layout = new QVBoxLayout(&window);
        auto* table = new TTableView(&window);
        table->setHorizontalHeader(new TViewHorizontalHeader(table, kColumns));
        QItemSelectionModel selection(&model);
        TLineEdit* field = table->m_viewHelper.CreateFilterEdit(&window, 80, 200);
        // Both rounds use the same source model; the filter and the selection are set up anew for
        // each table.
        table->m_viewHelper.InstallFilterModel("Pictures", &model, &selection, kColumns);
        auto* find = new ItemViewFindWidget(&window);
        find->SetItemView(table);
        layout->addWidget(field);
        layout->addWidget(table);
        layout->addWidget(find);
        window.show();
        // Filter and find bar are filled in after the window is shown, so the picture has both in
        // use. "ro" occurs in "Intro" and "Outro".
        field->SetText("o*");
        find->activate();
        find->GetLineEdit()->setText("ro");
        SavePicture(window, "table_filter_find" + theme);
    });
}

TEST_F(Pictures, SelectionDialogs)
{
    // Declared before the documents, which point to it, so that it is destroyed after them.
    TTextFactory kind;
    QVector<TRef<TDocument>> documents;
    for (const char* name : {"/tmp/songs/intro.txt", "/tmp/songs/verse.txt"}) {
        const QVector<TFileName> names{TFileName(name)};
        documents << TRef<TDocument>(new TTextDocument(&kind, &names, {}));
    }
    InBothThemes([&](const QString& theme) {
        TDocSelectionDialog documentsDialog(nullptr, {documents[0].get(), documents[1].get()}, kDocSelectByTicks);
        documentsDialog.show();
        SavePicture(documentsDialog, "doc_selection" + theme);

        // The dialogs are filled by hand and shown without running them modally, so no queued
        // answers are needed.
        TPickupListDialog pickup(nullptr);
        pickup.m_items->addItems({"Marker 1", "Marker 2", "Region"});
        pickup.m_items->setCurrentRow(1);
        pickup.show();
        SavePicture(pickup, "pickup_list" + theme);

        TInputDialog input(nullptr);
        input.setWindowTitle("Account");
        input.AddTextField("User ID");
        input.show();
        SavePicture(input, "input_dialog" + theme);
    });
}

TEST_F(Pictures, StatusBarProgress)
{
    InBothThemes([](const QString& theme) {
        QMainWindow window;
        window.resize(520, 80);
        TStatusBarProgressControl control(window.statusBar(), nullptr);
        control.SetVisible(true, TStatusBarProgressControl::kChangeVisibility | TStatusBarProgressControl::kWithPause |
                                     TStatusBarProgressControl::kWithCancel);
        TRemainingTimeEstimator estimator;
        estimator.Start();
        // Gives the estimator a progress of 0.4, so the bar is drawn partly filled.
        estimator.Estimate(0.4);
        control.Update(estimator, 1);
        window.show();
        // Delivers the waiting layout requests now, because no event loop runs here that would
        // place the progress widgets before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        SavePicture(window, "status_bar_progress" + theme);
    });
}

} // namespace

/*
 * Checks the window that shows a piece of HTML as read-only text, in its two modes. Without the
 * modal flag the call returns while the dialog is still open, so the test finds it as a child of
 * the parent widget and inspects it there. With the flag the call blocks, so the checks run in an
 * answer queued beforehand.
 */
#include "qtx/dialogs/dialog.h"
#include "qtx/documents/dialogs/html_text_dialog.h"
#include "support/framework/modal_answers.h"
#include "support/pictures.h"
#include "support/waiting.h"

#include <QLabel>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The audio tag is escaped so that it appears as literal text instead of being parsed as markup.
const QString kHtml = QStringLiteral("<h3>Description</h3><p><b>title</b>: Morning Birds<br><b>artist</b>: Field "
                                     "Recordings</p><pre>&lt;audio rate=\"48000\"/&gt;</pre>");

TEST(HtmlTextDialog, AnOpenDialogComesBackAtOnceAndKeepsItsGivenSize)
{
    QWidget parent;
    struct TCase {
        QString label;
        QSize size;
        QSize expected;
    };
    // A size of -1 by -1 selects the default of 456 by 456. With just one -1 the size is not
    // replaced, so 500 by -1 keeps its width and leaves no fixed height to compare.
    for (const TCase& c :
         {TCase{QStringLiteral("Only the elements in bold are written to the file."), QSize(-1, -1), QSize(456, 456)},
          TCase{QString(), QSize(500, -1), QSize(500, -1)}}) {
        ShowHtmlTextDialog(&parent, QStringLiteral("XML Preview"), c.label, kHtml, false, c.size);
        auto* dialog = parent.findChild<TDialog*>(QStringLiteral("HtmlTextDialog"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), "XML Preview");
        EXPECT_TRUE(dialog->isSizeGripEnabled());
        if (c.expected.height() > 0)
            EXPECT_EQ(dialog->size(), c.expected);
        else
            EXPECT_EQ(dialog->width(), c.expected.width()) << "one -1 is used as given";
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("m_label")) != nullptr, !c.label.isEmpty());
        EXPECT_TRUE(Child<QTextBrowser>(*dialog, "m_text").toPlainText().contains("Morning Birds"));
        EXPECT_TRUE(Child<QTextBrowser>(*dialog, "m_text").isReadOnly());
        if (!c.label.isEmpty())
            SavePicture(*dialog, "html_text_dialog");
        // Both rounds use the same parent and object name, so a leftover dialog could be the one
        // findChild returns next time.
        delete dialog;
    }
}

TEST(HtmlTextDialog, AModalDialogReturnsWhenClosedAndGoes)
{
    QWidget parent;
    TModalAnswers user;
    bool seen = false;
    // Must be queued before the dialog is shown, since the call does not return until something
    // closes it.
    user.Then<TDialog>([&seen](TDialog& dialog) {
        seen = true;
        EXPECT_EQ(Child<QLabel>(dialog, "m_label").text(), "Explained");
        dialog.reject();
    });
    ShowHtmlTextDialog(&parent, QStringLiteral("XML Preview"), QStringLiteral("Explained"), kHtml, true, {300, 200});
    EXPECT_TRUE(seen);
    // The dialog may outlive the call for a moment, so its removal from the parent is awaited
    // rather than checked once.
    EXPECT_TRUE(WaitUntil([&parent] { return !parent.findChild<TDialog*>(); }));
}

} // namespace

/*
 * Checks how a decibel box writes and limits its value, and how its table delegate prepares an
 * editor. The delegate is asked for the editor directly, so no view has to be shown or put into
 * editing.
 */
#include "audio/widgets/levels/audio_level_spin_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AudioLevelSpinBox, ShowsSignedDecibelsWithTwoDecimals)
{
    TAudioLevelSpinBox box;
    EXPECT_EQ(box.GetLineEdit()->text(), "0.00 dB");
    EXPECT_DOUBLE_EQ(box.GetOriginalValue(), 0);
    EXPECT_TRUE(box.hasDefault);
    for (const auto& [value, text] : {std::pair{3.0, "+3.00 dB"}, std::pair{-6.02, "-6.02 dB"},
                                      std::pair{-0.004, "0.00 dB"}, std::pair{0.0, "0.00 dB"}}) {
        // The range starts at 0 by default, so the minimum must be lowered before a negative value
        // is set. The value -0.004 rounds to zero and must also lose its sign, giving "0.00 dB".
        box.SetMin(-100);
        box.SetValue(value);
        EXPECT_EQ(box.GetLineEdit()->text().trimmed(), text) << value;
    }

    TAudioLevelSpinBox unranged;
    unranged.ApplyValue(250);
    EXPECT_DOUBLE_EQ(unranged.GetValue(), 100) << "0 to 100 dB unless the creator sets a range";
}

TEST(AudioLevelSpinBox, TheDelegateEditsWithTheApplicationPalette)
{
    QStandardItemModel model(1, 1);
    QTableView view;
    view.setModel(&model);
    QPalette own = view.palette();
    // A child widget normally inherits its parent's palette. The magenta base would therefore show
    // up in the editor if the delegate did not set the application palette.
    own.setColor(QPalette::Base, Qt::magenta);
    view.setPalette(own);
    TAudioLevelSpinBoxDelegate delegate(&view);
    delegate.m_interpretWhileTyping = true;

    std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 0)));
    auto* box = qobject_cast<TAudioLevelSpinBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(box->GetLineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_TRUE(box->interpretAfterPause);
    EXPECT_FALSE(box->focusDependentDisplay);
}

} // namespace

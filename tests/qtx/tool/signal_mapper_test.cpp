/*
 * Checks that a signal mapper shows and hides widgets along with the check box they are mapped to,
 * that one box can steer several widgets without touching those of another, and that nothing moves
 * while the mapper is inactive.
 */
#include "qtx/tool/widgets/signal_mapper.h"

#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(SignalMapper, MappedWidgetsFollowTheirButtonWhileActive)
{
    QWidget dialog;
    auto* option = new QCheckBox(&dialog);
    auto* other = new QCheckBox(&dialog);
    auto* first = new QWidget(&dialog);
    auto* second = new QWidget(&dialog);
    auto* third = new QWidget(&dialog);
    // A child of a hidden window is never visible, so the checks below need the dialog shown.
    dialog.show();
    TSignalMapper mapper;
    mapper.AddVisibilityMapping(option, first);
    mapper.AddVisibilityMapping(option, second);
    mapper.AddVisibilityMapping(other, third);

    // Inactive: toggling changes nothing until the mappings are applied.
    other->setChecked(true);
    // Ends unchecked, so an active mapper would have hidden the third widget by now.
    other->setChecked(false);
    option->setChecked(true);
    EXPECT_TRUE(third->isVisible());
    mapper.active = true;
    mapper.ApplyAllMappings();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(third->isVisible());

    option->setChecked(false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    other->setChecked(true);
    EXPECT_TRUE(third->isVisible());
    EXPECT_FALSE(first->isVisible());

    // A toggle from something that is not a button is ignored.
    QMetaObject::invokeMethod(&mapper, "_VisibilityMapper", Q_ARG(bool, true));
    EXPECT_FALSE(first->isVisible());
}

} // namespace

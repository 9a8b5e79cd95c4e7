/*
 * Checks what a double-click on a splitter handle does: it collapses a pane, and the next one
 * restores the sizes saved before. The fixture gives two panes exactly 500 pixels to share.
 */
#include "qtx/controls/frames/splitter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class Splitter : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the panes are added, because QSplitter creates the handles while adding.
        m_splitter.handleKind = 1;
        m_splitter.addWidget(new QWidget);
        m_splitter.addWidget(new QWidget);
        // The handle's width comes on top, so that 300 and 200 fit without rescaling.
        m_splitter.resize(500 + m_splitter.handleWidth(), 100);
        m_splitter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_splitter));
        m_splitter.setSizes({300, 200});
    }

    void DoubleClick() { QTest::mouseDClick(m_splitter.handle(1), Qt::LeftButton); }

    TSplitter m_splitter;
};

TEST_F(Splitter, CollapsesAndRestoresAPane)
{
    ASSERT_NE(qobject_cast<TSplitterHandle*>(m_splitter.handle(1)), nullptr);
    DoubleClick();
    EXPECT_EQ(m_splitter.sizes(), (QList<int>{0, 500}));
    DoubleClick();
    EXPECT_EQ(m_splitter.sizes(), (QList<int>{300, 200}));

    m_splitter.setCollapsible(0, false);
    DoubleClick();
    EXPECT_EQ(m_splitter.sizes(), (QList<int>{500, 0})) << "only the second pane may collapse";
}

TEST_F(Splitter, SharesBySmallPartWhenTheSavedSizesNoLongerFit)
{
    DoubleClick();
    // A third pane makes the two saved sizes useless for restoring.
    m_splitter.addWidget(new QWidget);
    m_splitter.setSizes({0, 500, 0});
    // Read back because the new handle takes some of the width. For example, 495 would split into
    // 122 and 373.
    const int other = m_splitter.sizes()[1];
    DoubleClick();
    const QList<int> sizes = m_splitter.sizes();
    EXPECT_EQ(sizes[0], other * 33 / 133) << "without stretch factors the pane gets 33/133 of the other's size";
    EXPECT_EQ(sizes[1], other - other * 33 / 133);
}

TEST(SplitterAlone, IgnoresASinglePane)
{
    TSplitter splitter;
    splitter.addWidget(new QWidget);
    EXPECT_EQ(splitter.count(), 1);
    EXPECT_EQ(splitter.handle(1), nullptr);
}

} // namespace

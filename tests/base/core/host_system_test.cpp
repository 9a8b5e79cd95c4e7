/*
 * Compares hardware and disk figures with each other and with Qt's, so no machine's numbers are
 * fixed here.
 */
#include "base/core/host_system.h"

#include <QStorageInfo>
#include <QThread>
#include <gtest/gtest.h>

TEST(HostSystem, FiguresAgreeWithTheToolkit)
{
    const THardwareInfo& info = QueryHardwareInfo();
    EXPECT_TRUE(info.packages >= 1 && info.packages <= info.physicalCores);
    EXPECT_LE(info.physicalCores, info.logicalProcessors);
    EXPECT_LE(info.logicalProcessors, QThread::idealThreadCount());
    EXPECT_GT(info.memoryBytes, 1 << 20);

    // By the failing call, total holds a real size, so zeros in both prove that failure resets
    // them.
    qint64 available = -1, total = -1;
    EXPECT_TRUE(GetDiskSpace("/", nullptr, &total));
    EXPECT_EQ(total, QStorageInfo("/").bytesTotal());
    EXPECT_FALSE(GetDiskSpace("/no/such/folder", &available, &total));
    EXPECT_TRUE(available == 0 && total == 0);
}

/*
 * Checks that a TMemoryFile starts zeroed, passes its bytes to a callback when it is destroyed and
 * has a name unlike that of another one.
 */
#include "base/files/memory_file.h"
#include "support/printers.h"

#include <gtest/gtest.h>

TEST(MemoryFile, HasItsOwnNameAndShowsItsBytesAtTheEnd)
{
    QByteArray lastSeen;
    {
        TMemoryFile file(3, [&](const char* data, int length) { lastSeen = QByteArray(data, length); });
        file.Data()[1] = 'x';
        EXPECT_EQ(file.GetSize(), 3);
        EXPECT_TRUE(file.GetName().startsWith("MemoryFile "));
        EXPECT_NE(TMemoryFile(0).GetName(), TMemoryFile(0).GetName());
    }
    // The explicit length keeps the zero bytes.
    EXPECT_EQ(lastSeen, QByteArray("\0x\0", 3));
}

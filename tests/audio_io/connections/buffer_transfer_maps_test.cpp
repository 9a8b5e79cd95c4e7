/*
 * Checks which document may clear the shared buffer transfer map, and that a map posted by the
 * recorder does not become the current one.
 */
#include "audio_io/connections/buffer_transfer_maps.h"

#include <gtest/gtest.h>

TEST(BufferTransferMaps, TheOwnerKeepsItsMapAndAnyOtherDocumentReleasesIt)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    TPortPairs map;
    for (qint16 i = 0; i < 6; ++i)
        map.append({i, qint16(i + 10)});
    setBufferTransferMap(map, first);
    EXPECT_EQ(CurrentBufferTransferMap().size(), 6);
    // Setting the same map again still hands it to the second document, which makes first the
    // outsider below.
    setBufferTransferMap(map, second);
    EXPECT_EQ(BufferTransferMapOwner(), second);

    releaseBufferTransferMap(second);
    EXPECT_EQ(CurrentBufferTransferMap().size(), 6);
    releaseBufferTransferMap(first);
    EXPECT_TRUE(CurrentBufferTransferMap().isEmpty());
    EXPECT_TRUE(BufferTransferMapOwner().isNull());

    postRecorderTransferMap(map);
    EXPECT_TRUE(CurrentBufferTransferMap().isEmpty());
}

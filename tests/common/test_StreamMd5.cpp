/*
 * Checks the MD5 helpers: StreamMd5Id over ranges of a QBuffer, the error it raises on an unopened
 * file, and the digests TParallelMd5 gives in block order.
 */
#include "Errors.h"
#include "Ostrel64.Md5Id.h"
#include "ParallelMd5.h"
#include "QtMessageCheck.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

TEST(StreamMd5, RangesOfAStream)
{
    QByteArray data("The quick brown fox jumps over the lazy dog");
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QString whole = QStringLiteral("9e107d9d372bb6826bd81d3542a419d6");
    // A start of -1 hashes from the current position, which is 0 right after opening.
    EXPECT_EQ(StreamMd5Id(buffer, -1, -1), whole);
    EXPECT_EQ(BytesMd5Id(data), whole);
    EXPECT_EQ(StreamMd5Id(buffer, 0, 1000), whole); // a size beyond the end hashes to the end
    EXPECT_EQ(StreamMd5Id(buffer, 4, 5), QStringLiteral("1df3746a4728276afdc24f828186f73a")); // "quick"
    buffer.seek(8);
    // After seeking to 8, the -1 start hashes only the rest, so the digest differs from the whole.
    EXPECT_EQ(StreamMd5Id(buffer, -1, -1), QStringLiteral("f32bea2177610dcd909ca9b95da966de"));
    // A size of 0 gives the digest of no bytes.
    EXPECT_EQ(StreamMd5Id(buffer, 0, 0), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(StreamMd5Bytes(buffer, 0, -1).size(), 16);
}

TEST(StreamMd5, ReadErrorsReachTheCaller)
{
    QFile closed(QStringLiteral("/nonexistent"));
    const TExpectQtWarning notOpen(QStringLiteral("IODevice is not open"));
    // The Qt warning about reading an unopened device is expected, and the failure reaches the
    // caller as ETemprilError.
    EXPECT_THROW(StreamMd5Id(closed, 0, -1), ETemprilError);
}

TEST(ParallelMd5, GivesEachBlocksDigestInOrder)
{
    std::vector<QByteArray> blocks;
    QStringList expected;
    for (int i = 0; i < 37; ++i) {
        // Block i holds i times 1000 bytes, so the first block is empty, as the check on the first
        // digest confirms.
        blocks.push_back(QByteArray(i * 1000, static_cast<char>('a' + i % 26)));
        expected.append(QString::fromLatin1(QCryptographicHash::hash(blocks.back(), QCryptographicHash::Md5).toHex()));
    }
    TParallelMd5 digests(blocks);
    const std::vector<QString> got = digests.Take();
    EXPECT_EQ(QStringList(got.begin(), got.end()), expected);
    EXPECT_EQ(expected.first(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_TRUE(TParallelMd5({}).Take().empty());
}

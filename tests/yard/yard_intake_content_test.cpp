/*
 * Checks that an item is marked as a duplicate only when its bytes equal those of another item's
 * file that is still on disk. An equal fingerprint merely proposes a candidate, and a full
 * comparison decides. The tests put real files in the fixture's folder, add items to its database,
 * and then check both the item in memory and the stored row.
 */
#include "app/core/file_hash.h"
#include "app/yard/intake/content_duplicates.h"
#include "tests/yard/yard_intake_fixture.h"

namespace vlx::test {
namespace {

using ContentDuplicateTest = YardIntakeTest;
using Marked = Result<bool>;
// Comparing with a whole result means that a failed call equals neither value, so an error cannot
// pass for "no duplicate".
const Marked kYes{true};
const Marked kNo{false};

TEST_F(ContentDuplicateTest, OnlyEqualBytesCompareAsTheSame) {
    const auto [big, bigTwin] = middleDiffers();
    const QString a = put(QStringLiteral("a.mkv"), big);
    const QString aCopy = put(QStringLiteral("a-copy.mkv"), big);
    const QString aTwin = put(QStringLiteral("a-twin.mkv"), bigTwin);
    // Equal up to its end and one byte short, so only the length tells it apart.
    const QString shorter = put(QStringLiteral("short.mkv"), big.left(big.size() - 1));
    // The fixture fools the sampled fingerprint; only the full comparison can tell.
    ASSERT_EQ(computeFileHash(a), computeFileHash(aTwin));

    const struct {
        QString first;
        QString second;
        ContentMatch expected;
    } cases[] = {
        {a, aCopy, ContentMatch::Same},
        {a, aTwin, ContentMatch::Different},
        {a, shorter, ContentMatch::Different},
        {a, at(QStringLiteral("gone.mkv")), ContentMatch::Unreadable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareFileContentsWithin(c.first, c.second), c.expected) << c.second.toStdString();
    }
    std::stop_source stopped;
    // Stopped before the start, so even equal files give no verdict of Same.
    stopped.request_stop();
    EXPECT_EQ(compareFileContents(a, aCopy, stopped.get_token()), ContentMatch::Unreadable);
}

TEST_F(ContentDuplicateTest, ItemWithTheBytesOfAnItemOnDiskBecomesDuplicate) {
    const auto [big, bigTwin] = middleDiffers();
    const MediaItem first = addHashed(QStringLiteral("in/Show.S01E02.mkv"), big);

    MediaItem sent = itemAt(put(QStringLiteral("lib/Show - 1x02.mkv"), big));
    const qint64 id = add(sent);
    // The item needs its row's id before the call, so that the mark reaches the stored row read
    // below.
    sent.id = id;
    ASSERT_EQ(markExactBinaryDuplicate(*database, sent), kYes);
    const MediaItem stored = row(id);
    EXPECT_EQ(stored.status, QStringLiteral("Duplicate"));
    EXPECT_EQ(stored.errorLog, QStringLiteral("Exact binary duplicate of: Show.S01E02.mkv"));
    EXPECT_EQ(stored.fileHash, first.fileHash);

    // An item that has a hash already is not looked at again.
    MediaItem hashed = itemAt(put(QStringLiteral("lib/again.mkv"), big));
    // The bytes do match the first item, so only the hash already present can explain the No.
    hashed.fileHash = QStringLiteral("known");
    EXPECT_EQ(markExactBinaryDuplicate(*database, hashed), kNo);
    EXPECT_EQ(hashed.status, QStringLiteral("Pending"));
}

TEST_F(ContentDuplicateTest, FingerprintMatchWithOtherBytesOrAGoneFileIsNoDuplicate) {
    const auto [big, bigTwin] = middleDiffers();
    const MediaItem first = addHashed(QStringLiteral("in/a.mkv"), big);

    MediaItem twin = itemAt(put(QStringLiteral("lib/b.mkv"), bigTwin));
    twin.id = add(twin);
    ASSERT_EQ(markExactBinaryDuplicate(*database, twin), kNo);
    EXPECT_EQ(twin.status, QStringLiteral("Pending"));
    EXPECT_EQ(twin.fileHash, first.fileHash);  // kept for the caller's save
    EXPECT_EQ(row(twin.id).status, QStringLiteral("Pending"));

    // The stored hash still matches, but with the file gone there are no bytes to confirm it, and
    // the copy stays Pending.
    ASSERT_TRUE(QFile::remove(first.originalPath));
    MediaItem copy = itemAt(put(QStringLiteral("lib/c.mkv"), big));
    copy.id = add(copy);
    EXPECT_EQ(markExactBinaryDuplicate(*database, copy), kNo);
    EXPECT_EQ(row(copy.id).status, QStringLiteral("Pending"));
}

}  // namespace
}  // namespace vlx::test

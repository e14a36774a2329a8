/*
 * Tests the file and path helpers: prefix ranges for database lookups, letter case on disk, file
 * hashes, paths that follow a moved folder, and bulk existence checks. Most tests create real
 * files, links or pipes in a temporary directory and compare the helper's answer with one worked
 * out independently. Large hash inputs come from a repeatable byte pattern, and single bytes are
 * then changed to show which parts of a file count.
 */
#include "app/core/file_hash.h"
#include "app/core/path_helpers.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vlx::test::writeFile;

using vlx::test::str;

// ---- prefixUpperBound -----------------------------------------------------

struct PrefixCase {
    const char* prefix;
    std::vector<const char*> under;
    std::vector<const char*> outside;
};

// Each case lists paths that must fall inside the prefix's range and near misses that must fall
// outside it.
class PrefixRange : public ::testing::TestWithParam<PrefixCase> {};

// SQLite compares texts by their UTF-8 bytes; the range must hold exactly the
// paths that begin with the prefix in that order.
TEST_P(PrefixRange, HoldsExactlyThePathsUnderThePrefixInUtf8Order) {
    const QString prefix = str(GetParam().prefix);
    const QByteArray low = prefix.toUtf8();
    const QByteArray high = vlx::prefixUpperBound(prefix).toUtf8();
    auto inRange = [&](const char* path) {
        const QByteArray bytes = QByteArray(path);
        // The lower end is included and the upper end is not, so the bare prefix itself belongs to
        // the range.
        return bytes >= low && bytes < high;
    };
    for (const char* path : GetParam().under) {
        // Guards the table: a path listed on the wrong side fails here and is not blamed on the
        // range.
        ASSERT_TRUE(str(path).startsWith(prefix));
        EXPECT_TRUE(inRange(path)) << path;
    }
    for (const char* path : GetParam().outside) {
        ASSERT_FALSE(str(path).startsWith(prefix));
        EXPECT_FALSE(inRange(path)) << path;
    }
}

// "/media/tv0" is a close miss, since '0' is the byte right after '/'. The \xef\xbf\xbf entry is
// U+FFFF, the last three-byte character; emoji begin with \xf0 and sort after it in UTF-8, though
// their surrogates sort before it in UTF-16. A bound made by appending U+FFFF would therefore lose
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, PrefixRange,
    ::testing::Values(PrefixCase{"/media/tv/",
                                 {"/media/tv/", "/media/tv/a.mkv", "/media/tv/\xc3\xa9t\xc3\xa9.mkv",
                                  "/media/tv/\xef\xbf\xbf.mkv",
                                  // Next character outside the Basic Multilingual Plane (emoji, CJK extension B).
                                  "/media/tv/\xf0\x9f\x98\x80 show/e1.mkv", "/media/tv/\xf0\xa0\x80\x80.mkv"},
                                 {"/media/tv", "/media/tv0/a.mkv", "/media/tv2/a.mkv", "/media/tu/a.mkv", "/media/tw"}},
                      PrefixCase{"D:\\media\\tv\\",
                                 {"D:\\media\\tv\\a.mkv", "D:\\media\\tv\\\xf0\x9f\x8e\xac\\b.mkv"},
                                 {"D:\\media\\tv", "D:\\media\\tv2\\a.mkv", "D:\\media\\tu\\a.mkv"}}));

// ---- resolveOnDiskCase -----------------------------------------------------

class OnDiskCase : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(OnDiskCase, TakesTheStoredLetterCaseOfTheLastComponent) {
    const QString stored = writeFile(dir.path(), QStringLiteral("Shows/MOVIE.MKV"), "x");
    const QString given = dir.filePath(QStringLiteral("Shows/movie.mkv"));
    // A link whose name differs from its target only in case lets a case-sensitive file system
    // show the mismatch that a case-insensitive one has by nature.
    ASSERT_TRUE(QFile::link(stored, given));
    EXPECT_EQ(vlx::resolveOnDiskCase(given), dir.filePath(QStringLiteral("Shows/MOVIE.MKV")));
    EXPECT_EQ(vlx::resolveOnDiskCase(stored), stored);
}

TEST_F(OnDiskCase, LeavesThePathWhenNamesDifferMoreOrCannotBeResolved) {
    const QString other = writeFile(dir.path(), QStringLiteral("OTHER.mkv"), "x");
    const QString link = dir.filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(QFile::link(other, link));
    // The link resolves to a file with a different name, not just different case, so the path is
    // returned as given.
    EXPECT_EQ(vlx::resolveOnDiskCase(link), link);
    const QString missing = dir.filePath(QStringLiteral("gone.mkv"));
    EXPECT_EQ(vlx::resolveOnDiskCase(missing), missing);
    EXPECT_EQ(vlx::resolveOnDiskCase(QString()), QString());
}

// ---- file identity hash ------------------------------------------------------

QString sha256Hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// The pattern repeats every 251 bytes, which does not divide 16384, so head and tail samples
// differ. For 1,048,576 bytes the tail starts at 1,032,192 with value 228, while the head starts
// with 7; swapping the two would change the hash.
QByteArray patterned(qint64 size) {
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + 7) % 251);
    return data;
}

class FileHash : public ::testing::Test {
protected:
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
};

TEST_F(FileHash, SmallFilesAreHashedWhole) {
    EXPECT_EQ(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("abc.txt"), "abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("empty"), {})),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // One byte below 1 MiB (1,048,576), the largest size that is still hashed whole.
    const QByteArray justBelow = patterned(1'048'575);
    EXPECT_EQ(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("below"), justBelow)), sha256Hex(justBelow));
}

TEST_F(FileHash, LargeFilesAreHashedBySizeHeadAndTail) {
    const QByteArray content = patterned(1'048'576);
    const QString path = writeFile(dir.path(), QStringLiteral("large.mkv"), content);
    const QString hash = vlx::computeFileHash(path);
    // From 1 MiB on, the hash covers the size as decimal text, then the first and the last 16384
    // bytes.
    EXPECT_EQ(hash, sha256Hex("1048576" + content.left(16384) + content.right(16384)));

    QByteArray middleChanged = content;
    // Byte 500,000 lies in neither sample, so the hash stays the same: it identifies a file but
    // does not prove its content. XOR with a nonzero value is certain to change the byte.
    middleChanged[500'000] = static_cast<char>(middleChanged[500'000] ^ 0x55);
    EXPECT_EQ(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("middle.mkv"), middleChanged)), hash);

    QByteArray headChanged = content;
    // The last byte of the head sample, offsets 0 to 16383; a sample one byte too short would miss
    // the change.
    headChanged[16383] = static_cast<char>(headChanged[16383] ^ 0x55);
    EXPECT_NE(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("head.mkv"), headChanged)), hash);

    QByteArray tailChanged = content;
    // The first byte of the tail sample, at 1,048,576 - 16,384 = 1,032,192.
    tailChanged[content.size() - 16384] = static_cast<char>(tailChanged[content.size() - 16384] ^ 0x55);
    EXPECT_NE(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("tail.mkv"), tailChanged)), hash);

    const QByteArray longer = content + QByteArray(1, 'x');
    EXPECT_EQ(vlx::computeFileHash(writeFile(dir.path(), QStringLiteral("longer.mkv"), longer)),
              sha256Hex("1048577" + longer.left(16384) + longer.right(16384)));
}

TEST_F(FileHash, NoFileGivesTheEmptyText) {
    EXPECT_EQ(vlx::computeFileHash(dir.filePath(QStringLiteral("missing.mkv")), clock), QString());
    EXPECT_EQ(vlx::computeFileHash(dir.path(), clock), QString());
    // A pipe is never read (opening it for reading would wait for a writer).
    const QString pipe = dir.filePath(QStringLiteral("pipe.mkv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(vlx::computeFileHash(pipe, clock), QString());
    const QString broken = dir.filePath(QStringLiteral("broken.mkv"));
    // A link to a file that does not exist, which must count as no file.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.mkv")), broken));
    EXPECT_EQ(vlx::computeFileHash(broken, clock), QString());
}

TEST_F(FileHash, HashingLeavesTheAccessTimeAlone) {
    // An access time older than the change is one that reading would renew.
    const QString path = writeFile(dir.path(), QStringLiteral("clip.mkv"), "abc");
    const QByteArray native = QFile::encodeName(path);
    // The first entry is the access time and the second the modification time. On a mount that
    // updates access times only when they are older than the last change, this order makes an
    // ordinary read visible.
    const struct timespec times[2] = {{1'000'000'000, 0}, {1'700'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    EXPECT_EQ(vlx::computeFileHash(path, clock), sha256Hex("abc"));
    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    EXPECT_EQ(after.st_atim.tv_sec, 1'000'000'000);
}

TEST_F(FileHash, ALinkIsHashedAsTheFileItNames) {
    const QString target = writeFile(dir.path(), QStringLiteral("abc.txt"), "abc");
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(vlx::computeFileHash(link, clock), vlx::computeFileHash(target, clock));
    // Compared with the known digest too, because two empty results would also be equal.
    EXPECT_EQ(vlx::computeFileHash(link, clock), sha256Hex("abc"));
}

TEST_F(FileHash, WholeFileDigestCoversEveryByteOfALargeFile) {
    // Well above the 1 MiB limit, so a digest built from samples would fail here.
    QByteArray content = patterned(3'000'000);
    EXPECT_EQ(vlx::sha256OfFile(writeFile(dir.path(), QStringLiteral("whole.bin"), content)).value_or(QString()),
              sha256Hex(content));
    // A change in the middle, which the identity hash would ignore, must alter this digest.
    content[1'500'000] = static_cast<char>(content[1'500'000] ^ 0x55);
    EXPECT_EQ(vlx::sha256OfFile(writeFile(dir.path(), QStringLiteral("middle.bin"), content)).value_or(QString()),
              sha256Hex(content));
    // A missing file gives no value, unlike computeFileHash, which returns an empty text.
    EXPECT_FALSE(vlx::sha256OfFile(dir.filePath(QStringLiteral("missing.bin"))));
}

TEST(FollowFolderMove, CarriesPathsInTheOldFolderOnly) {
    // The arguments are the path, the moved file's new place and its old place. The path lies in
    // the old file's folder, so it takes the new folder and keeps its own name: a.srt, not A.srt.
    EXPECT_EQ(vlx::followFolderMove(QStringLiteral("/tv/Show/a.srt"), QStringLiteral("/tv/New/A.mkv"),
                                    QStringLiteral("/tv/Show/a.mkv")),
              QStringLiteral("/tv/New/a.srt"));
    // A path in another folder is not moved, but its doubled slash is cleaned up.
    EXPECT_EQ(vlx::followFolderMove(QStringLiteral("/tv/Other//b.srt"), QStringLiteral("/tv/New/A.mkv"),
                                    QStringLiteral("/tv/Show/a.mkv")),
              QStringLiteral("/tv/Other/b.srt"));
    // Without a new place there is nothing to follow, and the result has no value.
    EXPECT_FALSE(vlx::followFolderMove(QStringLiteral("/tv/Show/a.srt"), QString(), QStringLiteral("/tv/Show/a.mkv")));
}

TEST(CheckFilesExist, AnswersEveryPathInOrderAcrossSlicesAndAFolderIsNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.mkv"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();

    QStringList paths;
    std::vector<bool> expected;
    // Fills both lists together, so each expected answer has the same index as its path.
    const auto add = [&](const QString& path, bool there) {
        paths << path;
        expected.push_back(there);
    };
    // Past two slices, so the answers of later slices must keep their places.
    for (int i = 0; i < 2 * vlx::kFileExistenceSliceSize + 500; ++i) {
        // Hits are spread at every seventh place, so answers that were shifted or put together in
        // the wrong order would not match.
        if (i % 7 == 0) {
            add(file, true);
        } else {
            add(dir.filePath(QStringLiteral("missing_%1.mkv").arg(i)), false);
        }
    }
    add(dir.path(), false);
    // A path that goes through a regular file is simply absent; it counts as a plain no and not as
    // a failure.
    add(file + QStringLiteral("/inside.mkv"), false);
    add(file, true);
    const auto answers = vlx::checkFilesExist(paths);
    ASSERT_TRUE(answers.has_value()) << answers.error().toStdString();
    EXPECT_EQ(*answers, expected);
    // An empty list is a valid question with an empty answer, not an error.
    const auto none = vlx::checkFilesExist({});
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST(CheckFilesExist, APathTheSystemCannotAnswerForFailsTheWholeCall) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString loop = dir.filePath(QStringLiteral("loop"));
    // The link names itself, so resolving it fails with ELOOP. That says neither that a file is
    // there nor that it is missing.
    ASSERT_EQ(::symlink("loop", QFile::encodeName(loop).constData()), 0);
    // The missing file alone would be answered with false; the loop next to it makes the whole
    // call fail, and the error names the path at fault.
    const auto answers = vlx::checkFilesExist({dir.filePath(QStringLiteral("gone.mkv")), loop});
    ASSERT_FALSE(answers.has_value());
    EXPECT_TRUE(answers.error().contains(loop)) << answers.error().toStdString();
}

}  // namespace

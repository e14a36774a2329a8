/*
 * Checks how the application's data folder is found, protected and filled once from the older
 * support folder, and how the worker count is derived. The folder tests build a small tree under a
 * temporary directory, run AppDataFolder or copyApplicationSupportOnce on it, and compare the
 * resulting file lists and contents. A marker file in the target decides whether a copy still has
 * to happen, so the order of writing files and calling the copy matters in each test. The
 * concurrency tests use a table for the pure calculation and one test for the environment
 * variable.
 */
#include "app/core/app_paths.h"
#include "app/core/secure_store_file.h"
#include "tests/support/environment_override.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using vlx::test::readFile;
using vlx::test::writeFile;

const QString kMarker = QLatin1String(vlx::kFlatPathMarkerName);
const QString kSecure = QLatin1String(vlx::kSecureStoreFileName);

class AppDataFolderTest : public ::testing::Test {
protected:
    // Declared before the two paths below, because their initializers call dir.filePath and
    // members are initialized in declaration order.
    QTemporaryDir dir;
    vlx::test::ManualClock clock;
    // Laid out like the platform's folders: <roaming>/<company>/<product>.
    QString support = dir.filePath(QStringLiteral("roaming/Company/Product"));
    QString appData = dir.filePath(QStringLiteral("roaming/Velmora"));

    // Lists names relative to `root`, with each subfolder's entries prefixed by its name. Links
    // are listed but not entered, which keeps the recursion finite when a link points back to a
    // parent folder. Sorting makes the result independent of directory order.
    QStringList filesUnder(const QString& root) const {
        QStringList names;
        QDir base(root);
        for (const QFileInfo& info : base.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            names << info.fileName();
            if (info.isDir() && !info.isSymLink()) {
                for (const QString& inner : filesUnder(info.filePath())) names << info.fileName() + u'/' + inner;
            }
        }
        names.sort();
        return names;
    }
};

TEST_F(AppDataFolderTest, IsTheGrandparentOfTheSupportFolderJoinedWithTheProductName) {
    EXPECT_EQ(vlx::appDataFolderFor(support), appData);
    EXPECT_EQ(vlx::appDataFolderFor(support + u'/'), appData);
}

TEST_F(AppDataFolderTest, IsTheOwnersOnlyWhetherMadeNowOrLeftOpenByAnEarlierBuild) {
    // With this mask a plain mkdir would give 0755, so 0700 can come only from permissions set on
    // purpose.
    const vlx::test::UmaskOverride mask(022);
    const auto permissionsOf = [](const QString& path) {
        struct stat info {};
        // A failed stat yields 07777, which can never equal the expected 0700, so a missing folder
        // fails the check.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
    };
    EXPECT_EQ(permissionsOf(vlx::AppDataFolder(support, clock).path()), 0700u);

    ASSERT_EQ(::chmod(QFile::encodeName(appData).constData(), 0755), 0);
    EXPECT_EQ(permissionsOf(vlx::AppDataFolder(support, clock).path()), 0700u);
}

TEST_F(AppDataFolderTest, FirstUseCopiesStateFilesOnceAndLeavesTheSourceAlone) {
    writeFile(support, QStringLiteral("track_record.json"), "[1]");
    writeFile(support, QStringLiteral("caches/posters/a.jpg"), "jpg");
    writeFile(support, QStringLiteral(".hidden_state"), "h");
    writeFile(support, QStringLiteral("api_latency.json"), "old");
    // Already in the target before the copy, so the later check for "newer" shows that existing
    // files are not overwritten.
    writeFile(appData, QStringLiteral("api_latency.json"), "newer");
    // Secrets and locks stay in the support folder only.
    writeFile(support, kSecure, "secret");
    writeFile(support, kSecure + QStringLiteral(".lock"));
    writeFile(support, kSecure + QStringLiteral(".tmp"), "secret");
    writeFile(support, kSecure + QStringLiteral(".unreadable-2026-03-14T09-26-53"), "secret");
    writeFile(support, QStringLiteral("settings.json.lock"));
    // The link leads to a folder that contains the support folder itself. Following it would copy
    // the tree into itself, so the expected list has no trace of it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("roaming")), support + QStringLiteral("/link_to_roaming")));
    const QStringList sourceBefore = filesUnder(support);

    vlx::AppDataFolder folder(support, clock);
    EXPECT_EQ(folder.path(), appData);

    EXPECT_EQ(filesUnder(appData),
              (QStringList{QStringLiteral(".hidden_state"), kMarker, QStringLiteral("api_latency.json"),
                           QStringLiteral("caches"), QStringLiteral("caches/posters"),
                           QStringLiteral("caches/posters/a.jpg"), QStringLiteral("track_record.json")}));
    EXPECT_EQ(readFile(appData + QStringLiteral("/caches/posters/a.jpg")), "jpg");
    EXPECT_EQ(readFile(appData + QStringLiteral("/api_latency.json")), "newer");
    // The marker holds the clock's time of the copy, as ISO text with milliseconds.
    EXPECT_EQ(readFile(appData + u'/' + kMarker), clock.now().toString(Qt::ISODateWithMs).toUtf8());
    EXPECT_EQ(filesUnder(support), sourceBefore);

    // With the marker present nothing is copied again, also by a later process.
    writeFile(support, QStringLiteral("late.json"), "x");
    // True means the folder is settled, not that something was copied: late.json stays behind.
    ASSERT_TRUE(vlx::copyApplicationSupportOnce(support, appData, clock));
    EXPECT_FALSE(QFileInfo::exists(appData + QStringLiteral("/late.json")));
}

TEST_F(AppDataFolderTest, AFailedEntryDoesNotStopTheOthers) {
    writeFile(support, QStringLiteral("a.json"), "a");
    writeFile(support, QStringLiteral("blocked/inner.json"), "i");
    writeFile(support, QStringLiteral("z.json"), "z");
    // A file where the copy needs a folder makes that entry fail.
    writeFile(appData, QStringLiteral("blocked"), "file");

    // One entry fails, yet the call succeeds and leaves the marker, so the failed entry is not
    // tried again by a later call.
    ASSERT_TRUE(vlx::copyApplicationSupportOnce(support, appData, clock));
    EXPECT_EQ(readFile(appData + QStringLiteral("/a.json")), "a");
    EXPECT_EQ(readFile(appData + QStringLiteral("/z.json")), "z");
    EXPECT_EQ(readFile(appData + QStringLiteral("/blocked")), "file");
    EXPECT_TRUE(QFileInfo::exists(appData + u'/' + kMarker));
}

TEST_F(AppDataFolderTest, MissingOrSameSourceOnlyWritesTheMarker) {
    QDir().mkpath(appData);
    ASSERT_TRUE(vlx::copyApplicationSupportOnce(support, appData, clock));
    EXPECT_EQ(filesUnder(appData), QStringList{kMarker});

    const QString other = dir.filePath(QStringLiteral("other"));
    writeFile(other, QStringLiteral("state.json"), "s");
    // The same folder in another spelling, so comparing the two texts alone would not notice that
    // source and target are one.
    ASSERT_TRUE(vlx::copyApplicationSupportOnce(other, other + QStringLiteral("/./"), clock));
    EXPECT_EQ(filesUnder(other), (QStringList{kMarker, QStringLiteral("state.json")}));
}

struct ConcurrencyCase {
    const char* variable;
    int processors;
    int expected;
};

class ForcedConcurrency : public ::testing::TestWithParam<ConcurrencyCase> {};

TEST_P(ForcedConcurrency, Counts) {
    EXPECT_EQ(vlx::forcedConcurrencyFor(QString::fromUtf8(GetParam().variable), GetParam().processors),
              GetParam().expected);
}

// Without a usable number the result is half the processors, kept within 2 to 6: 16 gives 8 and
// becomes 6, 9 gives 4, 1 gives 0 and becomes 2. Zero, negative and non-numeric texts count as
// unusable. A valid number wins over the processor count, even 1, up to 64.
INSTANTIATE_TEST_SUITE_P(Table, ForcedConcurrency,
                         ::testing::Values(ConcurrencyCase{"", 16, 6}, ConcurrencyCase{"", 2, 2},
                                           ConcurrencyCase{"", 9, 4}, ConcurrencyCase{"", 1, 2},
                                           ConcurrencyCase{"0", 8, 4}, ConcurrencyCase{"-3", 8, 4},
                                           ConcurrencyCase{"twelve", 8, 4}, ConcurrencyCase{"12", 8, 12},
                                           ConcurrencyCase{"1", 16, 1}, ConcurrencyCase{"64", 4, 64},
                                           // Beyond any sane worker count it is clamped.
                                           ConcurrencyCase{"100000", 4, 64}));

TEST(ForcedConcurrencyEnvironment, ReadsTheVariable) {
    qputenv("VLX_FORCE_CONCURRENCY", "12");
    EXPECT_EQ(vlx::forcedConcurrency(), 12);
    qunsetenv("VLX_FORCE_CONCURRENCY");
    // The value now depends on the machine running the test, so only its limits can be checked.
    EXPECT_GE(vlx::forcedConcurrency(), 2);
    EXPECT_LE(vlx::forcedConcurrency(), 6);
}

}  // namespace

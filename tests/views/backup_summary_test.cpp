/*
 * Checks how the latest backup is picked from a folder and how its manifest becomes the summary
 * shown on the dashboard. findLastBackup is run on real temporary folders and has to choose by
 * folder name, refuse unusable manifests and log why. summaryOfManifest, formatBackupDate and
 * countValue are then tested directly on text and JSON values. A missing result means nothing to
 * show; whether a log entry goes with it depends on the cause.
 */
#include "app/views/dashboard/backup_summary/last_backup.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vlx {
namespace {

// A backup folder "vlx_backup_<stamp>" holding a manifest whose createdAt
// names it, or no manifest.
QString addBackup(const QString& root, const QString& name, bool withManifest = true) {
    // The function returns a value, so it can't use the ASSERT macros, which return void. A failed
    // step is reported and the helper carries on.
    const QString folder = QDir(root).filePath(name);
    EXPECT_TRUE(QDir().mkpath(folder));
    if (withManifest) {
        // The file object ends with this block, which flushes and closes the manifest before a
        // test reads it.
        QFile manifest(QDir(folder).filePath(QStringLiteral("backup_manifest.json")));
        EXPECT_TRUE(manifest.open(QIODevice::WriteOnly));
        // The folder name stands in as createdAt, so the summary's date text reveals which
        // manifest was read.
        manifest.write(QStringLiteral(R"({"createdAt": "%1", "encrypted": true,
            "totals": {"episodes": 10, "movies": 2, "series": 3}})")
                           .arg(name)
                           .toUtf8());
    }
    return folder;
}

// The newest backup is found by its stamp and then its run number ("_10"
// after "_9"), skipping an interrupted newer run without a manifest and a
// link that leads out of the backup folder.
TEST(LastBackup, NewestBackupWithAManifestIsFound) {
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09"));
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09_2"));
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09_9"));
    // Compared as text, "_10" would sort before "_9"; the run number has to be compared as a
    // number.
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09_10"));
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-30T23-59-59"));
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-02-01T08-00-00"), false);
    // This name carries no stamp. In a plain text sort its "o" would come after every digit and it
    // would win, although it does have a manifest.
    addBackup(root.path(), QStringLiteral("vlx_backup_odd"));
    const QString outside = addBackup(elsewhere.path(), QStringLiteral("vlx_backup_2030-01-01T00-00-00"));
    // The link has the latest stamp of all and leads to a complete backup, so only its being a
    // link out of the folder rules it out.
    ASSERT_TRUE(QFile::link(outside, QDir(root.path()).filePath(QStringLiteral("vlx_backup_2030-01-01T00-00-00"))));

    const auto found = findLastBackup(root.path());

    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->dateText, QStringLiteral("vlx_backup_2025-01-31T14-05-09_10"));  // not a date: shown as it is
    EXPECT_EQ(found->manifestPath,
              QDir(root.path()).filePath(QStringLiteral("vlx_backup_2025-01-31T14-05-09_10/backup_manifest.json")));
    EXPECT_TRUE(found->encrypted);
    EXPECT_EQ(found->episodes, QStringLiteral("10"));
    // The manifests from addBackup have no "diff" object, so there are no changes to show.
    EXPECT_FALSE(found->changes.has_value());
}

TEST(LastBackup, NothingFoundWithoutAnUsableManifest) {
    QTemporaryDir root;
    EXPECT_FALSE(findLastBackup(root.filePath(QStringLiteral("missing"))).has_value());
    addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09"), false);
    // This folder has a manifest and a later date; the different prefix is what excludes it.
    addBackup(root.path(), QStringLiteral("other_2026-01-01T00-00-00"));
    EXPECT_FALSE(findLastBackup(root.path()).has_value());
    // A backup folder that is a file, or lies below one, holds no backup: not a failure to log.
    test::writeFile(root.path(), QStringLiteral("plain.txt"), "x");
    {
        // The inner block destroys this capture before the second one is created, so the silent
        // cases and the logged one are judged separately.
        test::LogCapture quiet;
        EXPECT_FALSE(findLastBackup(root.filePath(QStringLiteral("plain.txt"))).has_value());
        EXPECT_FALSE(findLastBackup(root.filePath(QStringLiteral("plain.txt/backups"))).has_value());
        EXPECT_FALSE(quiet.contains(QStringLiteral("StatsDashboardView")));
    }

    // The newest manifest is not a JSON object: logged, and nothing shown.
    const QString newest = addBackup(root.path(), QStringLiteral("vlx_backup_2025-02-01T00-00-00"), false);
    QFile list(QDir(newest).filePath(QStringLiteral("backup_manifest.json")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // An array is valid JSON, so parsing succeeds and the refusal has to come from checking the
    // type of the top level value.
    list.write("[1, 2]");
    // The object stays in scope until the test ends, so the text must be flushed by hand before
    // findLastBackup opens the file.
    list.close();
    test::LogCapture log;
    EXPECT_FALSE(findLastBackup(root.path()).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("StatsDashboardView: failed to read backup manifest — ")));
}

TEST(LastBackup, AManifestNestedTooDeepIsUnreadable) {
    QTemporaryDir root;
    const QString folder = addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09"), false);
    // The brackets are balanced and the text is valid JSON, so depth is the one thing wrong with
    // it. Code that recursed once per level could run out of stack here and crash instead of
    // reporting a failure.
    const int levels = 200000;
    test::writeFile(folder, QStringLiteral("backup_manifest.json"),
                    "{\"createdAt\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + ",\"encrypted\":true}");
    test::LogCapture log;

    EXPECT_FALSE(findLastBackup(root.path()).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("StatsDashboardView: failed to read backup manifest — ")));
}

TEST(LastBackup, OversizedManifestIsRefused) {
    QTemporaryDir root;
    const QString folder = addBackup(root.path(), QStringLiteral("vlx_backup_2025-01-31T14-05-09"), false);
    QFile manifest(QDir(folder).filePath(QStringLiteral("backup_manifest.json")));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    // Valid JSON, padded past the cap with white space.
    manifest.write(R"({"createdAt": "2025-01-31T14:05:09")");
    // The padding alone is as long as the cap, so the file exceeds it whatever value the constant
    // has.
    manifest.write(QByteArray(kMaxBackupManifestBytes, ' '));
    manifest.write("}");
    manifest.close();
    test::LogCapture log;

    EXPECT_FALSE(findLastBackup(root.path()).has_value());
    // The wording tells a refusal for size from a parse failure, which would also give no summary.
    EXPECT_TRUE(log.contains(QStringLiteral("larger than")));
}

TEST(LastBackup, ManifestFieldsAsShown) {
    // Mixes good and odd values to show that one bad field doesn't reject the manifest. A missing
    // total reads as 0, a number in quotes is accepted, and fractions are cut: 1.9 episodes
    // removed becomes 1.
    const auto full = summaryOfManifest(R"({"createdAt": "2025-01-31T14:05:09.123456", "encrypted": "true",
        "totals": {"episodes": 1200, "series": "7"},
        "diff": {"episodesAdded": 3, "episodesRemoved": 1.9, "moviesAdded": "2", "moviesRemoved": null,
                 "seriesAdded": 1e300, "seriesRemoved": -1e300}})",
                                        QStringLiteral("/b/m.json"));
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->dateText, QStringLiteral("2025-01-31 14:05"));
    EXPECT_FALSE(full->encrypted);  // only the JSON value true counts
    EXPECT_EQ(full->episodes, QStringLiteral("1200"));
    EXPECT_EQ(full->movies, QStringLiteral("0"));
    EXPECT_EQ(full->series, QStringLiteral("7"));
    ASSERT_TRUE(full->changes.has_value());
    EXPECT_EQ(full->changes->episodes.added, 3);
    EXPECT_EQ(full->changes->episodes.removed, 1);
    EXPECT_EQ(full->changes->movies.added, 2);
    EXPECT_EQ(full->changes->movies.removed, 0);
    // Converting 1e300 straight to a 64-bit integer is undefined in C++, so values out of range
    // end at the nearest limit.
    EXPECT_EQ(full->changes->series.added, std::numeric_limits<qint64>::max());
    EXPECT_EQ(full->changes->series.removed, std::numeric_limits<qint64>::min());

    // An empty object is still a manifest and gives a summary with defaults, whereas text that
    // isn't JSON gives none.
    const auto bare = summaryOfManifest("{}", QStringLiteral("/b/m.json"));
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->dateText, QStringLiteral("Unknown"));
    EXPECT_FALSE(bare->changes.has_value());
    EXPECT_FALSE(summaryOfManifest("not json", QString()).has_value());
}

TEST(LastBackup, DateAndCountTexts) {
    const std::vector<std::pair<QString, QString>> dates = {
        {QStringLiteral("2025-01-31T14:05:09.123456"), QStringLiteral("2025-01-31 14:05")},
        {QStringLiteral("2025-01-31T14:05:09"), QStringLiteral("2025-01-31 14:05")},
        {QStringLiteral("2025-07-01T23:30:00+05:00"), QStringLiteral("2025-07-01 23:30")},  // no zone change
        {QStringLiteral("Unknown"), QStringLiteral("Unknown")},
    };
    for (const auto& [text, shown] : dates) EXPECT_EQ(formatBackupDate(text), shown) << text.toStdString();

    // Fractions are cut toward zero, so -7.9 gives -7, and negative counts pass through. Text
    // counts if it holds a number; booleans, arrays and null give 0. NaN has no integer value and
    // must be caught before the conversion, and the largest unsigned value is held at the signed
    // maximum.
    const std::vector<std::pair<nlohmann::json, qint64>> counts = {
        {nullptr, 0},
        {5, 5},
        {-2, -2},
        {7.9, 7},
        {-7.9, -7},
        {"12", 12},
        {"x", 0},
        {true, 0},
        {nlohmann::json::array(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<qint64>::max()},
    };
    for (const auto& [value, count] : counts) EXPECT_EQ(countValue(value), count) << value.dump();
}

}  // namespace
}  // namespace vlx

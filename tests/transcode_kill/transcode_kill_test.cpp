// A converted file taking its original's place, killed (SIGKILL of a real
// child process) at each point of its file work: afterwards, and after the
// next start settled what the kill cut off, the original and the converted
// file are each at a name where they were or where they went, and a name that
// is not the original's own is one a Track Record entry names; undoing
// everything puts the original back byte for byte. Real files and a real
// encrypted library.
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "tests/library/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/rename_tree_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <tuple>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kOriginal = "the original film, every byte of it";
const QByteArray kConverted = "the converted film";

class TranscodeKillTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appData = dir.filePath(u"appdata"_s);
        QDir().mkpath(appData);
        auto database = test::openTestDatabase(appData);
        LibraryRoot root;
        root.path = dir.filePath(u"Films"_s);
        root.type = u"Movies"_s;
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        (void)closeLibraryDatabase(database);
        original = test::writeFile(dir.filePath(u"Films/Heat"_s), u"heat.avi"_s, kOriginal);
        converted = test::writeFile(dir.filePath(u"Films/Heat"_s), u"heat.vlx-work.mkv"_s, kConverted);
        target = dir.filePath(u"Films/Heat/heat.mkv"_s);
    }

    test::DriverRun drive(const QStringList& command, const QString& crashPoint = {}) {
        return test::runRenameDriver(QStringLiteral(VLX_TRANSCODE_KILL_DRIVER), QStringList{appData} + command,
                                     crashPoint);
    }
    // Every file below the library root and the other drive's tier holding `bytes`.
    QStringList filesHolding(const QByteArray& bytes) const {
        QStringList found;
        for (const QString& folder : {dir.filePath(u"Films"_s), otherDrive.path()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (test::readFile(file) == bytes) found << file;
            }
        }
        return found;
    }
    // The program's own leftovers on the other drive: partial copies.
    QStringList tierLeftovers() const {
        return QDir(otherDrive.path()).entryList({u".vlx*"_s}, QDir::Files | QDir::Hidden);
    }
    // Every path an active Track Record entry says a file is at.
    QStringList recordedPlaces() const {
        auto database = test::openTestDatabase(appData);
        auto rows =
            database->run([](DbSession& session) { return selectWhere<TrackRecordEntries>(session, "ORDER BY id"); });
        (void)closeLibraryDatabase(database);
        EXPECT_TRUE(rows);
        QStringList places;
        for (const TrackRecordEntry& entry : rows.value_or(std::vector<TrackRecordEntry>{})) {
            if (entry.revertedAt) continue;
            places << entry.targetPath;
            const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
            if (details.is_object() && details.contains("kept") && details["kept"].is_string())
                places << QString::fromStdString(details["kept"].get<std::string>());
        }
        return places;
    }
    int openSteps() const {
        auto database = test::openTestDatabase(appData);
        auto steps = database->run(
            [](DbSession& session) { return selectWhere<FileOpJournal>(session, "WHERE phase <> 'done' AND phase <> 'aborted'"); });
        (void)closeLibraryDatabase(database);
        EXPECT_TRUE(steps);
        return steps ? static_cast<int>(steps->size()) : -1;
    }
    // Each of the two files is at its old name or at a recorded one, once;
    // only a deleted original may be gone.
    void expectAccountedFor(bool originalMayBeGone) const {
        const QStringList places = recordedPlaces();
        const QStringList originals = filesHolding(kOriginal);
        EXPECT_LE(originals.size(), 1) << originals.join(u", "_s).toStdString();
        if (originals.isEmpty()) {
            EXPECT_TRUE(originalMayBeGone) << "the original is lost";
        } else if (originals.front() != original) {
            EXPECT_TRUE(places.contains(originals.front())) << originals.front().toStdString() << " is not recorded";
        }
        const QStringList converteds = filesHolding(kConverted);
        ASSERT_EQ(converteds.size(), 1) << converteds.join(u", "_s).toStdString();
        EXPECT_TRUE(converteds.front() == converted || converteds.front() == target)
            << converteds.front().toStdString();
        if (converteds.front() == target) {
            EXPECT_TRUE(places.contains(target));
        }
    }

    QTemporaryDir dir;
    QTemporaryDir otherDrive{u"/dev/shm/vlx-tier-XXXXXX"_s};  // another file system than the temporary folder
    QString appData;
    QString original;
    QString converted;
    QString target;
};

TEST_P(TranscodeKillTest, BothFilesAreAccountedForAfterAKillAndUndoGivesTheOriginalBack) {
    QString handling = QString::fromLatin1(std::get<0>(GetParam()));
    const QString point = QString::fromLatin1(std::get<1>(GetParam()));
    if (handling == u"tier"_s) {
        if (!otherDrive.isValid()) GTEST_SKIP() << "no second file system at /dev/shm";
        handling = u"tier:"_s + otherDrive.path();
    }
    const bool deletes = handling == u"delete"_s;

    const test::DriverRun killed = drive({u"replace"_s, handling, original, converted, target}, point);
    ASSERT_TRUE(killed.killed) << killed.output.toStdString();

    const test::DriverRun recovered = drive({u"recover"_s});
    ASSERT_TRUE(recovered.finished) << recovered.output.toStdString();
    EXPECT_EQ(openSteps(), 0);
    EXPECT_TRUE(tierLeftovers().isEmpty()) << tierLeftovers().join(u", "_s).toStdString();
    expectAccountedFor(deletes);
    // A deleted original has nothing to give back.
    if (filesHolding(kOriginal).isEmpty()) return;

    const test::DriverRun undone = drive({u"undo"_s});
    EXPECT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(filesHolding(kOriginal), QStringList{original});
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(openSteps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, TranscodeKillTest,
    ::testing::Values(std::tuple{"keep", "change-after-intent:1"}, std::tuple{"keep", "transcode-after-original-moved:1"},
                      std::tuple{"keep", "change-after-intent:2"}, std::tuple{"keep", "transcode-after-swap:1"},
                      std::tuple{"keep", "change-in-record:1"}, std::tuple{"trash", "transcode-after-original-moved:1"},
                      std::tuple{"trash", "transcode-after-swap:1"}, std::tuple{"trash", "change-in-record:1"},
                      std::tuple{"trash", "transcode-after-record:1"}, std::tuple{"trash", "trash-after-move:1"},
                      std::tuple{"delete", "transcode-after-swap:1"}, std::tuple{"delete", "transcode-after-record:1"},
                      std::tuple{"delete", "delete-after-remove:1"}, std::tuple{"tier", "copy-mid:1"},
                      std::tuple{"tier", "copy-after:1"}, std::tuple{"tier", "copy-after-unlink:1"},
                      std::tuple{"tier", "transcode-after-swap:1"}));

TEST(TranscodeKillDriverTest, AnUninterruptedReplacementKeepsTheOriginalAndUndoesWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString appData = dir.filePath(u"appdata"_s);
    QDir().mkpath(appData);
    (void)closeLibraryDatabase(test::openTestDatabase(appData));
    const QString original = test::writeFile(dir.filePath(u"Heat"_s), u"heat.avi"_s, kOriginal);
    const QString converted = test::writeFile(dir.filePath(u"Heat"_s), u"heat.vlx-work.mkv"_s, kConverted);
    const QString target = dir.filePath(u"Heat/heat.mkv"_s);
    const QString driver = QStringLiteral(VLX_TRANSCODE_KILL_DRIVER);

    const test::DriverRun run = test::runRenameDriver(driver, {appData, u"replace"_s, u"keep"_s, original, converted, target});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(test::readFile(target), kConverted);
    EXPECT_EQ(test::readFile(dir.filePath(u"Heat/_originals/heat.avi"_s)), kOriginal);

    const test::DriverRun undone = test::runRenameDriver(driver, {appData, u"undo"_s});
    ASSERT_TRUE(undone.finished) << undone.output.toStdString();
    EXPECT_EQ(test::readFile(original), kOriginal);
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace vlx

/*
 * Covers how long preserved originals are kept and how files get into an _originals folder. The
 * first fixture works on a settings file alone: retention days and the "already asked" mark are
 * stored per feature, and only for listed features. The second works on real files and a journal
 * database: a free name is found, the move is journalled as an intent, the file is renamed, and
 * record() then closes the step. The move tests check file contents as well as names, because a
 * wrong rename could destroy an older original.
 */
#include "app/core/settings_store.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/table_helpers.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace vlx;
using namespace vlx::test;
using namespace std::chrono_literals;

namespace {

class RetentionSettingsTest : public ::testing::Test {
protected:
    // Declared before settings, whose initializer asks it for a path; members are built in the
    // order they are declared.
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
};

TEST_F(RetentionSettingsTest, StoredDaysReadAsRetentionAndZeroOrAbsentAsForGood) {
    struct Case {
        const char* feature;
        std::optional<qint64> stored;
        std::optional<std::chrono::days> expected;
    };
    // Only a positive number on a listed feature gives a retention: 30 reads as 30 days, while 0,
    // -5 and a missing key all read as no limit.
    const Case cases[] = {
        {"transcoder", std::nullopt, std::nullopt},
        {"transcoder", 0, std::nullopt},
        {"audio_normalization", 30, std::chrono::days(30)},
        {"manual_rename", 1, std::chrono::days(1)},
        {"manual_rename", -5, std::nullopt},
        // A feature that is not listed reads nothing, whatever is stored.
        {"subtitles", 30, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString feature = QString::fromLatin1(c.feature);
        const QString key = QStringLiteral("preserved_originals_retention_days_") + feature;
        // All cases share one store, so a case without a value removes the key instead of relying
        // on no earlier case having written it.
        if (c.stored)
            settings.setInt(key, *c.stored);
        else
            settings.remove(key);
        // The -99 only marks "nothing stored" in the failure message; it is never written to the
        // settings.
        EXPECT_EQ(preservedRetentionFor(settings, feature), c.expected) << c.feature << " " << c.stored.value_or(-99);
    }
}

TEST_F(RetentionSettingsTest, SavingWritesWholeDaysOrZeroAndMarksOnlyThatFeatureAnswered) {
    EXPECT_FALSE(anyRetentionPromptAnswered(settings));
    // Saving does two things at once: it writes the days and marks the question as answered, for
    // this feature alone.
    saveFeatureRetention(settings, QStringLiteral("transcoder"), std::chrono::days(14));
    EXPECT_EQ(settings.getInt(QStringLiteral("preserved_originals_retention_days_transcoder")), 14);
    EXPECT_TRUE(isRetentionPromptAnswered(settings, QStringLiteral("transcoder")));
    EXPECT_FALSE(isRetentionPromptAnswered(settings, QStringLiteral("audio_normalization")));
    EXPECT_TRUE(anyRetentionPromptAnswered(settings));

    // "Keep for good" is stored as 0, not as a missing key.
    saveFeatureRetention(settings, QStringLiteral("transcoder"), std::nullopt);
    EXPECT_EQ(settings.getInt(QStringLiteral("preserved_originals_retention_days_transcoder")), 0);
    // The stored 0 reads back as no retention, so saving nullopt and reading it again gives the
    // same value.
    EXPECT_EQ(preservedRetentionFor(settings, QStringLiteral("transcoder")), std::nullopt);

    // Answering the question alone leaves the stored retention as it was.
    settings.setInt(QStringLiteral("preserved_originals_retention_days_manual_rename"), 7);
    markRetentionPromptAnswered(settings, QStringLiteral("manual_rename"));
    EXPECT_EQ(preservedRetentionFor(settings, QStringLiteral("manual_rename")), std::chrono::days(7));
    EXPECT_TRUE(isRetentionPromptAnswered(settings, QStringLiteral("manual_rename")));
}

TEST_F(RetentionSettingsTest, FeaturesThatAreNotListedAreNeverAskedAboutNorStored) {
    const QString unlisted = QStringLiteral("subtitles");
    // Answering true keeps a caller from ever showing the question for a feature that has no
    // retention setting.
    EXPECT_TRUE(isRetentionPromptAnswered(settings, unlisted));
    // Both writers must ignore the unlisted name. Otherwise they would leave keys behind that
    // preservedRetentionFor never reads.
    saveFeatureRetention(settings, unlisted, std::chrono::days(3));
    markRetentionPromptAnswered(settings, unlisted);
    EXPECT_TRUE(settings.keys().isEmpty());
    // An unlisted feature answers true, but it does not count as an answer.
    EXPECT_FALSE(anyRetentionPromptAnswered(settings));
}

TEST_F(RetentionSettingsTest, ClearingForgetsEveryRetentionAndAnswerButNothingElse) {
    for (const QString& feature : preservedOriginalFeatures())
        saveFeatureRetention(settings, feature, std::chrono::days(10));
    // An unrelated key, set to show that clearing removes only the retention keys and not the
    // whole store.
    settings.setBool(QStringLiteral("trash_enabled"), false);
    clearRetentionPreferences(settings);
    EXPECT_EQ(settings.keys(), QStringList{QStringLiteral("trash_enabled")});
    EXPECT_FALSE(anyRetentionPromptAnswered(settings));
}

// The declaration order matters here: the database opens inside appData, and the file operation is
// built on the open database. The user's files live in dir, apart from the database, so checks on
// them never meet database files.
class OriginalsFileHelpersTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir appData;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(appData.path());
    JournalledFileOp change{*database, FileChangeOrigin{QStringLiteral("Originals"), std::nullopt, std::nullopt}};

    // Each journalled step's source, target and phase, in journal order.
    std::vector<std::tuple<QString, QString, QString>> journal() {
        auto rows =
            database->run([](DbSession& session) { return selectWhere<FileOpJournal>(session, "ORDER BY id"); });
        std::vector<std::tuple<QString, QString, QString>> steps;
        for (const FileOpJournalEntry& row : *rows) steps.emplace_back(row.sourcePath, row.targetPath, row.phase);
        return steps;
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    // Creates the missing parent folders, writes the file and returns its absolute path; an
    // existing file of that name is overwritten.
    QString make(const QString& relative, const QByteArray& content = "x") {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path(relative);
    }
    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        // The marker keeps a missing file apart from an empty one, which would read as an empty
        // array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(OriginalsFileHelpersTest, FreeNameSkipsFilesFoldersAndDanglingLinks) {
    make(QStringLiteral("taken/Movie.2020.mkv"));
    make(QStringLiteral("taken/README"));
    QDir().mkpath(path(QStringLiteral("taken/Movie.2020 (2).mkv")));
    // The link points at nothing. QFileInfo::exists() follows links and would report this name as
    // free, so a search built on it alone would wrongly offer "(3)".
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(path(QStringLiteral("taken/Movie.2020 (3).mkv"))).constData()), 0);
    struct Case {
        const char* given;
        const char* expected;
    };
    // For Movie.2020.mkv the plain name is a file, "(2)" a folder and "(3)" a dangling link, which
    // leaves "(4)". The number goes before the last dot only, so ".2020" stays in the stem; README
    // has no extension and gets it at the end.
    const Case cases[] = {
        {"taken/New.mkv", "taken/New.mkv"},
        {"taken/Movie.2020.mkv", "taken/Movie.2020 (4).mkv"},
        {"taken/README", "taken/README (2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findFreeFileName(path(QString::fromLatin1(c.given))), path(QString::fromLatin1(c.expected)))
            << c.given;
}

TEST_F(OriginalsFileHelpersTest, FreeNameOfALongNameShortensTheStemAndKeepsTheExtension) {
    // 251 letters plus ".mkv" make 255 bytes, the usual limit for one file name. Adding " (2)"
    // would make 259, so the stem has to lose at least four letters.
    const QString stem(251, QChar(u'a'));
    make(stem + QStringLiteral(".mkv"));
    const QString free = findFreeFileName(path(stem + QStringLiteral(".mkv")));
    const QString name = QFileInfo(free).fileName();
    // Measured in UTF-8 bytes because the file system limits bytes, not characters.
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral(" (2).mkv"))) << name.toStdString();
    EXPECT_TRUE(name.startsWith(QStringLiteral("aaaa")));
}

TEST_F(OriginalsFileHelpersTest, MovingIntoOriginalsRenamesTheSameFileUnderAFreeName) {
    const QString film = make(QStringLiteral("Film/Film.mkv"), "new original");
    make(QStringLiteral("Film/_originals/Film.mkv"), "older original");
    struct stat before {};
    // The inode number is noted before the move: a rename within one file system keeps it, while a
    // copy would get a new one.
    ASSERT_EQ(::lstat(QFile::encodeName(film).constData(), &before), 0);

    const auto moved = moveIntoOriginalsFolder(change, film, QStringLiteral("Film.mkv"));

    ASSERT_TRUE(moved.has_value()) << moved.error().toStdString();
    EXPECT_EQ(*moved, path(QStringLiteral("Film/_originals/Film (2).mkv")));
    // Journalled before it happened; open until the caller records it.
    EXPECT_EQ(journal(),
              (std::vector<std::tuple<QString, QString, QString>>{{film, *moved, QStringLiteral("intent")}}));
    // record() closes the step, which takes its phase from "intent" to "done". A step still at
    // "intent" is one whose outcome was not recorded.
    ASSERT_TRUE(change.record(FileChangeRecord{QDateTime::currentDateTimeUtc(), std::nullopt, {}, true}));
    EXPECT_EQ(std::get<2>(journal().at(0)), QStringLiteral("done"));
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(*moved).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "moved by rename, never copied";
    EXPECT_EQ(read(QStringLiteral("Film/_originals/Film.mkv")), "older original");
    EXPECT_FALSE(QFileInfo::exists(film));
}

TEST_F(OriginalsFileHelpersTest, ANameThatAppearsBetweenCheckAndRenameIsNeverReplaced) {
    const QString film = make(QStringLiteral("Film/Film.mkv"), "mine");
    QDir().mkpath(path(QStringLiteral("Film/_originals")));
    ScriptedFileCalls calls;
    bool raced = false;
    // Plays another program that takes the target name just before the rename. Returning nullopt
    // lets the real call go ahead, which then finds the name taken, and the move has to pick the
    // next free one.
    calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
        // Only the first attempt is disturbed; without the flag each new name would be taken as
        // well and the move could not finish.
        if (!raced) {
            raced = true;
            QFile other(QFile::decodeName(to));
            EXPECT_TRUE(other.open(QIODevice::WriteOnly));
            other.write("another program's");
        }
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    const auto moved = moveIntoOriginalsFolder(change, film, QStringLiteral("Film.mkv"));

    ASSERT_TRUE(moved.has_value()) << moved.error().toStdString();
    EXPECT_EQ(*moved, path(QStringLiteral("Film/_originals/Film (2).mkv")));
    EXPECT_EQ(read(QStringLiteral("Film/_originals/Film.mkv")), "another program's");
    EXPECT_EQ(read(QStringLiteral("Film/_originals/Film (2).mkv")), "mine");
}

TEST_F(OriginalsFileHelpersTest, AnOriginalsLinkOrABadNameLeavesTheFileWhereItIs) {
    const QString film = make(QStringLiteral("Film/Film.mkv"), "mine");
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("elsewhere"))).constData(),
                        QFile::encodeName(path(QStringLiteral("Film/_originals"))).constData()),
              0);
    // The first name is valid, so the link alone must stop it. The other two are no plain file
    // names: "../Film.mkv" leads out of the folder and ".." names its parent.
    for (const QString& name : {QStringLiteral("Film.mkv"), QStringLiteral("../Film.mkv"), QStringLiteral("..")}) {
        const auto moved = moveIntoOriginalsFolder(change, film, name);
        EXPECT_FALSE(moved.has_value()) << name.toStdString();
        EXPECT_EQ(read(QStringLiteral("Film/Film.mkv")), "mine");
    }
    // Nothing may have gone through the link into the folder it points at.
    EXPECT_TRUE(QDir(path(QStringLiteral("elsewhere"))).isEmpty());
    // The refusal comes before anything is journalled, so no open step is left for a move that
    // never began.
    EXPECT_TRUE(journal().empty());
}

}  // namespace

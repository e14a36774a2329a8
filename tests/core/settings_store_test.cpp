#include "app/core/settings_store.h"
#include "app/core/online_mode.h"
#include "app/platform/file_lock.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using vlx::SettingsChanges;
using vlx::SettingsStore;

// Every write goes through a new file renamed over the old one, so a file
// that keeps its inode was not written.
ino_t inodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("support/settings.json")); }
    QString apartPath(const char* name) const {
        return dir.filePath(QStringLiteral("support/settings-%1.json").arg(QLatin1String(name)));
    }
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReopen) {
    {
        SettingsStore store(path());
        ASSERT_TRUE(store.setBool(QStringLiteral("use_online_mode"), true));
        ASSERT_TRUE(store.setInt(QStringLiteral("trash_retention_days"), 30));
        ASSERT_TRUE(store.setDouble(QStringLiteral("ui_scale_factor"), 1.25));
        ASSERT_TRUE(store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark")));
        ASSERT_TRUE(store.setStringList(QStringLiteral("roots"), {QStringLiteral("/a"), QStringLiteral("/b")}));
    }
    SettingsStore store(path());
    EXPECT_EQ(store.getBool(QStringLiteral("use_online_mode")), true);
    EXPECT_EQ(store.getInt(QStringLiteral("trash_retention_days")), 30);
    EXPECT_EQ(store.getDouble(QStringLiteral("ui_scale_factor")), 1.25);
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
    EXPECT_EQ(store.getStringList(QStringLiteral("roots")), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
    // A read of the wrong type is absent rather than converted.
    EXPECT_FALSE(store.getBool(QStringLiteral("theme_mode")).has_value());
    EXPECT_FALSE(store.getInt(QStringLiteral("ui_scale_factor")).has_value());
    EXPECT_EQ(store.getDouble(QStringLiteral("trash_retention_days")), 30.0);
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".tmp")));
}

// A library set up before the switch existed has it unset, and stays online.
TEST_F(SettingsStoreTest, OnlineModeIsOnUntilItIsSwitchedOff) {
    SettingsStore store(path());
    EXPECT_TRUE(vlx::readUseOnlineMode(store));
    ASSERT_TRUE(store.setBool(QString::fromLatin1(vlx::kUseOnlineModeKey), false));
    EXPECT_FALSE(vlx::readUseOnlineMode(store));
    ASSERT_TRUE(store.setBool(QString::fromLatin1(vlx::kUseOnlineModeKey), true));
    EXPECT_TRUE(vlx::readUseOnlineMode(store));
}

TEST_F(SettingsStoreTest, RemoveAndClear) {
    SettingsStore store(path());
    store.setInt(QStringLiteral("a"), 1);
    store.setInt(QStringLiteral("b"), 2);
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.remove(QStringLiteral("a")));
    EXPECT_FALSE(store.contains(QStringLiteral("a")));
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("b")});
    ASSERT_TRUE(store.clear());
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(SettingsStore(path()).keys().isEmpty());
}

struct UnreadableCase {
    const char* name;
    QByteArray content;
};

class SettingsStoreUnreadable : public SettingsStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(SettingsStoreUnreadable, DocumentIsSetAsideAndDefaultsUsed) {
    vlx::test::writeFile(dir.path(), QStringLiteral("support/settings.json"), GetParam().content);
    vlx::test::ManualClock clock;
    vlx::test::LogCapture log;
    SettingsStore store(path(), &clock);
    EXPECT_TRUE(store.keys().isEmpty());
    const QStringList aside = QDir(dir.filePath(QStringLiteral("support")))
                                  .entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(vlx::test::readFile(dir.filePath(QStringLiteral("support/") + aside.first())), GetParam().content);
    EXPECT_EQ(store.setAsideFiles(), QStringList{dir.filePath(QStringLiteral("support/") + aside.first())});
    EXPECT_TRUE(log.contains(QStringLiteral("SettingsStore: the settings could not be read")));
    ASSERT_TRUE(store.setBool(QStringLiteral("fresh"), true));
    ASSERT_TRUE(store.flush());
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.getBool(QStringLiteral("fresh")), true);
    EXPECT_TRUE(reopened.setAsideFiles().isEmpty());
}

// An object at the top, so that only its depth makes it unreadable.
QByteArray nestedDocument(int levels) {
    return "{\"a\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
}

INSTANTIATE_TEST_SUITE_P(Documents, SettingsStoreUnreadable,
                         ::testing::Values(UnreadableCase{"NotJson", "{not json"},
                                           UnreadableCase{"NestedTooDeep", nestedDocument(200000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, TwoStoresOnOneFileKeepEachOthersKeys) {
    SettingsStore first(path());
    SettingsStore second(path());
    ASSERT_TRUE(first.setString(QStringLiteral("from_first"), QStringLiteral("1")));
    ASSERT_TRUE(second.setString(QStringLiteral("from_second"), QStringLiteral("2")));
    ASSERT_TRUE(first.flush());
    ASSERT_TRUE(second.flush());
    SettingsStore reader(path());
    EXPECT_EQ(reader.getString(QStringLiteral("from_first")), QStringLiteral("1"));
    EXPECT_EQ(reader.getString(QStringLiteral("from_second")), QStringLiteral("2"));
}

// A change is kept in memory and seen at once; the disk work happens behind
// it, so a caller never waits for a file another program holds.
TEST_F(SettingsStoreTest, AChangeNeverWaitsForTheFile) {
    QDir().mkpath(dir.filePath(QStringLiteral("support")));
    auto held = vlx::platform::FileLock::acquire(path() + QStringLiteral(".lock"), 1s);
    ASSERT_TRUE(held);
    SettingsStore store(path());
    ASSERT_TRUE(store.setString(QStringLiteral("theme_mode"), QStringLiteral("light")));
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    EXPECT_FALSE(QFileInfo::exists(path()));

    held->release();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(path()).getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
}

// Keys changed together reach readers and the file together; a reload keeps
// the changes not yet written on top of what another copy wrote.
TEST_F(SettingsStoreTest, ChangesMadeTogetherStayTogether) {
    SettingsStore store(path());
    store.setString(QStringLiteral("window_note"), QStringLiteral("old"));
    ASSERT_TRUE(store.flush());
    ASSERT_TRUE(store.apply(SettingsChanges()
                                .setDouble(QStringLiteral("window_x"), 10)
                                .setDouble(QStringLiteral("window_w"), 900)
                                .remove(QStringLiteral("window_note"))));
    EXPECT_EQ(store.getDouble(QStringLiteral("window_w")), 900.0);
    EXPECT_FALSE(store.contains(QStringLiteral("window_note")));

    {
        SettingsStore other(path());
        other.setString(QStringLiteral("from_other"), QStringLiteral("x"));
    }
    store.reload();
    EXPECT_EQ(store.getString(QStringLiteral("from_other")), QStringLiteral("x"));
    EXPECT_EQ(store.getDouble(QStringLiteral("window_x")), 10.0);
    ASSERT_TRUE(store.flush());

    SettingsStore reader(path());
    EXPECT_EQ(reader.keys(),
              (QStringList{QStringLiteral("from_other"), QStringLiteral("window_x"), QStringLiteral("window_w")}));
}

// A key kept apart lives in a file of its own: writing it leaves the other
// settings' file alone and the other way round; one stored with the other
// settings by an earlier version moves there; any store reads it back.
TEST_F(SettingsStoreTest, KeysKeptApartAreWrittenWithoutTheOtherSettings) {
    vlx::test::writeFile(dir.path(), QStringLiteral("support/settings.json"),
                         R"({"theme_mode": "dark", "journal": "[1]"})");
    const auto isJournal = [](const QString& key) { return key == QLatin1String("journal"); };
    {
        SettingsStore store(path());
        store.keepKeysApart(QStringLiteral("journal"), isJournal);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(vlx::test::readFile(path()).simplified(), QByteArray(R"({ "theme_mode": "dark" })"));
        EXPECT_EQ(store.getString(QStringLiteral("journal")), QStringLiteral("[1]"));

        const ino_t settingsFile = inodeOf(path());
        store.setString(QStringLiteral("journal"), QStringLiteral("[1,2]"));
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(inodeOf(path()), settingsFile);

        const ino_t journalFile = inodeOf(apartPath("journal"));
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(inodeOf(apartPath("journal")), journalFile);
        EXPECT_NE(inodeOf(path()), settingsFile);
    }
    SettingsStore reader(path());
    EXPECT_EQ(reader.getString(QStringLiteral("journal")), QStringLiteral("[1,2]"));
    EXPECT_EQ(reader.keys(), (QStringList{QStringLiteral("theme_mode"), QStringLiteral("journal")}));
    reader.clear();
    ASSERT_TRUE(reader.flush());
    EXPECT_TRUE(SettingsStore(path()).keys().isEmpty());
}

// Ways the settings file can fail to be looked at while it is still there.
// Each breaks the path when nothing waits to be written, and mends it in one
// rename, so that no write can fall between.
struct StatFault {
    const char* name;
    void (*breakPath)(const QString& folder);
    void (*mendPath)(const QString& folder);
};

void PrintTo(const StatFault& fault, std::ostream* out) {
    *out << fault.name;
}

void renameOver(const QString& from, const QString& to) {
    ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

class SettingsStoreStatFault : public SettingsStoreTest, public ::testing::WithParamInterface<StatFault> {};

// A glitch of the file system is not a missing file: the store keeps what it
// knows, writes nothing over the file, and writes every change once the file
// answers again.
TEST_P(SettingsStoreStatFault, KeepsTheSettingsAndWritesNothingOverThem) {
    SettingsStore store(path());
    store.setString(QStringLiteral("theme_mode"), QStringLiteral("light"));
    store.setInt(QStringLiteral("trash_retention_days"), 45);
    ASSERT_TRUE(store.flush());

    GetParam().breakPath(dir.path());
    store.reload();
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    store.setBool(QStringLiteral("use_tvdb"), true);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.setBool(QStringLiteral("use_online_mode"), false));
    EXPECT_EQ(store.getBool(QStringLiteral("use_tvdb")), true);
    GetParam().mendPath(dir.path());

    ASSERT_TRUE(store.flush());
    SettingsStore reader(path());
    EXPECT_EQ(reader.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    EXPECT_EQ(reader.getInt(QStringLiteral("trash_retention_days")), 45);
    EXPECT_EQ(reader.getBool(QStringLiteral("use_tvdb")), true);
    EXPECT_EQ(reader.getBool(QStringLiteral("use_online_mode")), false);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsStoreStatFault,
    ::testing::Values(
        // ELOOP: the file is a link that points at itself.
        StatFault{"LinkLoop",
                  [](const QString& folder) {
                      const QString file = folder + QStringLiteral("/support/settings.json");
                      ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".real")));
                      ASSERT_EQ(::symlink("settings.json", QFile::encodeName(file).constData()), 0);
                  },
                  [](const QString& folder) {
                      const QString file = folder + QStringLiteral("/support/settings.json");
                      renameOver(file + QStringLiteral(".real"), file);
                  }},
        // ENOTDIR: the folder on the way is a link to a plain file.
        StatFault{"FolderIsAFile",
                  [](const QString& folder) {
                      ASSERT_TRUE(QDir(folder).rename(QStringLiteral("support"), QStringLiteral("support.real")));
                      vlx::test::writeFile(folder, QStringLiteral("plain"), "not a folder");
                      ASSERT_TRUE(QFile::link(QStringLiteral("plain"), folder + QStringLiteral("/support")));
                  },
                  [](const QString& folder) {
                      ASSERT_TRUE(QFile::link(QStringLiteral("support.real"), folder + QStringLiteral("/mended")));
                      renameOver(folder + QStringLiteral("/mended"), folder + QStringLiteral("/support"));
                  }}),
    [](const ::testing::TestParamInfo<StatFault>& info) { return std::string(info.param.name); });

// The program's last changes (a dialog closed while the window goes) are
// written when the shared store ends among the program's statics, after
// main has returned: that write must still find the file calls it uses.
TEST_F(SettingsStoreTest, AChangeLeftWhenTheProgramEndsIsStillWritten) {
    // A program of its own (the test binary started again for this case
    // alone), so its statics are made in the order a real run makes them. It
    // writes beside this process's files: its parent is this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    const QString folder =
        QDir::temp().filePath(QStringLiteral("vlx-last-change-%1").arg(inChild ? ::getppid() : ::getpid()));
    const QString file = folder + QStringLiteral("/settings.json");
    EXPECT_EXIT(
        {
            SettingsStore::installShared(std::make_unique<SettingsStore>(file));
            SettingsStore::shared().setString(QStringLiteral("first"), QStringLiteral("1"));
            SettingsStore::shared().flush();
            SettingsStore::shared().setString(QStringLiteral("last"), QStringLiteral("2"));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    {
        SettingsStore reopened(file);
        EXPECT_EQ(reopened.getString(QStringLiteral("last")), QStringLiteral("2"));
    }
    QDir(folder).removeRecursively();
}

}  // namespace

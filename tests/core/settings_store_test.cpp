#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using vlx::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("support/settings.json")); }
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

TEST_F(SettingsStoreTest, RemoveAndClear) {
    SettingsStore store(path());
    store.setInt(QStringLiteral("a"), 1);
    store.setInt(QStringLiteral("b"), 2);
    ASSERT_TRUE(store.remove(QStringLiteral("a")));
    EXPECT_FALSE(store.contains(QStringLiteral("a")));
    EXPECT_EQ(store.keys(), QStringList{QStringLiteral("b")});
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(SettingsStore(path()).keys().isEmpty());
}

TEST_F(SettingsStoreTest, UnreadableDocumentIsSetAsideAndDefaultsUsed) {
    vlx::test::writeFile(dir.path(), QStringLiteral("support/settings.json"), "{not json");
    vlx::test::ManualClock clock;
    vlx::test::LogCapture log;
    SettingsStore store(path(), &clock);
    EXPECT_TRUE(store.keys().isEmpty());
    const QStringList aside = QDir(dir.filePath(QStringLiteral("support")))
                                  .entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(vlx::test::readFile(dir.filePath(QStringLiteral("support/") + aside.first())), "{not json");
    EXPECT_TRUE(log.contains(QStringLiteral("SettingsStore: the settings could not be read")));
    ASSERT_TRUE(store.setBool(QStringLiteral("fresh"), true));
    EXPECT_EQ(SettingsStore(path()).getBool(QStringLiteral("fresh")), true);
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileKeepEachOthersKeys) {
    SettingsStore first(path());
    SettingsStore second(path());
    ASSERT_TRUE(first.setString(QStringLiteral("from_first"), QStringLiteral("1")));
    ASSERT_TRUE(second.setString(QStringLiteral("from_second"), QStringLiteral("2")));
    SettingsStore reader(path());
    EXPECT_EQ(reader.getString(QStringLiteral("from_first")), QStringLiteral("1"));
    EXPECT_EQ(reader.getString(QStringLiteral("from_second")), QStringLiteral("2"));
}

// Ways the settings file can fail to be looked at while it is still there:
// each breaks the path and puts it back.
struct StatFault {
    const char* name;
    void (*breakPath)(const QString& folder);
    void (*restorePath)(const QString& folder);
};

void printTo(const StatFault& fault, std::ostream* out) { *out << fault.name; }

class SettingsStoreStatFault : public SettingsStoreTest, public ::testing::WithParamInterface<StatFault> {};

// A glitch of the file system is not a missing file: the store keeps what it
// knows and never writes a near-empty document over the user's settings.
TEST_P(SettingsStoreStatFault, KeepsTheDocumentAndWritesNothingOverIt) {
    SettingsStore store(path());
    ASSERT_TRUE(store.setString(QStringLiteral("theme_mode"), QStringLiteral("light")));
    ASSERT_TRUE(store.setInt(QStringLiteral("trash_retention_days"), 45));

    GetParam().breakPath(dir.path());
    store.reload();
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    EXPECT_FALSE(store.setBool(QStringLiteral("use_tvdb"), true));
    GetParam().restorePath(dir.path());

    ASSERT_TRUE(store.setBool(QStringLiteral("use_online_mode"), false));
    SettingsStore reader(path());
    EXPECT_EQ(reader.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    EXPECT_EQ(reader.getInt(QStringLiteral("trash_retention_days")), 45);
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
                      ASSERT_TRUE(QFile::remove(file));
                      ASSERT_TRUE(QFile::rename(file + QStringLiteral(".real"), file));
                  }},
        // ENOTDIR: a folder on the way is a plain file.
        StatFault{"FolderIsAFile",
                  [](const QString& folder) {
                      ASSERT_TRUE(QDir(folder).rename(QStringLiteral("support"), QStringLiteral("support.real")));
                      vlx::test::writeFile(folder, QStringLiteral("support"), "not a folder");
                  },
                  [](const QString& folder) {
                      ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/support")));
                      ASSERT_TRUE(QDir(folder).rename(QStringLiteral("support.real"), QStringLiteral("support")));
                  }}),
    [](const ::testing::TestParamInfo<StatFault>& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Checks the notice shown at start-up when the settings file could not be read. The cases write a
 * file, open a store on it and ask for a notice from the files the store set aside: an unreadable
 * file gives one, a readable file none.
 */
#include "app/shell/startup_notices.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::SettingsStore;

TEST(StartupNotices, ASettingsFileNestedTooDeepIsSetAsideAndTheUserIsTold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every bracket is closed again, so the text is well-formed JSON and its depth alone makes it
    // unreadable.
    const int levels = 200000;
    vlx::test::writeFile(dir.path(), QStringLiteral("settings.json"),
                         "{\"theme_mode\":" + QByteArray(levels, '[') + QByteArray(levels, ']') + "}");

    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    EXPECT_FALSE(store.getString(QStringLiteral("theme_mode")).has_value());
    // The suffix varies, so the file is found by pattern, and its real name is then used to check
    // the notice's details.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const auto notice = vlx::settingsSetAsideNotice(store.setAsideFiles());

    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->title, QStringLiteral("Your settings could not be read"));
    EXPECT_EQ(notice->details, QStringLiteral("Kept as ") + dir.filePath(aside.first()));
    EXPECT_TRUE(notice->next.contains(u"default settings"));
}

TEST(StartupNotices, ReadableSettingsNeedNoNotice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    vlx::test::writeFile(dir.path(), QStringLiteral("settings.json"), R"({"theme_mode":"dark"})");

    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));

    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
    // Nothing was set aside, so the notice is absent and not merely blank.
    EXPECT_FALSE(vlx::settingsSetAsideNotice(store.setAsideFiles()).has_value());
}

}  // namespace

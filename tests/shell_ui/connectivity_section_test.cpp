#include "app/shell/ui/connectivity_section.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/table_helpers.h"
#include "app/shell/settings_categories.h"
#include "app/shell/ui/general_settings_page.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/originals_screens.h"
#include "app/ui_kit/settings_blocks.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStringView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using namespace Qt::StringLiterals;

class ConnectivitySectionTest : public vlx::test::ShellUiFixture {};

// The switches the texts point to store what they show: online mode off takes
// TheTVDB look-ups with it, and look-ups switched on send the TV item that
// failed without them back to "Pending" and through the enrichment again
// (its file is not on disk here, so the retry ends with an error of its own).
TEST_F(ConnectivitySectionTest, TheSwitchesStoreOnlineModeAndLookUpsAndRetryFailedShows) {
    vlx::MediaItem failed;
    failed.originalPath = u"/in/show.s01e01.mkv"_s;
    failed.fileName = u"show.s01e01.mkv"_s;
    failed.type = vlx::YardItemType::Tv;
    failed.status = vlx::YardStatus::Error;
    failed.errorLog = u"no look-ups"_s;
    ASSERT_TRUE(database->run([&](vlx::DbSession& session) { return vlx::saveMediaItem(session, failed); }));
    vlx::GeneralSettingsPage page(*shell);
    auto* section = page.findChild<vlx::ConnectivitySection*>();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(section->onlineSwitch()->isChecked());
    ASSERT_FALSE(section->tvdbSwitch()->isChecked());

    section->tvdbSwitch()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->tvdbSwitch()->isEnabled(); }, 10000));
    EXPECT_EQ(settings->getBool(u"use_tvdb"_s), true);
    const auto errorLog = [&] {
        auto row = database->run(
            [&](vlx::DbSession& session) { return vlx::selectById<vlx::MediaItems>(session, failed.id); });
        return row && *row ? (*row)->errorLog.value_or(QString()) : u"<missing>"_s;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return errorLog() != u"no look-ups"_s; }, 10000)) << errorLog().toStdString();
    EXPECT_NE(errorLog(), u"<missing>"_s);

    section->onlineSwitch()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->onlineSwitch()->isEnabled(); }, 10000));
    EXPECT_EQ(settings->getBool(u"use_online_mode"_s), false);
    EXPECT_EQ(settings->getBool(u"use_tvdb"_s), false);
    EXPECT_FALSE(section->tvdbSwitch()->isChecked());
    EXPECT_FALSE(section->tvdbSwitch()->isEnabled());
}

// Every "Settings → <page>" the program tells the user names a page of the
// settings, and a "→ <section>" after a page names one of its
// sections (the General, Storage & Backups and Library pages are read for theirs).
TEST_F(ConnectivitySectionTest, EverySettingsPathInTheTextsNamesARealPageAndSection) {
    std::set<QString> pages;
    for (vlx::SettingsCategory category : vlx::allSettingsCategories())
        pages.insert(vlx::settingsCategoryLabel(category));
    vlx::GeneralSettingsPage general(*shell);
    std::map<QString, std::set<QString>> sections;
    for (const auto* card : general.findChildren<vlx::SettingsSectionCard*>())
        sections[u"General"_s].insert(card->titleLabel()->text());
    const std::unique_ptr<QWidget> storage(vlx::makeStorageBackupsPage(*shell));
    for (const auto* card : storage->findChildren<vlx::SettingsSectionCard*>())
        sections[vlx::settingsCategoryLabel(vlx::SettingsCategory::StorageBackups)].insert(card->titleLabel()->text());
    const std::unique_ptr<QWidget> library(vlx::makeLibrarySettingsPage(*shell));
    for (const auto* card : library->findChildren<vlx::SettingsSectionCard*>())
        sections[vlx::settingsCategoryLabel(vlx::SettingsCategory::Library)].insert(card->titleLabel()->text());

    // The longest name first, so that a name that begins another is not taken for it.
    const auto startingName = [](QStringView rest, const std::set<QString>& names) -> QString {
        QString best;
        for (const QString& name : names) {
            if (rest.startsWith(name) && name.size() > best.size()) best = name;
        }
        return best;
    };
    // Literals split over lines are one text.
    const QRegularExpression literalBreak(uR"re("\s*\n\s*")re"_s);
    // A rich-text label spells the path with an escaped ">".
    const QStringList arrows{u"Settings → "_s, u"Settings &gt; "_s};
    const QString root = QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../app"));
    QDirIterator files(root, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    int seen = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll()).remove(literalBreak);
        for (const QString& arrow : arrows) {
            for (qsizetype at = text.indexOf(arrow); at >= 0; at = text.indexOf(arrow, at + 1)) {
                ++seen;
                const QStringView rest = QStringView(text).mid(at + arrow.size());
                const std::string where = file.fileName().toStdString() + ": " + rest.left(40).toString().toStdString();
                // A media server's own settings ("Emby web → Settings → …", Tautulli's
                // "Settings → Web Interface → API"), not ours.
                if (QStringView(text).left(at).endsWith(u"web → ") || rest.startsWith(u"Web Interface → API")) continue;
                const QString page = startingName(rest, pages);
                EXPECT_FALSE(page.isEmpty()) << "no such settings page: " << where;
                if (page.isEmpty()) continue;
                const QStringView after = rest.mid(page.size());
                if (!after.startsWith(u" → ")) continue;
                const auto known = sections.find(page);
                EXPECT_NE(known, sections.end()) << "no sections known for the page of " << where;
                if (known == sections.end()) continue;
                EXPECT_FALSE(startingName(after.mid(3), known->second).isEmpty()) << "no such section: " << where;
            }
        }
    }
    EXPECT_GT(seen, 0) << "no settings path found under " << root.toStdString();
}

}  // namespace

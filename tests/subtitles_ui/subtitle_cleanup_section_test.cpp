/*
 * Drives a real subtitle clean-up section against a temporary library on disk, a settings file and
 * a database, with the dialogs replaced by recorders. A test prepares files and settings, calls
 * open() to build the section, then starts a run by a click or a direct call. The run's work goes
 * to a thread pool, so tests wait until the section is idle before they read the recorded
 * questions and messages or look at the files. Teardown depends on order, because pool work may
 * still be using the database.
 */
#include "app/subtitles/ui/subtitle_cleanup_section.h"

#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

class SubtitleCleanupSectionTest : public LibraryDatabaseFixture {
protected:
    // The base fixture comes first because the settings path and the library root both lie under
    // its directory. The root folder is created on disk as well as registered as a TV root, so
    // tests can write files straight into it.
    void SetUp() override {
        LibraryDatabaseFixture::SetUp();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        QDir().mkpath(root());
        exec(QByteArray("INSERT INTO library_roots (path, type) VALUES ('") + root().toUtf8() + "', 'TV')");
    }
    // The section goes first so it can start no more work, then the pool is drained, and only then
    // does the base fixture take down the database that the section was given by reference.
    void TearDown() override {
        section.reset();
        pool.waitForDone();
        LibraryDatabaseFixture::TearDown();
    }
    QString root() const { return dir.filePath(QStringLiteral("Library")); }

    // Builds the section late, so a test can store settings and write files beforehand. The
    // returned reference is valid until the next open() or TearDown.
    SubtitleCleanupSection& open() {
        SubtitleCleanupDialogs dialogs;
        // Answers at once without a window. The value of answer is read when the question is
        // asked, so a test may set it before or after open().
        dialogs.confirm = [this](QWidget*, const SubtitleCleanupConfirmation& question) {
            asked << question.title;
            return answer;
        };
        // Title and text are joined as "title / text", which lets one string comparison cover
        // both.
        dialogs.message = [this](QWidget*, const SubtitleCleanupMessage& message) {
            told << message.title + QStringLiteral(" / ") + message.text;
        };
        // Work runs on a pool thread with a default stop token, which can never report a stop
        // request, so a started run is not interrupted through it.
        BackgroundRunner runner = [this](std::function<void(std::stop_token)> work) {
            pool.start([work = std::move(work)] { work({}); });
        };
        section = std::make_unique<SubtitleCleanupSection>(
            SubtitleCleanupSectionServices{*database, *settings, std::move(runner)}, std::move(dialogs));
        return *section;
    }
    // Waiting this way keeps the event loop turning, so results handed back to the UI thread can
    // arrive. It gives false if the section is still busy after 10 seconds.
    bool waitUntilIdle() {
        return QTest::qWaitFor([&] { return !section->isBusy(); }, 10000);
    }
    // Looks the chip up by object name on each call and gives null when there is none. Tests
    // should not keep the pointer, since a tap can make a chip disappear.
    QPushButton* chip(const QString& code) const {
        return section->findChild<QPushButton*>(QStringLiteral("retained-language-") + code);
    }

    QThreadPool pool;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<SubtitleCleanupSection> section;
    QStringList asked;
    QStringList told;
    bool answer = true;
};

// The section explains itself, and the .bak window is faded and takes no
// input while its clean-up is off.
TEST_F(SubtitleCleanupSectionTest, TheRetentionRowFollowsItsSwitchAndTheTextsExplainEachCleanUp) {
    open();
    section->show();
    QStringList texts;
    for (const QLabel* label : section->findChildren<QLabel*>()) texts << label->text();
    for (const QString& start :
         {QStringLiteral("When you Apply an audio-sync offset to a subtitle file"), QStringLiteral("Retention window:"),
          QStringLiteral("A subtitle is an orphan when no video it belongs to is left"),
          QStringLiteral("The backup clean-up runs at most once a day.")}) {
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& text) {
            return text.startsWith(start);
        })) << start.toStdString();
    }
    // No retention value was stored before open(), so this is the default window of 30 days.
    EXPECT_TRUE(texts.contains(QStringLiteral("30d")));
    auto* row = section->findChild<QWidget*>(QStringLiteral("subtitle-cleanup-retention-row"));
    ASSERT_NE(row, nullptr);
    // Reads the opacity afresh on each call, so the same lambda serves before and after the click.
    // The cast is unchecked and relies on the row carrying an opacity effect.
    const auto faded = [row] { return static_cast<QGraphicsOpacityEffect*>(row->graphicsEffect())->opacity(); };
    EXPECT_FALSE(row->isEnabled());
    EXPECT_DOUBLE_EQ(faded(), 0.5);
    for (auto* box : section->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Auto-delete subtitle .bak files past retention")) box->click();
    EXPECT_TRUE(row->isEnabled());
    EXPECT_DOUBLE_EQ(faded(), 1.0);
}

// The stored set goes from {en, eng} to {en} and then to {en, fr}. The code "eng" has no display
// name here and is shown only while retained, whereas "fr" is offered even when it is not.
TEST_F(SubtitleCleanupSectionTest, ChipsShowTheRetainedSetAndEveryTapSavesIt) {
    settings->setStringList(QStringLiteral("subtitle_cleanup_retained_languages"),
                            {QStringLiteral("en"), QStringLiteral("eng")});
    open();
    ASSERT_NE(chip(QStringLiteral("en")), nullptr);
    EXPECT_TRUE(chip(QStringLiteral("en"))->isChecked());
    EXPECT_EQ(chip(QStringLiteral("en"))->text(), QStringLiteral("English (en)"));
    ASSERT_NE(chip(QStringLiteral("eng")), nullptr);
    EXPECT_EQ(chip(QStringLiteral("eng"))->text(), QStringLiteral("eng"));
    EXPECT_FALSE(chip(QStringLiteral("fr"))->isChecked());

    QTest::mouseClick(chip(QStringLiteral("eng")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip(QStringLiteral("eng")) == nullptr; }, 2000));
    EXPECT_EQ(settings->getStringList(QStringLiteral("subtitle_cleanup_retained_languages")),
              QStringList{QStringLiteral("en")});
    QTest::mouseClick(chip(QStringLiteral("fr")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->shownSettings().retainedLanguages.size() == 2; }, 2000));
    EXPECT_TRUE(chip(QStringLiteral("fr"))->isChecked());
    EXPECT_EQ(section->shownSettings().retainedLanguages, (QStringList{QStringLiteral("en"), QStringLiteral("fr")}));
    // Saving writes every clean-up key.
    EXPECT_TRUE(settings->contains(QStringLiteral("subtitle_cleanup_clean_orphans")));
}

// The refusal comes within the call itself, so nothing is waited for: the section is not busy and
// the message is already recorded.
TEST_F(SubtitleCleanupSectionTest, TheLanguageRunAsksForALanguageFirst) {
    open().runManualLanguageCleanup();
    EXPECT_FALSE(section->isBusy());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("Pick at least one language to keep first / ")));
}

// Only Gone.en.srt has no video beside it; Kept.en.srt belongs to Kept.mkv. That gives the count
// of 1 in the final message.
TEST_F(SubtitleCleanupSectionTest, TheOrphanRunConfirmsMovesAndReportsWhileTheButtonsWait) {
    writeFile(root(), QStringLiteral("Show/Gone.en.srt"), "1\n");
    writeFile(root(), QStringLiteral("Show/Kept.mkv"));
    writeFile(root(), QStringLiteral("Show/Kept.en.srt"), "1\n");
    open();
    QTest::mouseClick(section->orphanButton(), Qt::LeftButton);
    // Busy must hold as soon as the click returns, with no wait in between, or a second run could
    // be started.
    EXPECT_TRUE(section->isBusy());
    EXPECT_FALSE(section->backupButton()->isEnabled());
    EXPECT_FALSE(section->languageButton()->isEnabled());
    auto* ring = section->backupButton()->findChild<QWidget*>(QStringLiteral("subtitle-cleanup-backups-ring"));
    ASSERT_NE(ring, nullptr);
    // The section is never shown in this test, so visibility is asked relative to the button. The
    // same ring pointer is used after the run, so the ring has to be hidden rather than deleted.
    EXPECT_TRUE(ring->isVisibleTo(section->backupButton())) << "a ring turns where the backup button's icon stands";
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_FALSE(ring->isVisibleTo(section->backupButton()));
    EXPECT_FALSE(section->backupButton()->icon().isNull());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Move orphan subtitles to the trash?")});
    EXPECT_EQ(told, QStringList{QStringLiteral("Done / Moved 1 subtitle file to the trash. Undo in Track Record puts "
                                               "any of them back.")});
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Show/Gone.en.srt")));
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Show/Kept.en.srt")));
    EXPECT_TRUE(section->orphanButton()->isEnabled());
}

TEST_F(SubtitleCleanupSectionTest, ACancelledRunRemovesNothingAndABackupRunSaysWhyNothingQualified) {
    writeFile(root(), QStringLiteral("Show/Gone.en.srt"), "1\n");
    writeFile(root(), QStringLiteral("Show/Kept.srt.bak"), "1\n");
    answer = false;
    open();
    section->runManualOrphanCleanup();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("/Show/Gone.en.srt")));

    // The answer is still "no", yet a message arrives, because the outcome is settled by age: the
    // one backup was written moments ago and the window is 30 days.
    section->runManualBackupCleanup();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front(), QStringLiteral("No backups past the retention window / Found 1 subtitle backup file, but "
                                           "none are older than 30 days. Lower the retention window if you want to "
                                           "clean these up."));
}

}  // namespace
}  // namespace vlx::test

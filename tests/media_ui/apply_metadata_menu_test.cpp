// The "Apply metadata" menu as a user meets it: what it asks, what it skips,
// and the notice that ends each batch.
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/media/metadata_writer/metadata_writer_jobs.h"
#include "app/media/ui/metadata_writer/apply_metadata_menu.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Runs the button over a real database, settings file and job runner. Questions go to a callback
// that records them in `asked` and returns `answer`, so no modal box blocks a test.
class ApplyMetadataMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        // Jobs run on the global thread pool with an empty stop token, which can never ask them to
        // stop. Their outcome therefore arrives some time after the call that started them, and
        // the tests have to wait for the notice.
        jobs = std::make_unique<MetadataWriterJobs>(database, *settings, nullptr,
                                                    [](std::function<void(std::stop_token)> work) {
                                                        QThreadPool::globalInstance()->start(
                                                            [work = std::move(work)] { work(std::stop_token()); });
                                                    });
        window.resize(800, 600);
        window.show();
    }

    // Writes a real file with the given name and returns a matched row for it. The default bytes
    // are no video whatever the extension says, so a supported name passes the container check and
    // then fails in the converter. All rows share the same show, season and episode; the file name
    // tells them apart.
    LibraryEpisode episode(const QString& name, const QByteArray& bytes = "not a video") {
        LibraryEpisode row;
        row.filePath = test::writeFile(dir.path(), name, bytes);
        row.showName = QStringLiteral("Show");
        row.season = 1;
        row.episode = 1;
        return row;
    }

    // Builds a button that belongs to the window, which deletes it. The rows are captured by
    // value, so a caller may pass a temporary. Each question is stored as title, text and accept
    // label joined by '|', which lets a test match its start in one comparison.
    ApplyMetadataButton* button(ApplyMetadataRows rows) {
        auto* made = new ApplyMetadataButton(
            *jobs, [rows] { return rows; },
            [this](QWidget*, const QString& title, const QString& text, const QString& accept) {
                asked << title + u'|' + text + u'|' + accept;
                return answer;
            },
            &window);
        // Qt does not show a child by itself when it is added to a window that is already visible.
        made->show();
        return made;
    }

    // The titles of the notices shown, once one is there.
    QStringList noticeTitles() {
        QStringList titles;
        // Runs the event loop for up to 20 seconds, since the batch ends on another thread. On a
        // timeout the test is marked failed and the list comes back empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.findChildren<NoticeBar*>().isEmpty(); }, 20000));
        for (const NoticeBar* bar : window.findChildren<NoticeBar*>()) titles << bar->title();
        return titles;
    }

    // Members are destroyed from the bottom up: the window with its buttons goes before the jobs
    // they refer to, and the jobs before the settings and database they were built on. Keep this
    // order when adding members.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<MetadataWriterJobs> jobs;
    QWidget window;
    QStringList asked;
    bool answer = true;
};

TEST_F(ApplyMetadataMenuTest, OnlyUnsupportedFilesAreRefusedWithoutAQuestion) {
    // Both files are .avi, which cannot be embedded into, so there is nothing to agree to and the
    // notice comes without a question.
    button({{episode(QStringLiteral("a.avi")), episode(QStringLiteral("b.avi"))}, {}})->confirmAndEmbed();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(noticeTitles(), QStringList{QStringLiteral("Nothing to embed")});
}

TEST_F(ApplyMetadataMenuTest, TheEmbedQuestionCountsTheFilesAndTheNoticeReportsEachOutcome) {
    const ApplyMetadataRows rows{
        {episode(QStringLiteral("a.mkv")), episode(QStringLiteral("b.mkv")), episode(QStringLiteral("c.avi"))}, {}};
    // The first round declines: one question is asked and no notice may appear.
    answer = false;
    ApplyMetadataButton* menu = button(rows);
    menu->confirmAndEmbed();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Embed metadata?|This will rewrite 2 file(s) in place using "
                                                   "ffmpeg.\n1 file(s) with unsupported containers will be skipped.")))
        << asked[0].toStdString();
    EXPECT_TRUE(window.findChildren<NoticeBar*>().isEmpty());

    // The callback reads `answer` at the moment of the question, so the same button now gets a
    // yes.
    answer = true;
    menu->confirmAndEmbed();
    // Neither broken file was replaced.
    EXPECT_EQ(noticeTitles(), QStringList{QStringLiteral("Embed complete \u2014 0 succeeded \u2022 2 failed \u2022 "
                                                         "1 skipped")});
    // The converter failed on this file, so its original bytes must still be there.
    EXPECT_EQ(test::readFile(rows.episodes[0].filePath), QByteArray("not a video"));
}

TEST_F(ApplyMetadataMenuTest, GeneratingNfoFilesWritesThemAfterTheQuestion) {
    LibraryEpisode unmatched = episode(QStringLiteral("b.mkv"));
    // Without a show name there is nothing to describe. The file is still counted in the question,
    // which says 2, but gets no .nfo.
    unmatched.showName.reset();
    const ApplyMetadataRows rows{{episode(QStringLiteral("a.mkv")), unmatched}, {}};
    button(rows)->generateNfoFiles();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Generate NFO sidecars?|This writes an .nfo file beside each of the 2 "
                                                   "selected file(s)")));
    // This also waits for the batch to end, so it has to come before the checks on the files it
    // writes.
    EXPECT_EQ(noticeTitles(), QStringList{QStringLiteral("NFO files")});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a.nfo"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("b.nfo"))));
}

TEST_F(ApplyMetadataMenuTest, EachEntryShowsItsLineAndChoosingItClosesTheMenuBeforeItsQuestion) {
    // Declining keeps both entries from starting a job, so just the question is tested.
    answer = false;
    ApplyMetadataButton* menuButton = button({{episode(QStringLiteral("a.mkv"))}, {}});
    QMenu* menu = menuButton->menu();
    // popup() returns at once, unlike exec(), so the test can go on and click inside the open
    // menu.
    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList shown;
    for (const QLabel* label : menu->findChildren<QLabel*>()) {
        if (label->isVisible()) shown << label->text();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Embed into video files")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Writes a small XML file next to each video. Some media servers (Kodi, "
                                              "older Plex setups) read this instead of embedded metadata. Fast \u2014 "
                                              "video files stay untouched.")))
        << shown.join(u'|').toStdString();

    QPushButton* nfo = nullptr;
    for (QPushButton* entry : menu->findChildren<QPushButton*>()) {
        if (entry->accessibleName() == u"Generate NFO sidecar files") nfo = entry;
    }
    ASSERT_NE(nfo, nullptr);
    QTest::mouseClick(nfo, Qt::LeftButton);
    // The question may come through the event loop after the click, so it is waited for; by the
    // time it has been asked the menu must be hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Generate NFO sidecars?|"))) << asked[0].toStdString();

    menu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_Down);
    // The key goes to whichever entry Down has focused, or to the menu itself if nothing has the
    // focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : menu, Qt::Key_Return);
    // `asked` still holds the question from the mouse click, so the keyboard's question is the
    // second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 5000));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(asked[1].startsWith(QStringLiteral("Embed metadata?|"))) << asked[1].toStdString();
}

}  // namespace
}  // namespace vlx

// The missing-files banner over a real encrypted library: its words for one
// and several unscheduled entries, hidden when every missing entry is
// scheduled, and scheduling them all with the count of rows really changed.
#include "app/browse/ui/missing/missing_entries_banner.h"
#include "app/browse/missing/missing_entries.h"
#include "app/browse/missing/missing_summary_state.h"
#include "app/db/db_session.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class MissingEntriesBannerTest : public ScreenPiecesTest {
protected:
    void TearDown() override {
        window.reset();
        background.close();
        summary.reset();
        ScreenPiecesTest::TearDown();
    }
    void exec(const QString& sql) {
        const auto done = database()->run([&](DbSession& session) { return session.execute(sql.toUtf8()); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
    // A missing film, scheduled for removal in `dueDays` when given.
    void missingFilm(int id, std::optional<int> dueDays = {}) {
        exec(
            u"INSERT INTO library_movies (id, file_path, file_name, extension, is_missing, removal_due_at) "
            u"VALUES (%1, '/m/F%1.mkv', 'F%1.mkv', 'mkv', 1, %2)"_s.arg(id)
                .arg(dueDays ? QString::number(clock.now().addDays(*dueDays).toSecsSinceEpoch()) : u"NULL"_s));
    }
    MissingEntriesBanner* openBanner() {
        summary = std::make_unique<MissingSummaryState>(database());
        EXPECT_TRUE(QTest::qWaitFor([&] { return summary->summary().has_value(); }, 5000));
        MissingEntriesBannerServices services{
            *summary,
            [this] { ++investigations; },
            [this](QWidget*, const QString& title, const QString& body, const QString& confirmLabel) {
                asked << title + u'|' + body + u'|' + confirmLabel;
                if (beforeAnswer) beforeAnswer();
                return true;
            },
            [this] {
                return database()->run(
                    [this](DbSession& session) { return scheduleAllMissingRemoval(session, clock); });
            },
            background.runner(),
        };
        auto* banner = new MissingEntriesBanner(services);
        show(banner);
        return banner;
    }
    QString label(const QString& name) const {
        auto* found = window->findChild<QLabel*>(name);
        return found != nullptr ? found->text() : u"<none>"_s;
    }

    std::unique_ptr<MissingSummaryState> summary;
    QStringList asked;
    std::function<void()> beforeAnswer;
    int investigations = 0;
};

TEST_F(MissingEntriesBannerTest, SpeaksOfOneUnscheduledEntryAndNotesTheScheduledOnes) {
    missingFilm(1);
    missingFilm(2, 3);
    missingFilm(3, 9);
    MissingEntriesBanner* banner = openBanner();
    ASSERT_TRUE(banner->isVisible());
    auto* bar = window->findChild<NoticeBar*>(u"missing-banner-bar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), u"1 library item points at a missing file"_s);
    EXPECT_EQ(label(u"missing-banner-body"_s),
              u"The file can't be found on disk. If you moved it or a drive is disconnected, investigate first \u2014 "
              u"Smart Purge repoints moved files, and reconnected drives recover on their own. If it's gone for good "
              u"you can remove the entry: it's kept for 15 days first and restored automatically if the file come "
              u"back. (2 more already scheduled for removal.)"_s);
    EXPECT_EQ(window->findChild<QPushButton*>(u"missing-banner-remove"_s)->text(), u"Remove entry\u2026"_s);
    window->findChild<QPushButton*>(u"missing-banner-investigate"_s)->click();
    EXPECT_EQ(investigations, 1);
}

TEST_F(MissingEntriesBannerTest, HiddenWhenEveryMissingEntryIsScheduled) {
    missingFilm(1, 3);
    MissingEntriesBanner* banner = openBanner();
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(MissingEntriesBannerTest, SchedulingAllReportsTheRowsChangedAndTheBannerGoes) {
    missingFilm(1);
    missingFilm(2);
    MissingEntriesBanner* banner = openBanner();
    ASSERT_EQ(window->findChild<NoticeBar*>(u"missing-banner-bar"_s)->title(),
              u"2 library items point at missing files"_s);
    window->findChild<QPushButton*>(u"missing-banner-remove"_s)->click();

    EXPECT_NE(waitForNotice(u"2 entries scheduled for removal in 15 days"_s), nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(),
              u"Remove 2 missing library entries?|The entries stay in the library for 15 more days and are deleted "
              u"only if the files still haven't returned by then. If a file comes back sooner, its entry is restored "
              u"automatically \u2014 nothing is lost.|Remove all in 15 days"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 5000));
}

TEST_F(MissingEntriesBannerTest, RowsScheduledElsewhereMeanwhileCountZero) {
    missingFilm(1);
    openBanner();
    beforeAnswer = [this] { exec(u"UPDATE library_movies SET removal_due_at = 5"_s); };
    window->findChild<QPushButton*>(u"missing-banner-remove"_s)->click();
    EXPECT_NE(waitForNotice(u"0 entries scheduled for removal in 15 days"_s), nullptr);
    EXPECT_TRUE(asked.front().startsWith(u"Remove 1 missing library entry?|The entry stays"_s));
}

}  // namespace
}  // namespace vlx::test

// The library diff card over a real encrypted library, offscreen: before a
// second capture, with no change, with only removed files, and narrow.
#include "app/yard/ui/library_diff/library_diff_card.h"
#include "app/db/db_session.h"
#include "app/db/tables/stats_library_snapshots.h"
#include "app/ui_kit/status_rows.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Compares stored states of the library: a test fills library_movies by SQL, captures a snapshot,
// changes the table, captures again and only then shows the card. The snapshots' times are counted
// back from a fixed clock that the card also gets, so texts such as "30 min ago" do not depend on
// the real time. showCard() waits for loading to end, after which the labels are found by their
// object names.
class LibraryDiffCardTest : public RenameUiTest {
protected:
    void exec(const QByteArray& sql) {
        const auto done = database()->run([&](DbSession& session) { return session.execute(sql); });
        // A failed statement prints the database's own message. The ASSERT leaves only this
        // helper, so the test body goes on.
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
    void capture(const QDateTime& at) {
        // The callback gives no date for any path, so the capture works with made-up paths such as
        // /m/A.mkv.
        const auto captured = database()->run([&](DbSession& session) {
            return captureLibrarySnapshot(session, at, [](const QString&) { return std::optional<QDateTime>(); });
        });
        ASSERT_TRUE(captured.has_value());
    }
    // Shows the card and waits until it has left its loading state.
    void showCard() {
        show(new LibraryDiffCard(database(), clock));
        // Loading can end in two ways: a title appears when there is a diff to show, or the
        // message no longer starts with "Loading". As long as neither label exists, the wait goes
        // on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* message = window->findChild<QLabel*>(u"libraryDiffMessage"_s);
                return window->findChild<QLabel*>(u"libraryDiffTitle"_s) != nullptr ||
                       (message != nullptr && !message->text().startsWith(u"Loading"_s));
            },
            5000));
    }
    QString message() const {
        auto* label = window->findChild<QLabel*>(u"libraryDiffMessage"_s);
        return label != nullptr ? label->text() : u"<none>"_s;
    }

    ManualClock clock{QDateTime(QDate(2026, 5, 3), QTime(10, 0))};
};

TEST_F(LibraryDiffCardTest, AfterTheFirstScanExplainsThatTwoAreNeeded) {
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (1, '/m/A.mkv', 'A.mkv', 'mkv')");
    capture(clock.now().addDays(-1));
    showCard();
    EXPECT_EQ(message(),
              u"Library diff isn't available yet \u2014 needs at least two completed scans to compute. Run another "
              u"scan after making changes and this panel will show what's different."_s);
}

TEST_F(LibraryDiffCardTest, TwoEqualCapturesReportNoChangeWithTheirTimes) {
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (1, '/m/A.mkv', 'A.mkv', 'mkv')");
    capture(clock.now().addDays(-2));
    // 30 * 60 = 1800 seconds before the clock, shown as "30 min ago". The older capture is made
    // first.
    capture(clock.now().addSecs(-30 * 60));
    showCard();
    EXPECT_EQ(message(), u"No changes since the last scan (2 d ago \u2192 30 min ago)."_s);
}

TEST_F(LibraryDiffCardTest, OnlyRemovedFilesShowOneChipAndOnlyTheRemovedList) {
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
        "(1, '/m/A.mkv', 'A.mkv', 'mkv'), (2, '/m/B.mkv', 'B.mkv', 'mkv')");
    capture(clock.now().addDays(-1));
    // Deleted between the captures, so B is in the first snapshot and missing from the second.
    exec("DELETE FROM library_movies WHERE id = 2");
    capture(clock.now());
    showCard();
    auto* chip = window->findChild<QLabel*>(u"libraryDiffChipRemoved"_s);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), u"1 removed"_s);
    // A kind of change with no entries gets no chip at all, rather than one that counts zero.
    for (const char* other : {"libraryDiffChipAdded", "libraryDiffChipReclassified", "libraryDiffChipMetadata"})
        EXPECT_EQ(window->findChild<QLabel*>(QString::fromLatin1(other)), nullptr) << other;
    QStringList lists;
    for (auto* header : window->findChildren<ChangeGroupHeader*>(u"libraryDiffSectionHeader"_s))
        lists << header->textLabel()->text();
    EXPECT_EQ(lists, QStringList{u"Removed  ·  1"_s});
    // One day before the clock reads "1 d ago", and a capture at the clock's own time reads "just
    // now".
    EXPECT_EQ(window->findChild<QLabel*>(u"libraryDiffTimes"_s)->text(), u"1 d ago \u2192 just now"_s);
}

TEST_F(LibraryDiffCardTest, TheCountChipsWrapOntoMoreLinesWhenTheCardIsNarrow) {
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension) VALUES "
        "(1, '/m/A.mkv', 'A.mkv', 'mkv'), (2, '/m/B.mkv', 'B.mkv', 'mkv')");
    capture(clock.now().addDays(-1));
    exec("DELETE FROM library_movies WHERE id = 2");
    // With B deleted and C inserted the diff has one file on each side, which gives the two chips
    // to be wrapped.
    exec("INSERT INTO library_movies (id, file_path, file_name, extension) VALUES (3, '/m/C.mkv', 'C.mkv', 'mkv')");
    capture(clock.now());
    showCard();
    auto* added = window->findChild<QLabel*>(u"libraryDiffChipAdded"_s);
    auto* removed = window->findChild<QLabel*>(u"libraryDiffChipRemoved"_s);
    ASSERT_NE(added, nullptr);
    ASSERT_NE(removed, nullptr);
    QLayout* chips = added->parentWidget()->layout();
    // Room for the first chip and half of the second, so they cannot share a line. With hints of
    // 80 and 100 px, narrow is 80 + 50 = 130 and wide is 4 * 180 = 720, where both fit.
    const int narrow = added->sizeHint().width() + removed->sizeHint().width() / 2;
    const int wide = 4 * (added->sizeHint().width() + removed->sizeHint().width());
    EXPECT_GT(chips->heightForWidth(narrow), chips->heightForWidth(wide));
}

}  // namespace
}  // namespace vlx::test

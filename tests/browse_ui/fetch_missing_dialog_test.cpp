// "Fetch missing" shown offscreen: the dialog's states (nothing missing, only
// earlier misses, offline) and the button's whole press over a real library,
// up to the notice, and nothing after its page has gone.
#include "app/browse/ui/fetch_missing/fetch_missing_dialog.h"
#include "app/browse/ui/fetch_missing/fetch_missing_button.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Checks the fetch dialog alone, with counts written by hand, and then the button that counts,
// shows the dialog and starts the chosen work. The dialog tests pass the counts and whether the
// app is online, and read the boxes and the go button. The button tests fill database tables,
// press, tick and confirm, while recording functions take the place of the real jobs and note what
// was asked for. The counting answers later, so those tests wait for a signal or a notice before
// they check anything, above all before checking that nothing happened.
FetchMissingCounts countsOf(qint64 descriptions, qint64 films, qint64 shows, qint64 posters, qint64 unread,
                            qint64 misses) {
    return {descriptions, films, shows, posters, unread, misses};
}

// Finds the box by object name at any depth and gives null when it was not created, which is how
// the tests see that there is no retry box.
QCheckBox* box(QWidget* dialog, const QString& key) {
    return dialog->findChild<QCheckBox*>(key);
}

QPushButton* go(QWidget* dialog) {
    return dialog->findChild<QPushButton*>(u"fetch-missing-go"_s);
}

// Compares the whole text, so a label that merely contains the words does not count.
bool hasLabel(QWidget* dialog, const QString& text) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == text) return true;
    return false;
}

class FetchMissingDialogTest : public ScreenPiecesTest {};

TEST_F(FetchMissingDialogTest, NothingMissingLeavesNothingToTick) {
    FetchMissingDialog dialog(FetchMissingCounts{}, true);
    EXPECT_EQ(dialog.windowTitle(), u"Fetch what is missing"_s);
    EXPECT_TRUE(hasLabel(&dialog,
                         u"Nothing is missing: every matched film has a description, every file has been read, and "
                         u"nothing is waiting to be matched."_s));
    // All three boxes stay visible with a zero, disabled and unticked; the key in each message
    // tells which one failed.
    for (const char* key : {"fetch-missing-descriptions", "fetch-missing-identify", "fetch-missing-fileData"}) {
        QCheckBox* item = box(&dialog, QString::fromLatin1(key));
        ASSERT_NE(item, nullptr) << key;
        EXPECT_TRUE(item->text().endsWith(u": 0"_s)) << item->text().toStdString();
        EXPECT_FALSE(item->isEnabled()) << key;
        EXPECT_FALSE(item->isChecked()) << key;
    }
    // Unlike the other three, the retry box is created only when there are earlier misses to
    // retry.
    EXPECT_EQ(box(&dialog, u"fetch-missing-retry"_s), nullptr);
    EXPECT_FALSE(go(&dialog)->isEnabled());
    EXPECT_NE(buttonNamed(&dialog, u"Close"_s), nullptr);
}

TEST_F(FetchMissingDialogTest, OnlyEarlierMissesOfferTheRetryAlone) {
    // Only the last count, the earlier misses, is set. Such misses do not count as missing, so the
    // text still says that nothing is.
    FetchMissingDialog dialog(countsOf(0, 0, 0, 0, 0, 3), true);
    EXPECT_TRUE(hasLabel(&dialog,
                         u"Nothing is missing: every matched film has a description, every file has been read, and "
                         u"nothing is waiting to be matched."_s));
    QCheckBox* retry = box(&dialog, u"fetch-missing-retry"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), u"Also look up the 3 that were looked up before and matched nothing"_s);
    EXPECT_TRUE(retry->isEnabled());
    // The retry starts unticked although it is available, so repeating failed look-ups is the
    // user's decision; until then there is nothing to go for.
    EXPECT_FALSE(retry->isChecked());
    EXPECT_FALSE(go(&dialog)->isEnabled());
    retry->setChecked(true);
    EXPECT_TRUE(go(&dialog)->isEnabled());
    // The last of the four flags is the retry; the other three stay false because their boxes are
    // disabled and unticked.
    EXPECT_EQ(dialog.choice(), (FetchMissingChoice{false, false, false, true}));
}

TEST_F(FetchMissingDialogTest, OfflineOnlyFileDetailsCanBeFetched) {
    FetchMissingDialog dialog(countsOf(1234, 12, 0, 0, 5, 2), false);
    QCheckBox* identify = box(&dialog, u"fetch-missing-identify"_s);
    // The 12 films stand alone here, as the shows and posters, which share this box, are 0.
    EXPECT_EQ(identify->text(), u"Films and shows to look up, and missing posters: 12 (needs online mode)"_s);
    EXPECT_FALSE(identify->isEnabled());
    EXPECT_FALSE(identify->isChecked());
    // The count is grouped by thousands, so 1234 reads "1,234".
    EXPECT_EQ(box(&dialog, u"fetch-missing-descriptions"_s)->text(),
              u"Film descriptions and running times: 1,234 (needs online mode)"_s);
    QCheckBox* files = box(&dialog, u"fetch-missing-fileData"_s);
    EXPECT_TRUE(files->isEnabled());
    EXPECT_TRUE(files->isChecked());
    // There are two earlier misses, but looking them up again needs online mode too.
    EXPECT_FALSE(box(&dialog, u"fetch-missing-retry"_s)->isEnabled());
    EXPECT_TRUE(go(&dialog)->isEnabled());
    // Unticking the one box that is available must disable the go button again: it follows the
    // ticks in both directions.
    files->setChecked(false);
    EXPECT_FALSE(go(&dialog)->isEnabled());
}

TEST_F(FetchMissingDialogTest, FileDetailsThisBuildCannotReadAreOfferedDisabled) {
    // The third argument says whether file details can be read; the other tests leave it out and
    // get the default. The 5 unread files are still counted in the label, but they leave nothing
    // to start.
    FetchMissingDialog dialog(countsOf(0, 0, 0, 0, 5, 0), true, false);
    QCheckBox* files = box(&dialog, u"fetch-missing-fileData"_s);
    EXPECT_EQ(files->text(), u"File details (codec, bitrate, tracks): 5"_s);
    EXPECT_FALSE(files->isEnabled());
    EXPECT_FALSE(files->isChecked());
    EXPECT_EQ(files->toolTip(), u"Not part of this build yet"_s);
    EXPECT_FALSE(go(&dialog)->isEnabled());
}

// Runs the button over the fixture's database with all three jobs replaced, so the counts come
// from real queries but no job is carried out.
class FetchMissingButtonTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        // Has to come first, because the button takes the fixture's database and settings.
        ScreenPiecesTest::SetUp();
        page = new QWidget;
        button = new FetchMissingButton({database(), *settings, recordingWork()}, page);
        show(page);
    }

    FetchMissingWork recordingWork() {
        FetchMissingWork work;
        // Reads identifyAnswer when it is called, not when the button is built, so a test can
        // still change the answer after SetUp. The argument says whether earlier misses are
        // included.
        work.identifyLibrary = [this](bool retry) {
            asked << (retry ? u"identify with retry"_s : u"identify"_s);
            return identifyAnswer;
        };
        work.descriptionBackfill = [this] {
            asked << u"descriptions"_s;
            return WorkStart::started;
        };
        work.fileDataReading = [this] {
            asked << u"file data"_s;
            return WorkStart::started;
        };
        return work;
    }

    void exec(const QByteArray& sql) {
        // A failed assertion leaves this helper only, and the test itself goes on.
        ASSERT_TRUE(database()->run([&](DbSession& session) { return session.execute(sql); }).has_value());
    }

    // Clicks the button and waits up to ten seconds for the dialog, which appears only after the
    // counting. Gives null when none came, so callers assert on the result before using it. The
    // spy is connected before the click so that the signal cannot be missed.
    FetchMissingDialog* press() {
        QSignalSpy shown(button, &FetchMissingButton::dialogShown);
        QTest::mouseClick(button, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000)) return nullptr;
        return shown[0][0].value<FetchMissingDialog*>();
    }

    QWidget* page = nullptr;
    FetchMissingButton* button = nullptr;
    QStringList asked;
    WorkStart identifyAnswer = WorkStart::started;
};

TEST_F(FetchMissingButtonTest, IsTheToolbarButtonWithItsTooltip) {
    EXPECT_EQ(button->objectName(), u"fetch-missing-button"_s);
    EXPECT_EQ(button->text(), u"Fetch missing"_s);
    EXPECT_EQ(button->toolTip(),
              u"See what the library still lacks (descriptions, matches, file details) and fetch it "
              u"now instead of waiting for the schedule."_s);
}

TEST_F(FetchMissingButtonTest, RetryingEarlierMissesStartsTheLookUpsAndSaysSo) {
    // Two films here and one show below make the 3 in the notice. The file details are marked as
    // checked, since otherwise their box would start ticked and "file data" would be asked for as
    // well.
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, title, file_data_checked_at) VALUES "
        "('/m/a.mkv', 'a.mkv', 'mkv', 'A', 1), ('/m/b.mkv', 'b.mkv', 'mkv', 'B', 1)");
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name, file_data_checked_at) VALUES "
        "('/tv/c.mkv', 'c.mkv', 'mkv', 'Show C', 1)");
    // A film's attempt is keyed by its file path, a show's by its name. With an attempt for all
    // three items, only the retry box has something to offer.
    exec(
        "INSERT INTO identify_attempts (kind, item_key, attempted_at) VALUES ('movie', '/m/a.mkv', 1), "
        "('movie', '/m/b.mkv', 1), ('show', 'Show C', 1)");
    FetchMissingDialog* dialog = press();
    ASSERT_NE(dialog, nullptr);
    // The button is blocked while its dialog is open and comes back after the work was started, as
    // the last check shows.
    EXPECT_FALSE(button->isEnabled());
    box(dialog, u"fetch-missing-retry"_s)->setChecked(true);
    QTest::mouseClick(go(dialog), Qt::LeftButton);

    NoticeBar* notice = waitForNotice(u"Started: looking up 3 films and shows"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Success);
    EXPECT_EQ(noticeText(notice), u"Progress is under Processing."_s);
    // Compares the whole list, so a second start or another job would fail here too.
    EXPECT_EQ(asked, QStringList{u"identify with retry"_s});
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(FetchMissingButtonTest, ARunningLookUpIsReportedAndNotStartedAgain) {
    // A cached series without a poster is enough to give the look-up box a count, so it starts
    // ticked and the test can go straight on.
    exec("INSERT INTO cached_series (tvdb_id, name) VALUES (5, 'No Poster')");
    // Takes effect although the button already exists, because the recording function reads this
    // member at each call.
    identifyAnswer = WorkStart::alreadyRunning;
    FetchMissingDialog* dialog = press();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(box(dialog, u"fetch-missing-identify"_s)->isChecked());
    QTest::mouseClick(go(dialog), Qt::LeftButton);
    NoticeBar* notice = waitForNotice(u"Matching is already running"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Info);
    EXPECT_EQ(noticeText(notice),
              u"Matching was already running, so it was not started again. Progress is under Processing."_s);
}

TEST_F(FetchMissingButtonTest, CloseStartsNothing) {
    // Leaves something to fetch, so that Close is tried while there is work it could have started.
    exec(
        "INSERT INTO library_episodes (file_path, file_name, extension, show_name) VALUES "
        "('/tv/c.mkv', 'c.mkv', 'mkv', 'Show C')");
    QSignalSpy finished(button, &FetchMissingButton::finished);
    FetchMissingDialog* dialog = press();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(buttonNamed(dialog, u"Close"_s), Qt::LeftButton);
    // The empty lists below mean something only once the whole press has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(FetchMissingButtonTest, APageClosedWhileCountingGetsNoDialog) {
    QSignalSpy shown(button, &FetchMissingButton::dialogShown);
    QSignalSpy finished(button, &FetchMissingButton::finished);
    button->fetchMissing();
    // Hidden before the event loop runs again, so the result of the counting arrives when the page
    // is no longer shown.
    page->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_TRUE(shown.isEmpty());
    // The button must become usable again even when a press ends without a dialog.
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(FetchMissingButtonTest, AFailedCountEndsThePressWithTheError) {
    // The counting reads this table, so removing it makes the query fail.
    exec("DROP TABLE identify_attempts");
    QSignalSpy shown(button, &FetchMissingButton::dialogShown);
    // Clicks directly, because press() would wait its full ten seconds for a dialog that never
    // comes.
    QTest::mouseClick(button, Qt::LeftButton);
    NoticeBar* notice = waitForNotice(u"Could not count what the library lacks"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->severity(), NoticeSeverity::Error);
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
}  // namespace vlx::test

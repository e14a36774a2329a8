// The review card over real files and a real encrypted database: what it
// shows, and the notices of Approve and Reject, their failures included.
#include "app/db/library_database.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/subtitles/ui/subtitle_review_card.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// One cue of 44 characters, used both as the sidecar's bytes and as the stored item's text, so the
// tests can tell an untouched file from a rewritten one.
const QByteArray kGeneratedText = "1\n00:00:01,000 --> 00:00:02,000\nHello there\n";

class SubtitleReviewCardTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        LibraryRoot root;
        // The library root is a sibling of the appdata folder, which keeps the database files
        // outside the scanned tree.
        root.path = dir.path() + u"/Films"_s;
        root.type = StoredRootKind::fromText(u"Movies"_s);
        ASSERT_TRUE(saveLibraryRoot(*database, root));
        video = test::writeFile(root.path, u"Film/Film.mkv"_s, "video");
        // Derived from the video's folder: Films/Film/Film.mkv gives Films/Film/Film.en.srt, the
        // same name the review item carries.
        sidecar = QFileInfo(video).path() + u"/Film.en.srt"_s;
        test::writeFile(QFileInfo(video).path(), u"Film.en.srt"_s, kGeneratedText);
        GeneratedReviewItem generated;
        generated.status = ReviewStatus::Pending;
        // The card words this value as "detected from the audio".
        generated.language = u"unknown"_s;
        generated.sidecarFileName = u"Film.en.srt"_s;
        generated.subtitleContent = QString::fromUtf8(kGeneratedText);
        generated.videoPath = video;
        generated.downloadedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
        auto id = database->run([&](DbSession& session) { return addGeneratedReviewItem(session, generated); });
        ASSERT_TRUE(id);
        // The item is read back so that the card starts from the stored row with its id. The
        // result has two layers: the outer one is empty when the database run fails, the inner one
        // when no row has that id.
        auto read = database->run([&](DbSession& session) { return subtitleReviewItemById(session, *id); });
        ASSERT_TRUE(read && *read);
        ReviewCardServices services;
        services.editor.runInBackground = threads.runner();
        services.editor.database = database;
        card = std::make_unique<SubtitleReviewCard>(**read, services);
        card->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    }
    // The order matters: the card goes first so nothing starts new work, then the threads that may
    // still use the database are closed, and the database last.
    void TearDown() override {
        card.reset();
        threads.close();
        (void)closeLibraryDatabase(database);
    }
    QPushButton* button(const QString& text) {
        for (QPushButton* candidate : card->findChildren<QPushButton*>()) {
            // Buttons double a literal "&" so it is not read as a shortcut mark.
            if (candidate->text().replace(u"&&"_s, u"&"_s) == text) return candidate;
        }
        // Records a failure without stopping the test, and names the text that was looked for.
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    // Opens "View & align" and gives the editor it shows.
    EditAlignDialog* openEditor() {
        button(u"View & align"_s)->click();
        EditAlignDialog* editor = nullptr;
        // The editor need not exist yet when click() returns, so it is polled for up to five
        // seconds. A timeout gives null, which is why callers assert on the result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (editor = card->findChild<EditAlignDialog*>()) != nullptr; }, 5000));
        return editor;
    }
    QStringList noticeTitles() {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(card.get())->bars()) titles << bar->title();
        return titles;
    }
    // Approve and Reject finish after the click has returned, so their outcome is awaited by its
    // exact title. False means that ten seconds passed without it.
    bool waitForNotice(const QString& title) {
        return QTest::qWaitFor([&] { return noticeTitles().contains(title); }, 10000);
    }

    // Members are destroyed in reverse order, so the folder outlives everything that keeps files
    // in it.
    QTemporaryDir dir;
    test::BackgroundThreads threads;
    std::shared_ptr<LibraryDatabase> database;
    QString video;
    QString sidecar;
    std::unique_ptr<SubtitleReviewCard> card;
};

TEST_F(SubtitleReviewCardTest, ShowsWhereTheSubtitleCameFrom) {
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(u"Film.mkv"_s));
    // Converted to local time as the card is expected to do, so the test holds in whatever time
    // zone it runs.
    const QString when = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    EXPECT_TRUE(texts.contains(u"Language: detected from the audio  |  Format: srt  |  Generated: "_s + when))
        << texts.join(u'\n').toStdString();
    // The preview is compared with the first 200 characters. The sample is shorter than that, so
    // here it is the whole text.
    EXPECT_TRUE(texts.contains(QString::fromUtf8(kGeneratedText).left(200))) << texts.join(u'\n').toStdString();
    EXPECT_EQ(button(u"View & align"_s)->text(), u"View && align"_s);  // shown with its "&"
    EXPECT_EQ(button(u"View & align"_s)->toolTip(), u"Open in the player to fix spelling + timing before approving"_s);
}

TEST_F(SubtitleReviewCardTest, ApproveTellsWhatItKept) {
    button(u"Approve"_s)->click();
    // Checked straight after the click with no event loop run in between, so the card has to
    // disable the button within the click itself.
    EXPECT_FALSE(button(u"Reject"_s)->isEnabled());  // one action at a time
    ASSERT_TRUE(waitForNotice(u"Subtitle kept: Film.en.srt"_s)) << noticeTitles().join(u", "_s).toStdString();
    EXPECT_TRUE(button(u"Reject"_s)->isEnabled());
    EXPECT_EQ(test::readFile(sidecar), kGeneratedText);
}

TEST_F(SubtitleReviewCardTest, RejectSendsTheFileToTheTrash) {
    button(u"Reject"_s)->click();
    ASSERT_TRUE(waitForNotice(u"Subtitle rejected"_s));
    // Shows only that the file has left its place beside the video; where it went is not looked
    // at.
    EXPECT_FALSE(QFileInfo::exists(sidecar));
}

TEST_F(SubtitleReviewCardTest, SavedEditsAreWhatTheCardAndTheNextEditorShowAndTheFileWaitsForApproval) {
    EditAlignDialog* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The field's name ends in the cue's index counted from 0, so this is the first and only cue.
    editor->findChild<QPlainTextEdit*>(u"cue-text-0"_s)->setPlainText(u"General Kenobi"_s);
    editor->findChild<QPushButton*>(u"editor-save-changes"_s)->click();
    // The editor writes the cues out anew, and its text ends without the newline that the
    // generated text has.
    const QString saved = u"1\n00:00:01,000 --> 00:00:02,000\nGeneral Kenobi"_s;
    // Saving completes later, so the card's own item is polled until it holds the edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->item().subtitleContent == saved; }, 10000));
    EXPECT_TRUE(noticeTitles().isEmpty()) << noticeTitles().join(u", "_s).toStdString();  // only approval tells
    QStringList texts;
    for (QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(saved)) << texts.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(sidecar), kGeneratedText);  // written beside the video only on approval
    // The old editor must be gone before the next one is opened, or openEditor() could find the
    // closing one and hand it back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->findChild<EditAlignDialog*>() == nullptr; }, 5000));

    // Saving the reopened editor unchanged keeps the edit rather than the text the card was made with.
    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QPlainTextEdit*>(u"cue-text-0"_s)->toPlainText(), u"General Kenobi"_s);
    editor->findChild<QPushButton*>(u"editor-save-changes"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->findChild<EditAlignDialog*>() == nullptr; }, 5000));
    // Read from the database, because the card's item alone would not show that the edit was
    // stored.
    auto stored = database->run([&](DbSession& session) { return subtitleReviewItemById(session, card->item().id); });
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->subtitleContent, saved);
}

TEST_F(SubtitleReviewCardTest, AFailedApprovalSaysWhatToDoNext) {
    // With its video gone the approval cannot succeed, which brings up the failure notice.
    ASSERT_TRUE(QFile::remove(video));
    button(u"Approve"_s)->click();
    ASSERT_TRUE(waitForNotice(u"Could not save the approved subtitle"_s));
    // A failed approval leaves the sidecar as it was.
    EXPECT_EQ(test::readFile(sidecar), kGeneratedText);
}

}  // namespace
}  // namespace vlx

#include "tests/yard_ui/yard_actions_fixture.h"

#include "app/db/db_session.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/yard/media_item_status.h"
#include "app/yard/ui/actions/yard_compare_dialogs.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class YardCompareActionsTest : public YardActionsTest {
protected:
    // The base set-up comes first because it builds the services and the window. The gate then
    // replaces the real PIN or password prompt with one that notes the text it was given and
    // returns `credentialAnswer`, read at call time, so a test can change it between cases.
    void SetUp() override {
        YardActionsTest::SetUp();
        CredentialGate gate;
        gate.authenticateDelete = [this](QWidget*, const QString& lead) {
            credentialLeads << lead;
            return credentialAnswer;
        };
        installCredentialGate(gate);
    }

    void TearDown() override {
        // The installed lambda holds `this`, so an empty gate takes its place before the fixture
        // is torn down.
        installCredentialGate({});
        YardActionsTest::TearDown();
    }

    // Two copies of one film in `folder`; the chooser of the first picks the second.
    void compareTheTwoCopies(const QString& folder) {
        // Both items share type and new name, but makeFile() writes the relative path as content,
        // so the two files differ in bytes.
        first = item(folder + u"/a.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
        second = item(folder + u"/b.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
        followTable();
        actions->showRelatedFiles(first);
        ASSERT_NE(waitFor<YardFileChooser>(u"yard-file-chooser"_s), nullptr);
        // The button's object name carries the item id, so the click hits the right copy even when
        // items of earlier cases are listed too.
        find<QPushButton>(u"compare-file-%1"_s.arg(second))->click();
    }

    // A "Conflict" item of in/a.mkv that wants the name Film.mkv.
    MediaItem conflictItem(const std::optional<QString>& errorLog) {
        // The saved item's id is what the tests pass to compareWithClash(). The save is checked
        // with EXPECT_TRUE because gtest's ASSERT macros need a function returning void.
        MediaItem made;
        made.originalPath = makeFile(u"in/a.mkv"_s);
        made.fileName = u"a.mkv"_s;
        made.extension = u".mkv"_s;
        made.status = YardStatus::Conflict;
        made.newName = u"Film.mkv"_s;
        made.errorLog = errorLog;
        EXPECT_TRUE(saveMediaItem(*database(), made));
        return made;
    }

    // Waits up to five seconds and gives null if no box appears. The wait also runs the event
    // loop, which the comparison's zero timer needs to deliver its answer.
    QMessageBox* deleteQuestion() { return waitFor<QMessageBox>(u"yard-delete-question"_s); }

    // The trashed copies of `name` under `folder` of the Yard's files.
    QStringList trashed(const QString& folder, const QString& name) const {
        QStringList found;
        // Without QDir::Hidden the walk would not enter the trash folder on Unix, where a leading
        // dot makes it hidden.
        QDirIterator walk(path(folder), {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            // The walk also meets the live file of that name, which must not count as trashed.
            if (path.contains(u"/.vlx-trash/"_s)) found << path;
        }
        return found;
    }

    // The ids from the latest compareTheTwoCopies(); a looping test overwrites them in each round.
    qint64 first = 0;
    qint64 second = 0;
    QStringList credentialLeads;
    DeleteAuthResult credentialAnswer = DeleteAuthResult::allowed;
};

TEST_F(YardCompareActionsTest, DeletingOneOfTwoComparedItemsTakesOnlyThatFileAndItem) {
    struct Case {
        CompareDeleteChoice choice;
        bool trashOn;
        const char* question;
        const char* notice;
        const char* folder;
    };
    // Each case works in its own folder, "on" or "off", because the kept file and row of the first
    // case are still there during the second.
    for (const Case& test :
         {Case{CompareDeleteChoice::deleteB, true, "Move file to the trash?", "Moved b.mkv to the trash", "on"},
          Case{CompareDeleteChoice::deleteA, false, "Delete file permanently?", "Deleted a.mkv", "off"}}) {
        SCOPED_TRACE(test.notice);
        const QString folder = QString::fromUtf8(test.folder);
        ASSERT_TRUE(setTrashEnabled(*settings, test.trashOn));
        compareAnswer = test.choice;
        compared.clear();
        compareTheTwoCopies(folder);

        // Nothing waits between the click and this check, so the comparison has to open within the
        // click itself.
        ASSERT_EQ(compared.size(), 1u);
        EXPECT_EQ(compared[0].pathA, path(folder + u"/a.mkv"_s));
        EXPECT_EQ(compared[0].pathB, path(folder + u"/b.mkv"_s));
        EXPECT_TRUE(compared[0].itemA && compared[0].itemB && compared[0].offerDelete);
        QMessageBox* question = deleteQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), QString::fromUtf8(test.question));
        const bool deleteA = test.choice == CompareDeleteChoice::deleteA;
        const QString gone = deleteA ? u"a.mkv"_s : u"b.mkv"_s;
        const QString kept = deleteA ? u"b.mkv"_s : u"a.mkv"_s;
        EXPECT_TRUE(question->text().startsWith(u'"' + gone + u'"')) << question->text().toStdString();
        EXPECT_TRUE(question->text().endsWith(u"It is taken off this list."_s));
        find<QPushButton>(u"yard-delete-confirm"_s)->click();

        ASSERT_TRUE(waitForNotice(QString::fromUtf8(test.notice)));
        // The leads pile up over the loop, two by the second case, hence last().
        EXPECT_EQ(credentialLeads.last(), u"Enter your PIN or password to delete %1."_s.arg(gone));
        EXPECT_FALSE(QFileInfo::exists(path(folder + u'/' + gone)));
        EXPECT_EQ(trashed(folder, gone).size(), test.trashOn ? 1 : 0);
        // The content is the file's own relative path, such as "on/a.mkv", so this also shows that
        // the kept file was not swapped or overwritten.
        EXPECT_EQ(contentOf(folder + u'/' + kept), (folder + u'/' + kept).toUtf8());
        EXPECT_FALSE(row(deleteA ? first : second).has_value());
        EXPECT_TRUE(row(deleteA ? second : first).has_value());
        // A move to the trash has its "trash" entry; a delete for good its own.
        const auto deletes = database()->run([&](DbSession& session) {
            return session.queryValue(
                "SELECT COUNT(*) FROM track_record_entries WHERE change_type = 'delete' AND "
                "source = 'Switching Yard' AND source_path = ? AND target_path = ? AND new_file_name = ?",
                {toSqlValue(path(folder + u'/' + gone)), toSqlValue(path(folder + u'/' + gone)), toSqlValue(gone)});
        });
        // The outer value says whether the database run succeeded and the inner one whether the
        // query gave a value; both must hold before the count is read.
        ASSERT_TRUE(deletes && *deletes);
        EXPECT_EQ(std::get<qint64>(**deletes), test.trashOn ? 0 : 1);
    }
}

TEST_F(YardCompareActionsTest, NoFileGoesWhenTheQuestionOrTheLockSaysNo) {
    struct Case {
        const char* name;
        bool answerQuestion;
        DeleteAuthResult credential;
        const char* notice;
    };
    // A null notice marks a case that ends silently, where the test waits for the box to go
    // instead.
    for (const Case& test : {Case{"question cancelled", false, DeleteAuthResult::allowed, nullptr},
                             Case{"lock cancelled", true, DeleteAuthResult::cancelled, nullptr},
                             Case{"wrong PIN", true, DeleteAuthResult::wrongCredential, "Nothing was deleted"}}) {
        SCOPED_TRACE(test.name);
        const QString folder = QString::fromUtf8(test.name).replace(u' ', u'-');
        compareAnswer = CompareDeleteChoice::deleteB;
        credentialAnswer = test.credential;
        // Cleared so that the count below covers this case alone.
        credentialLeads.clear();
        compareTheTwoCopies(folder);
        ASSERT_NE(deleteQuestion(), nullptr);
        find<QPushButton>(test.answerQuestion ? u"yard-delete-confirm"_s : u"yard-delete-cancel"_s)->click();
        if (test.notice) {
            ASSERT_TRUE(waitForNotice(QString::fromUtf8(test.notice)));
        } else {
            // With no notice to wait for, the closed box is the sign that the flow has ended. It
            // also keeps the next case from finding this one's box.
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QMessageBox*>() == nullptr; }, 5000));
        }
        // The credential is asked for after the question is confirmed, so cancelling the question
        // leaves the count at 0.
        EXPECT_EQ(credentialLeads.size(), test.answerQuestion ? 1 : 0);
        EXPECT_TRUE(QFileInfo::exists(path(folder + u"/b.mkv"_s)));
        EXPECT_TRUE(row(second).has_value());
        EXPECT_TRUE(trashed(folder, u"b.mkv"_s).isEmpty());
    }
}

// The second item is of type TV while the first is a Movie, so it does not count as another file
// to choose.
TEST_F(YardCompareActionsTest, AnItemAloneOfItsTypeHasNothingToCompareWith) {
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    item(u"in/show.s01e01.mkv"_s, u"Ready"_s, u"Show.mkv"_s, u"TV"_s);
    followTable();

    actions->showRelatedFiles(film);
    ASSERT_TRUE(waitForNotice(u"No other files"_s));
    // Checked after the notice, since a missing chooser proves nothing while the action may still
    // be running.
    EXPECT_EQ(window->findChild<YardFileChooser*>(), nullptr);
}

TEST_F(YardCompareActionsTest, TheChooserListsTheOtherFilesAndSaysWhenTheSearchFindsNone) {
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    const qint64 twin = item(u"in/film-copy.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    const qint64 other = item(u"in/other.mkv"_s, u"Ready"_s, u"Other.mkv"_s);
    // The same stored hash for different bytes (a sampled hash can do that):
    // the twin is related but not called an exact match.
    for (const qint64 id : {film, twin}) {
        std::optional<MediaItem> stored = row(id);
        ASSERT_TRUE(stored);
        stored->fileHash = u"0f3a"_s;
        ASSERT_TRUE(saveMediaItem(*database(), *stored));
    }
    // The state holds what was last read from the table, so the hashes saved above reach the
    // chooser through this call.
    followTable();

    actions->showRelatedFiles(film);
    ASSERT_NE(waitFor<YardFileChooser>(u"yard-file-chooser"_s), nullptr);
    EXPECT_EQ(find<QPushButton>(u"compare-file-%1"_s.arg(twin))->text(), u"film-copy.mkv\nDifferent content"_s);
    QStringList headings;
    for (QLabel* label : window->findChildren<QLabel*>(u"compare-heading"_s)) headings << label->text();
    EXPECT_EQ(headings, (QStringList{u"Related files"_s, u"Other files"_s}));
    EXPECT_NE(window->findChild<QPushButton*>(u"compare-file-%1"_s.arg(twin)), nullptr);
    EXPECT_NE(window->findChild<QPushButton*>(u"compare-file-%1"_s.arg(other)), nullptr);

    // The message quotes the search as it is applied: "  NoSuch " loses its outer spaces and
    // capitals and becomes "nosuch".
    find<QLineEdit>(u"compare-search"_s)->setText(u"  NoSuch "_s);
    EXPECT_EQ(find<QLabel>(u"compare-none"_s)->text(), u"No files match \"nosuch\"."_s);
}

TEST_F(YardCompareActionsTest, ACollisionInsideTheBatchHasNoFileToCompareWith) {
    // The stored explanation marks a clash with another item of the batch, and no in/Film.mkv is
    // made on disk.
    const MediaItem lost = conflictItem(QString::fromLatin1(kBatchClashExplanation));
    followTable();

    actions->compareWithClash(lost.id);
    ASSERT_TRUE(waitForNotice(u"No file to compare with"_s));
    EXPECT_TRUE(compared.empty());
}

TEST_F(YardCompareActionsTest, AClashIsComparedWithTheFileOnDiskWithoutAnOfferToDeleteIt) {
    const MediaItem clash = conflictItem(std::nullopt);
    // The wanted name is taken in the item's own folder, so this file beside in/a.mkv is the one
    // it clashes with.
    const QString existing = makeFile(u"in/Film.mkv"_s);
    followTable();

    actions->compareWithClash(clash.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !compared.empty(); }, 5000));
    EXPECT_EQ(compared[0].pathA, clash.originalPath);
    EXPECT_EQ(compared[0].pathB, existing);
    EXPECT_TRUE(compared[0].itemA);
    // The file on disk has no Yard item behind it, so side B comes without one and no delete is
    // offered.
    EXPECT_FALSE(compared[0].itemB || compared[0].offerDelete);
}

}  // namespace
}  // namespace vlx::test

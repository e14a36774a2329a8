// Removing or deleting films and episodes from a library view, offscreen over
// real files, the real trash and a real encrypted library: the question's
// delete button sends the file to the trash and the trash brings file and row
// back; the PIN or password answer gates every change; a file on a drive that
// is not connected keeps its row; a series with a file left keeps its page.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/trash/library_delete/library_entry_deletes.h"
#include "app/trash/trash_listing.h"
#include "app/trash/trash_restore.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/qt_printing.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Runs a LibraryEntryRemover against one root, with its question dialog on screen and the deletion
// done by deleteLibraryEntryFiles. SetUp gives the remover three hooks, for the trash period, the
// PIN check and the deletion, plus a runner that puts work on entries of workers. A test stores
// rows with film() or episode(), lets answer() press one button and wait for the flow to end, then
// compares notices, rows and files. The dialog's texts are replaced at each answer(), while
// prompts and removedCounts grow over the whole test.
class LibraryDeleteFlowTest : public CleanupUiTest {
protected:
    void SetUp() override {
        CleanupUiTest::SetUp();
        root = addRoot(u"Library"_s);
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        // Dereferences exclusions, so that has to be made first.
        removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        auto made = std::make_shared<LibraryFileDeletes>();
        // No value means the trash is off, which is not the same as a period of zero days. The
        // settings are read at each call, so a test can switch the trash off after SetUp.
        made->trashDays = [this]() -> std::optional<int> {
            return isTrashEnabled(*settings) ? std::optional<int>(trashRetentionDays(*settings)) : std::nullopt;
        };
        // pinAnswer is read when the check is made, so a test can change it between two questions:
        // true accepts, false refuses, no value means the prompt was cancelled.
        made->authorize = [this](QWidget*, const QString& prompt) {
            prompts << prompt;
            return pinAnswer;
        };
        made->deleteFiles = [this](const std::vector<LibraryItemChoice>& entries, const QString& title,
                                   const QString& label, std::stop_token stop) {
            const LibraryDeleteServices services{*database(), *settings, audit.get(), {}};
            return deleteLibraryEntryFiles(services, center, entries, title, label, stop);
        };
        page = new QWidget;
        show(page);
        remover = new LibraryEntryRemover(
            page, removal,
            [this](std::function<void(std::stop_token)> work) {
                // The token the worker is called with is passed on, so a stop request reaches the
                // work itself.
                workers.emplace_back([work = std::move(work)](std::stop_token stop) { work(stop); });
            },
            made);
    }

    // With `onDisk` false neither the file nor its folder is made, so a path in a folder of its
    // own looks like one on an unplugged drive. The tests use the id of the returned row, which
    // the save has to fill in.
    LibraryMovie film(const QString& relative, bool onDisk = true) {
        LibraryMovie row;
        row.filePath = root + u'/' + relative;
        row.fileName = QFileInfo(row.filePath).fileName();
        row.extension = u".mkv"_s;
        if (onDisk) writeFile(root, relative, "film");
        EXPECT_TRUE(saveLibraryMovie(*database(), row).has_value());
        return row;
    }
    // Every episode gets the same show name, so files in different folders still count as one
    // series.
    LibraryEpisode episode(const QString& relative, bool onDisk = true) {
        LibraryEpisode row;
        row.filePath = root + u'/' + relative;
        row.fileName = QFileInfo(row.filePath).fileName();
        row.extension = u".mkv"_s;
        row.showName = u"Lost"_s;
        if (onDisk) writeFile(root, relative, "episode");
        EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
        return row;
    }
    template <class Table>
    std::vector<typename Table::Row> rows() {
        // Ordered by id, so front() is the row with the lowest id. A failed read fails the test
        // and gives an empty list.
        auto found = database()->run([](DbSession& session) { return selectWhere<Table>(session, "ORDER BY id"); });
        EXPECT_TRUE(found.has_value());
        return found.value_or(std::vector<typename Table::Row>{});
    }
    // Asks, then presses the button `press` picks; waits for the flow to end.
    bool answer(LibraryEntryKind kind, std::vector<qint64> ids,
                const std::function<QPushButton*(RemoveOrDeleteDialog&)>& press,
                const std::optional<QString>& show = std::nullopt, const QString& name = {}) {
        // Both spies are attached before the request, so a signal sent while removeEntries() is
        // still running is not missed.
        QSignalSpy questions(remover, &LibraryEntryRemover::questionShown);
        QSignalSpy finished(remover, &LibraryEntryRemover::finished);
        remover->removeEntries(
            kind, std::move(ids), [this](int count) { removedCounts.push_back(count); }, show, name);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 5000));
        EXPECT_EQ(questions.size(), 1);
        if (questions.isEmpty()) return false;
        // The texts are copied before the press, so later checks do not depend on the dialog still
        // existing.
        lastQuestion = questions[0][0].value<RemoveOrDeleteDialog*>();
        texts = lastQuestion->texts();
        QTest::mouseClick(press(*lastQuestion), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
        // False covers a flow that reported no success as well as one that never ended; the second
        // has already failed the wait above.
        return !finished.isEmpty() && finished[0][0].toBool();
    }
    // The texts of the notice with this title, or nothing.
    std::optional<QString> noticeWords(const QString& title) {
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            if (bar->title() != title) continue;
            // One label per line, so a caller can look for a single sentence with contains()
            // wherever it stands in the notice.
            QStringList words;
            for (QLabel* label : bar->findChildren<QLabel*>()) words << label->text();
            return words.join(u'\n');
        }
        return std::nullopt;
    }

    static QPushButton* deleteButton(RemoveOrDeleteDialog& question) { return question.deleteButton(); }
    static QPushButton* removeButton(RemoveOrDeleteDialog& question) { return question.removeButton(); }

    QString root;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    QWidget* page = nullptr;
    LibraryEntryRemover* remover = nullptr;
    RemoveOrDeleteDialog* lastQuestion = nullptr;
    RemoveOrDeleteTexts texts;
    std::optional<bool> pinAnswer = true;
    QStringList prompts;
    // One number for each call of the removal callback. An empty list shows that the callback
    // never ran, which is how the tests tell that a page was left open.
    std::vector<int> removedCounts;
};

TEST_F(LibraryDeleteFlowTest, DeletingAFilmMovesItToTheTrashAndTheTrashBringsFileAndRowBack) {
    const LibraryMovie heat = film(u"Films/Heat.mkv"_s);
    ASSERT_TRUE(answer(LibraryEntryKind::movie, {heat.id}, &deleteButton, std::nullopt, heat.fileName));

    EXPECT_EQ(texts.title, u"Remove or delete this film?"_s);
    EXPECT_EQ(texts.quotedName, u"\"Heat.mkv\""_s);
    EXPECT_EQ(prompts, QStringList{u"Enter your PIN or password to delete this file."_s});
    ASSERT_TRUE(waitForNotice(u"Moved to the trash"_s));
    EXPECT_TRUE(noticeWords(u"Moved to the trash"_s)->contains(u"Undo in Track Record puts it back."_s));
    EXPECT_EQ(removedCounts, std::vector<int>{1});
    EXPECT_FALSE(QFile::exists(heat.filePath));
    EXPECT_TRUE(rows<LibraryMovies>().empty());

    const std::vector<TrashEntry> trashed = listTrash({root});
    ASSERT_EQ(trashed.size(), 1u);
    // The database is passed along with the roots, because this restore has to bring back the
    // library row as well as the file.
    const TrashRestoreResult restored = restoreFromTrash(trashed.front(), database().get(), {root});
    EXPECT_TRUE(restored.libraryRowRestored);
    EXPECT_TRUE(QFile::exists(heat.filePath));
    ASSERT_EQ(rows<LibraryMovies>().size(), 1u);
    // The row returns under its old id, not as a new film.
    EXPECT_EQ(rows<LibraryMovies>().front().id, heat.id);
}

TEST_F(LibraryDeleteFlowTest, NothingChangesUnlessThePinOrPasswordIsAccepted) {
    const LibraryMovie heat = film(u"Films/Heat.mkv"_s);
    struct Case {
        const char* name;
        std::optional<bool> pin;
        bool deleting;
        QString notice;  // empty: none
    };
    // All four cases use the same film, so each one must leave file and row untouched for the
    // next. A refusal is explained in a notice; a cancelled prompt stays silent.
    const Case cases[] = {
        {"delete, refused", false, true, u"Nothing was deleted"_s},
        {"delete, cancelled", std::nullopt, true, {}},
        {"removal, refused", false, false, u"Nothing was removed"_s},
        {"removal, cancelled", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        // Notices of earlier cases may still be showing, so only the titles added after this point
        // are compared. With one old notice, mid(1) leaves just the new ones.
        const qsizetype before = noticeTitles().size();
        pinAnswer = c.pin;
        EXPECT_FALSE(answer(LibraryEntryKind::movie, {heat.id}, c.deleting ? &deleteButton : &removeButton)) << c.name;
        const QStringList shown = noticeTitles().mid(before);
        EXPECT_EQ(shown, c.notice.isEmpty() ? QStringList{} : QStringList{c.notice}) << c.name;
        if (!c.notice.isEmpty()) {
            EXPECT_TRUE(noticeWords(c.notice)->contains(u"That PIN or password is not right."_s)) << c.name;
        }
        EXPECT_TRUE(QFile::exists(heat.filePath)) << c.name;
        EXPECT_EQ(rows<LibraryMovies>().size(), 1u) << c.name;
    }
    EXPECT_TRUE(rows<TrackRecordEntries>().empty());
    EXPECT_TRUE(removedCounts.empty());
}

TEST_F(LibraryDeleteFlowTest, AFilmWhoseFolderIsGoneKeepsItsRowAndSaysWhy) {
    // Nothing creates the folder Unplugged, so the missing file is taken as out of reach and not
    // as already deleted.
    const LibraryMovie away = film(u"Unplugged/Away.mkv"_s, false);
    EXPECT_FALSE(answer(LibraryEntryKind::movie, {away.id}, &deleteButton, std::nullopt, away.fileName));
    ASSERT_TRUE(waitForNotice(u"Could not delete the file"_s));
    EXPECT_TRUE(noticeWords(u"Could not delete the file"_s)
                    ->contains(u"Away.mkv: the drive is not connected, so it was left in the library"_s));
    ASSERT_EQ(rows<LibraryMovies>().size(), 1u);
    EXPECT_TRUE(removedCounts.empty());
}

TEST_F(LibraryDeleteFlowTest, ASeriesWithAFileLeftKeepsItsPageAndOneFullyDeletedLeavesIt) {
    const LibraryEpisode first = episode(u"TV/Lost/Lost.S01E01.mkv"_s);
    const LibraryEpisode away = episode(u"Other/Lost/Lost.S01E02.mkv"_s, false);
    // One of the two files can be deleted and the other has no folder. The flow still reports
    // true, since something was deleted, but the removal callback stays unused.
    EXPECT_TRUE(answer(LibraryEntryKind::episode, {first.id, away.id}, &deleteButton, u"Lost"_s));
    EXPECT_EQ(texts.title, u"Remove or delete this series?"_s);
    // The button counts the files asked about, including the one that later turns out to be out of
    // reach.
    EXPECT_EQ(texts.deleteButton, u"Move 2 files to trash"_s);
    ASSERT_TRUE(waitForNotice(u"1 of 2 files could not be deleted"_s));
    EXPECT_TRUE(
        noticeWords(u"1 of 2 files could not be deleted"_s)->contains(u"1 were. The rest stay in the library."_s));
    EXPECT_TRUE(removedCounts.empty()) << "the show page stays while files are left";
    ASSERT_EQ(rows<LibraryEpisodes>().size(), 1u);
    EXPECT_EQ(rows<LibraryEpisodes>().front().id, away.id);
    ASSERT_EQ(center.jobs().size(), 1u);
    EXPECT_EQ(center.jobs().front().title, u"Deleting the files of Lost"_s);

    // Only this episode is asked about now. The row of `away` is still in the library, yet the
    // callback runs with 1, because nothing of this request is left over.
    const LibraryEpisode second = episode(u"TV/Lost/Lost.S01E03.mkv"_s);
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    EXPECT_TRUE(answer(LibraryEntryKind::episode, {second.id}, &deleteButton, u"Lost"_s));
    EXPECT_EQ(texts.deleteHeading, u"Delete the file for good"_s);
    ASSERT_TRUE(waitForNotice(u"1 file deleted for good"_s));
    EXPECT_EQ(removedCounts, std::vector<int>{1});
    EXPECT_FALSE(QFile::exists(second.filePath));
    EXPECT_EQ(listTrash({root}).size(), 1u) << "only the episode deleted with the trash on is in it";
}

}  // namespace
}  // namespace vlx::test

// Removing episodes and films from the library, offscreen over a real
// library: the remove-or-delete question words itself by the count and the
// trash, a cancel removes nothing, and a removal takes the rows away with an
// undo record, keeps the files (out of later scans when ticked) and reports it.
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/catalog/ui/remove_or_delete_dialog.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog_ui/app_lock_answer.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Joins the text of every label in the notice, so a test can look for a sentence without knowing
// which label holds it.
QString noticeBody(NoticeBar* bar) {
    QStringList texts;
    for (const QLabel* label : bar->findChildren<QLabel*>()) texts << label->text();
    return texts.join(u'|');
}

// Gives each test a library of two episodes and three films, and a remover with a page as its
// parent. The tests start a removal through ask(), click a button in the dialog it returns, then
// read the tables, the Track Record and the notices to see what happened.
class LibraryEntryRemovalTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        // The removal service is built on the exclusions, since a removal can also put files on
        // that list, and the remover is built on the removal service.
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        page = new QWidget;
        show(page);
        // The shared answer is copied so that the undo can be added to this copy. Removers that
        // get a plain appLockAnswering() have no undo to offer, which one of the tests relies on.
        auto deletes = std::make_shared<LibraryFileDeletes>(*appLockAnswering());
        deletes->undoRemoval = libraryRemovalUndo(database(), removal);
        remover = new LibraryEntryRemover(page, removal, background.runner(), deletes);
        // The episodes exist as rows only, with no files behind them. Their season folder lies
        // inside /tv/Lost, which is the show folder that the series test expects to see excluded.
        for (const QString& name : {u"Lost.S01E01.mkv"_s, u"Lost.S01E02.mkv"_s}) {
            LibraryEpisode row;
            row.filePath = u"/tv/Lost/Season 1/"_s + name;
            row.fileName = name;
            row.extension = u".mkv"_s;
            row.showName = u"Lost"_s;
            // The row is kept after it was saved, because the tests ask for removals by the id it
            // has then.
            EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
            stored.push_back(row);
        }
        // The films get real files in the temporary folder, so a test can prove that a removal
        // leaves the files alone.
        for (const QString& name : {u"Heat.mkv"_s, u"Alien.mkv"_s, u"Ran.mkv"_s}) {
            LibraryMovie row;
            row.filePath = dir.filePath(name);
            row.fileName = name;
            row.extension = u".mkv"_s;
            QFile file(row.filePath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("film");
            file.close();
            EXPECT_TRUE(saveLibraryMovie(*database(), row).has_value());
            films.push_back(row);
        }
    }

    // A failed read is reported as a test failure and gives an empty list, so the caller can go on
    // without a check of its own.
    std::vector<LibraryEpisode> episodes() {
        auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<LibraryEpisode>{};
    }
    std::vector<LibraryMovie> movies() {
        auto rows = database()->run([](DbSession& session) { return allLibraryMovies(session); });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<LibraryMovie>{};
    }
    // The batch each "delete" audit entry names, oldest first.
    QStringList auditedBatches() {
        auto rows = database()->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries WHERE operation = 'delete' "
                                                   "ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        QStringList batches;
        for (const AuditLogEntry& entry : rows.value_or(std::vector<AuditLogEntry>{})) {
            // An entry whose details have no batch shows up as an empty string and is not skipped,
            // so the list keeps one item per audit entry. The details themselves must be present
            // and be valid JSON.
            batches << QString::fromStdString(nlohmann::json::parse(entry.details->toStdString()).value("batch", ""));
        }
        return batches;
    }
    std::vector<TrackRecordEntry> trackRecord() {
        auto entries = database()->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        EXPECT_TRUE(entries.has_value());
        return entries ? *entries : std::vector<TrackRecordEntry>{};
    }

    // Starts a removal and returns the dialog that asks about it, or null when none appeared
    // within 5 seconds, so callers check it before clicking. A show name makes it a question about
    // a series. The removal itself goes on only once the test clicks a button in the dialog.
    RemoveOrDeleteDialog* ask(LibraryEntryKind kind, std::vector<qint64> ids, const std::optional<QString>& show = {}) {
        // The spy is set up before the call, so a question shown at once is caught as well.
        QSignalSpy questions(remover, &LibraryEntryRemover::questionShown);
        remover->removeEntries(
            kind, std::move(ids), [this](int count) { removedCounts.push_back(count); }, show);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, 5000));
        EXPECT_EQ(questions.size(), 1);
        return questions.isEmpty() ? nullptr : questions[0][0].value<RemoveOrDeleteDialog*>();
    }

    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    QWidget* page = nullptr;
    LibraryEntryRemover* remover = nullptr;
    std::vector<LibraryEpisode> stored;
    std::vector<LibraryMovie> films;
    // Gets one count per removal that succeeded. It stays empty after a cancel or a failure, which
    // the tests use as proof that the page was not told of a change.
    std::vector<int> removedCounts;
};

TEST_F(LibraryEntryRemovalTest, TheQuestionWordsItselfByTheCountAndTheTrash) {
    // The two endings differ in "it" and "them" only, and are shared by the cases with one file
    // and with several.
    const QString untilSingular =
        u" until you take it off Scan exclusions in Corvanta settings (the Library roots button at the top of "
        u"Corvanta), or Undo in Track Record."_s;
    const QString untilPlural =
        u" until you take them off Scan exclusions in Corvanta settings (the Library roots button at the top of "
        u"Corvanta), or Undo in Track Record."_s;
    struct Case {
        RemoveOrDeleteSubject subject;
        // The number of days the trash keeps a file, or nothing when the trash is turned off.
        std::optional<int> trashDays;
        QString title, name, removeText, scansSkip, deleteHeading, deleteText, deleteButton;
    };
    // The cases cross one and several items with the trash on and off. A name is shown for a
    // single file or a series: "Heat.mkv" is given for the 3 films too, yet the expected name is
    // empty. The 12 episodes carry a show name, so the title speaks of "this series" while the
    // other texts still count 12 files.
    const Case cases[] = {
        {libraryEntrySubject(LibraryEntryKind::movie, 1, u"Heat.mkv"_s), 30, u"Remove or delete this film?"_s,
         u"\"Heat.mkv\""_s,
         u"The file stays where it is. The next scan adds it to the library again as a new item to identify; Undo "
         u"on the message that follows, or in Track Record, puts it back sooner, as it was, with its match."_s,
         u"Scans skip this file"_s + untilSingular, u"Delete the file"_s,
         u"It moves to the VLX trash in its library folder for 30 days, and Undo in Track Record puts it back "
         u"before then. Its library entry is removed."_s,
         u"Move file to trash"_s},
        {libraryEntrySubject(LibraryEntryKind::movie, 3, u"Heat.mkv"_s),
         30,
         u"Remove or delete 3 films?"_s,
         {},
         u"The 3 files stay where they are. The next scan adds them to the library again as new items to identify; "
         u"Undo on the message that follows, or in Track Record, puts them back sooner, as they were, with their "
         u"matches."_s,
         u"Scans skip these 3 files"_s + untilPlural,
         u"Delete all 3 files"_s,
         u"They move to the VLX trash in their library folders for 30 days, and Undo in Track Record puts each one "
         u"back before then. Their library entries are removed."_s,
         u"Move 3 files to trash"_s},
        {libraryEntrySubject(LibraryEntryKind::episode, 1, u"Lost.S01E01.mkv"_s), std::nullopt,
         u"Remove or delete this episode?"_s, u"\"Lost.S01E01.mkv\""_s,
         u"The file stays where it is. The next scan adds it to the library again as a new item to identify; Undo "
         u"on the message that follows, or in Track Record, puts it back sooner, as it was, with its match."_s,
         u"Scans skip this file"_s + untilSingular, u"Delete the file for good"_s,
         u"It is deleted permanently, because the trash is turned off in Settings → Storage & Backups. Its library "
         u"entry is removed."_s,
         u"Delete file"_s},
        {libraryEntrySubject(LibraryEntryKind::episode, 12, {}, u"Lost"_s), std::nullopt,
         u"Remove or delete this series?"_s, u"\"Lost\""_s,
         u"The 12 files stay where they are. The next scan adds them to the library again as new items to "
         u"identify; Undo on the message that follows, or in Track Record, puts them back sooner, as they were, "
         u"with their matches."_s,
         u"Scans skip these files"_s + untilPlural, u"Delete all 12 files for good"_s,
         u"They are deleted permanently, because the trash is turned off in Settings → Storage & Backups. The "
         u"series leaves the library."_s,
         u"Delete 12 files"_s},
    };
    // A label that is not there reads as empty text, so a dialog may either leave out the name
    // label or leave it blank for several films.
    const auto shown = [](RemoveOrDeleteDialog& dialog, const char* key) {
        auto* label = dialog.findChild<QLabel*>(QLatin1String(key));
        return label != nullptr ? label->text() : QString();
    };
    for (const Case& c : cases) {
        RemoveOrDeleteDialog dialog(c.subject, c.trashDays, page);
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(shown(dialog, "remove-or-delete-title"), c.title);
        EXPECT_EQ(shown(dialog, "remove-or-delete-name"), c.name);
        EXPECT_EQ(shown(dialog, "remove-or-delete-remove-text"), c.removeText);
        EXPECT_EQ(shown(dialog, "remove-or-delete-scans-skip"), c.scansSkip);
        EXPECT_EQ(shown(dialog, "remove-or-delete-delete-heading"), c.deleteHeading);
        EXPECT_EQ(shown(dialog, "remove-or-delete-delete-text"), c.deleteText);
        EXPECT_EQ(dialog.deleteButton()->text(), c.deleteButton);
        EXPECT_EQ(dialog.removeButton()->text(), u"Remove from library"_s);
        // The box goes by the number of files, so a series of 12 gets "them" although its title is
        // singular.
        EXPECT_EQ(dialog.keepOutBox()->text(),
                  c.subject.count == 1 ? u"Keep it out of future scans"_s : u"Keep them out of future scans"_s);
        EXPECT_LE(dialog.maximumWidth(), 520);
    }
}

TEST_F(LibraryEntryRemovalTest, TheDeleteButtonAnswersByTheTrashAndIsOffWithoutFileDeletes) {
    // With days to keep files the button must answer with the trash, and without them with
    // permanent deletion.
    const std::pair<std::optional<int>, LibraryDeleteMode> trash[] = {{30, LibraryDeleteMode::trash},
                                                                      {std::nullopt, LibraryDeleteMode::permanent}};
    for (const auto& [days, mode] : trash) {
        RemoveOrDeleteDialog dialog(libraryEntrySubject(LibraryEntryKind::movie, 1, u"Heat.mkv"_s), days, page);
        // Ticked on purpose: the tick belongs to removing from the library, so an answer of
        // deleteFile must come back with keepOutOfScans false.
        dialog.keepOutBox()->setChecked(true);
        QTest::mouseClick(dialog.deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(dialog.answer().has_value());
        EXPECT_EQ(dialog.answer()->choice, RemoveOrDeleteChoice::deleteFile);
        EXPECT_EQ(dialog.answer()->mode, mode);
        EXPECT_FALSE(dialog.answer()->keepOutOfScans);
    }
    // This remover has no way to delete files: only the removal is offered.
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::movie, {films[0].id});
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->deleteButton()->isEnabled());
    // Cancelled so that the question does not stay open when the test ends.
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
}

// The app lock lives above the library: a remover that was handed no way to
// ask it lets nothing through, and says why.
TEST_F(LibraryEntryRemovalTest, NothingLeavesUnlessTheAppLockSaysYes) {
    struct Case {
        const char* name;
        std::shared_ptr<const LibraryFileDeletes> appLock;
        std::optional<QString> refusal;  // the notice's text; nothing when the film leaves
    };
    // A missing object and an object without a question in it must be refused with the same text.
    // The allowed case has to stay last: it removes the film that every case asks for, and the
    // refused ones check that the Track Record is still empty.
    const Case cases[] = {
        {"no question handed in", nullptr,
         u"The PIN or password check is not available, so nothing could be confirmed. Restart VLX and try again."_s},
        {"a question without an answer", std::make_shared<LibraryFileDeletes>(),
         u"The PIN or password check is not available, so nothing could be confirmed. Restart VLX and try again."_s},
        {"refused", appLockAnswering(false), u"That PIN or password is not right."_s},
        {"allowed", appLockAnswering(true), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* asking = new LibraryEntryRemover(page, removal, background.runner(), c.appLock);
        QSignalSpy questions(asking, &LibraryEntryRemover::questionShown);
        QSignalSpy finished(asking, &LibraryEntryRemover::finished);
        // The refused cases all use the title "Nothing was removed", and earlier notices may still
        // be up. Remembering them here lets the search below accept just the notice this case
        // caused.
        const QList<NoticeBar*> before = notices();
        asking->removeEntries(LibraryEntryKind::movie, {films[0].id}, {}, std::nullopt, films[0].fileName);
        // Nothing waits here, so the question has to be shown before removeEntries() returns.
        ASSERT_EQ(questions.size(), 1);
        QTest::mouseClick(questions[0][0].value<RemoveOrDeleteDialog*>()->removeButton(), Qt::LeftButton);
        // The end is signalled after a refusal too, with false as its argument, so one wait serves
        // all the cases.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
        EXPECT_EQ(finished[0][0].toBool(), !c.refusal.has_value());
        const std::vector<LibraryMovie> left = movies();
        // Looks for the film by id, as the other films stay in the library in every case.
        const bool filmThere =
            std::any_of(left.begin(), left.end(), [&](const LibraryMovie& row) { return row.id == films[0].id; });
        EXPECT_EQ(filmThere, c.refusal.has_value());
        if (c.refusal) {
            EXPECT_TRUE(trackRecord().empty());
            NoticeBar* refused = nullptr;
            for (NoticeBar* bar : notices()) {
                if (!before.contains(bar) && bar->title() == u"Nothing was removed"_s) refused = bar;
            }
            ASSERT_NE(refused, nullptr);
            EXPECT_TRUE(noticeBody(refused).contains(*c.refusal)) << noticeBody(refused).toStdString();
        }
        delete asking;
    }
}

TEST_F(LibraryEntryRemovalTest, ThePinPromptSpeaksOfOneItemForARowOrASeries) {
    QStringList prompts;
    auto appLock = std::make_shared<LibraryFileDeletes>();
    // Notes each prompt and always refuses. Since nothing is removed, the same films and episodes
    // can be asked about again and again.
    appLock->authorize = [&prompts](QWidget*, const QString& prompt) {
        prompts << prompt;
        return std::optional<bool>(false);
    };
    auto* asking = new LibraryEntryRemover(page, removal, background.runner(), appLock);
    QSignalSpy questions(asking, &LibraryEntryRemover::questionShown);
    // Runs one removal up to the click on its remove button. Questions pile up in the one spy, so
    // it waits for the number to grow and then takes the newest.
    const auto answerRemove = [&](const std::function<void()>& start) {
        const qsizetype before = questions.size();
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() > before; }, 5000));
        QTest::mouseClick(questions.last()[0].value<RemoveOrDeleteDialog*>()->removeButton(), Qt::LeftButton);
    };
    // Four ways in, four prompts: a single row, a list of one id, a list of two ids, and two
    // episodes given as the series "Lost". The list of one is not worded like the single row, and
    // the series is spoken of as one item although it has two rows.
    answerRemove([&] { asking->removeEntry(LibraryEntryKind::movie, films[0].id, films[0].fileName); });
    answerRemove([&] { asking->removeEntries(LibraryEntryKind::movie, {films[0].id}, {}, std::nullopt, u"Heat"_s); });
    answerRemove([&] { asking->removeEntries(LibraryEntryKind::movie, {films[0].id, films[1].id}, {}); });
    answerRemove([&] { asking->removeEntries(LibraryEntryKind::episode, {stored[0].id, stored[1].id}, {}, u"Lost"_s); });

    // The prompts are compared straight after the last click, so the app lock has to be asked
    // during the click itself.
    EXPECT_EQ(prompts, (QStringList{u"Enter your PIN or password to delete this item."_s,
                                    u"Enter your PIN or password to remove this from the library."_s,
                                    u"Enter your PIN or password to remove these 2 films from the library."_s,
                                    u"Enter your PIN or password to delete this item."_s}));
    EXPECT_EQ(movies().size(), films.size());
    delete asking;
}

TEST_F(LibraryEntryRemovalTest, KeepingThemOutOfScansRemovesAndIgnores) {
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::movie, {films[0].id, films[1].id});
    ASSERT_NE(question, nullptr);
    // Ticking the box also renames the remove button, so the button says what it is about to do.
    QTest::mouseClick(question->keepOutBox(), Qt::LeftButton);
    EXPECT_EQ(question->removeButton()->text(), u"Remove and ignore"_s);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    EXPECT_NE(waitForNotice(u"2 films removed and kept out of scans"_s), nullptr);
    ASSERT_EQ(movies().size(), 1u);
    QStringList excluded;
    for (const ScanExclusionEntry& entry : exclusions->loadScanExclusions()) excluded << entry.value;
    // Both lists are sorted, as the order in which the exclusions were stored does not matter
    // here.
    excluded.sort();
    QStringList expected{films[0].filePath, films[1].filePath};
    expected.sort();
    EXPECT_EQ(excluded, expected);
    // The undo record notes how the item was ignored. Films are kept out one by one, hence "file".
    for (const TrackRecordEntry& entry : trackRecord()) {
        const auto details = parseLibraryRemovalDetails(entry.details.value_or(QString()));
        ASSERT_TRUE(details.has_value());
        EXPECT_EQ(details->ignoreKind, u"file"_s);
    }
}

TEST_F(LibraryEntryRemovalTest, CancelRemovesNothing) {
    const std::pair<LibraryEntryKind, std::vector<qint64>> asked[] = {
        {LibraryEntryKind::episode, libraryRowIds(stored)},
        {LibraryEntryKind::movie, libraryRowIds(films)},
    };
    for (const auto& [kind, ids] : asked) {
        RemoveOrDeleteDialog* question = ask(kind, ids);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->removeButton()->text(), u"Remove from library"_s);
        // Made anew for each question, so the signal that is waited for belongs to this cancel and
        // not to the one before.
        QSignalSpy finished(remover, &LibraryEntryRemover::finished);
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
        // A cancel still ends the request with a signal, carrying false, so a page that waits for
        // the end is not left waiting.
        EXPECT_FALSE(finished[0][0].toBool());
    }
    EXPECT_EQ(episodes().size(), 2u);
    EXPECT_EQ(movies().size(), 3u);
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(removedCounts.empty());
}

TEST_F(LibraryEntryRemovalTest, ARemovalTakesTheRowsAwayWithAnUndoRecordAndSaysSo) {
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::episode, {stored[0].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    EXPECT_NE(waitForNotice(u"Episode removed from the library"_s), nullptr);
    // Checked without a wait, so the callback must have run by the time the notice is up.
    EXPECT_EQ(removedCounts, std::vector<int>{1});
    const std::vector<LibraryEpisode> left = episodes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, stored[1].id);
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().changeType, u"library_remove"_s);
    // The record holds the path the episode had, since its row is no longer there to look it up.
    EXPECT_EQ(entries.front().sourcePath, stored[0].filePath);
    // Picked rows are audited as "selection"; the series test shows the other value.
    EXPECT_EQ(auditedBatches(), QStringList{u"selection"_s});
}

TEST_F(LibraryEntryRemovalTest, FilmsLeaveTheLibraryAndTheirFilesStay) {
    // The first and the last film are taken, so the one between them must survive. A removal that
    // went by position or range would be caught.
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::movie, {films[0].id, films[2].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    EXPECT_NE(waitForNotice(u"2 films removed from the library"_s), nullptr);
    EXPECT_EQ(removedCounts, std::vector<int>{2});
    const std::vector<LibraryMovie> left = movies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, films[1].id);
    EXPECT_EQ(episodes().size(), 2u);
    // Looks at all three files, those of the removed films included.
    for (const LibraryMovie& film : films) EXPECT_TRUE(QFile::exists(film.filePath)) << film.fileName.toStdString();
    QStringList recorded;
    for (const TrackRecordEntry& entry : trackRecord()) {
        EXPECT_EQ(entry.changeType, u"library_remove"_s);
        const auto details = parseLibraryRemovalDetails(entry.details.value_or(QString()));
        ASSERT_TRUE(details.has_value()) << entry.sourcePath.toStdString();
        EXPECT_EQ(details->table, LibraryRemovalTable::movie);
        recorded << entry.sourcePath;
    }
    recorded.sort();
    // The expected list is not sorted, as "Heat.mkv" already comes before "Ran.mkv"; other films
    // would need their order checked.
    EXPECT_EQ(recorded, (QStringList{films[0].filePath, films[2].filePath}));
}

TEST_F(LibraryEntryRemovalTest, ARemovalThatFailsPointsToTrackRecordAndKeepsTheRows) {
    // The trigger makes the database itself refuse each delete from the films table, so the
    // removal fails after the question and the app lock have been passed.
    ASSERT_TRUE(database()->run([](DbSession& session) {
        return session.execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON library_movies "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::movie, {films[0].id, films[1].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    NoticeBar* notice = waitForNotice(u"The items could not all be removed"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(noticeBody(notice).contains(u"What changed is in Track Record. Reload the page to see what is left."_s))
        << noticeBody(notice).toStdString();
    // The page is not told of a removal, and both films are still in the table along with the
    // third.
    EXPECT_TRUE(removedCounts.empty());
    EXPECT_EQ(movies().size(), 3u);
}

TEST_F(LibraryEntryRemovalTest, UndoOnTheNoticePutsTheRowsBackAsTheyWereAndOffScanExclusions) {
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::movie, {films[0].id, films[2].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->keepOutBox(), Qt::LeftButton);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    NoticeBar* removed = waitForNotice(u"2 films removed and kept out of scans"_s);
    ASSERT_NE(removed, nullptr);
    // The text has to mention the exclusions because the box was ticked. Without the tick, the
    // notice speaks of the next scan adding the files again.
    EXPECT_TRUE(noticeBody(removed).contains(
        u"Their files stay on disk. Scans skip them while they are on Scan exclusions in Corvanta Settings."_s));
    // Two exclusions now exist, which gives the last checks something to see taken away.
    ASSERT_EQ(exclusions->loadScanExclusions().size(), 2u);
    auto* undo = removed->findChild<QPushButton*>(u"library-removal-undo"_s);
    ASSERT_NE(undo, nullptr);

    // Set up before the click, so the signal cannot be missed. It carries the number of rows put
    // back, here 2, and must come once for the whole removal and not once per film.
    QSignalSpy undone(remover, &LibraryEntryRemover::removalUndone);
    QTest::mouseClick(undo, Qt::LeftButton);
    NoticeBar* back = waitForNotice(u"2 films back in the library"_s);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(
        noticeBody(back).contains(u"They are back as they were, with their matches, and off Scan exclusions."_s));
    ASSERT_EQ(undone.size(), 1);
    EXPECT_EQ(undone[0][0].toInt(), 2);
    const std::vector<LibraryMovie> now = movies();
    ASSERT_EQ(now.size(), 3u);
    for (const LibraryMovie& film : films) {
        // The id is compared as well as the path and name: a row added afresh under a new id would
        // not be the film as it was.
        const auto same = std::find_if(now.begin(), now.end(), [&](const LibraryMovie& row) {
            return row.id == film.id && row.filePath == film.filePath && row.fileName == film.fileName;
        });
        EXPECT_NE(same, now.end()) << film.fileName.toStdString();
    }
    EXPECT_TRUE(exclusions->loadScanExclusions().empty());
    // The records are kept after the undo and marked as reverted, not deleted.
    for (const TrackRecordEntry& entry : trackRecord()) EXPECT_TRUE(entry.revertedAt.has_value());
}

TEST_F(LibraryEntryRemovalTest, TheRemovalNoticeOffersUndoOnlyOnceAndOnlyWithinAMinute) {
    // A minute to the millisecond still counts; half a second more does not.
    const auto removeOne = [&] {
        // Records a removal directly, without a dialog or a notice. The callback does the actual
        // delete, using the session it is given.
        ASSERT_TRUE(removal->recordLibraryRemoval(
            LibraryRemovalTable::episode, {stored[1].id},
            [&](DbSession& session) { return deleteLibraryEpisode(session, stored[1].id); }, false));
    };
    removeOne();
    // The fixture's clock is moved by hand, so the age is exact: 60 seconds against a limit of 60
    // is still recent.
    clock.advance(std::chrono::seconds(60));
    EXPECT_NE(removal->takeRecentRemoval(std::chrono::seconds(60)), std::nullopt);
    removeOne();
    // An age of 60.5 seconds is over the limit. Were it cut down to whole seconds it would count
    // as 60 and wrongly pass.
    clock.advance(std::chrono::milliseconds(60500));
    EXPECT_EQ(removal->takeRecentRemoval(std::chrono::seconds(60)), std::nullopt);

    // The removal is older than a minute when its notice comes: no Undo.
    ASSERT_TRUE(removal->recordLibraryRemoval(
        LibraryRemovalTable::episode, {stored[1].id},
        [&](DbSession& session) { return deleteLibraryEpisode(session, stored[1].id); }, false));
    clock.advance(std::chrono::seconds(61));
    EXPECT_EQ(removal->takeRecentRemoval(std::chrono::seconds(60)), std::nullopt);

    // This removal goes through the remover with no change to the clock, so its notice comes well
    // inside the minute and has the button.
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::episode, {stored[0].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    NoticeBar* removed = waitForNotice(u"Episode removed from the library"_s);
    ASSERT_NE(removed, nullptr);
    EXPECT_TRUE(noticeBody(removed).contains(
        u"Its file stays on disk. The next scan adds it again as a new item; Undo puts it back as it was."_s));
    EXPECT_NE(removed->findChild<QPushButton*>(u"library-removal-undo"_s), nullptr);
    // The notice took the removal: nothing is left to offer a second time.
    EXPECT_EQ(removal->takeRecentRemoval(std::chrono::seconds(60)), std::nullopt);

    // Without the Track Record's undo queue handed in, no Undo is offered.
    remover = new LibraryEntryRemover(page, removal, background.runner(), appLockAnswering());
    // ask() works through the remover member, so this question comes from the new remover, which
    // has no undo.
    question = ask(LibraryEntryKind::movie, {films[0].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    NoticeBar* bare = waitForNotice(u"Film removed from the library"_s);
    ASSERT_NE(bare, nullptr);
    // The removal is just as recent as the one before, so the missing button comes from the
    // missing undo and not from the time limit.
    EXPECT_EQ(bare->findChild<QPushButton*>(u"library-removal-undo"_s), nullptr);
}

TEST_F(LibraryEntryRemovalTest, UndoOfEntriesAlreadyPutBackSaysItCouldNotPutThemBack) {
    RemoveOrDeleteDialog* question = ask(LibraryEntryKind::episode, {stored[0].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->removeButton(), Qt::LeftButton);
    NoticeBar* removed = waitForNotice(u"Episode removed from the library"_s);
    ASSERT_NE(removed, nullptr);
    // Undone meanwhile in Track Record: the notice's Undo finds nothing to do.
    ASSERT_EQ(removal->undoLibraryRemoval(trackRecord())->restored, 1);
    // The notice does not notice the undo made elsewhere: its button is still there and can be
    // clicked.
    auto* undo = removed->findChild<QPushButton*>(u"library-removal-undo"_s);
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    // With nothing left to restore, the click must end in a notice that says so and not in a
    // second success.
    EXPECT_NE(waitForNotice(u"Could not put it back in the library"_s), nullptr);
    // Two rows means the episode came back once; the late click added no duplicate.
    EXPECT_EQ(episodes().size(), 2u);
}

TEST_F(LibraryEntryRemovalTest, ASeriesKeptOutOfScansIsExcludedByItsShowFolderUnlessThatIsALibraryRoot) {
    // One library root, and the exclusions that removing the whole series must leave behind under
    // it.
    struct Case {
        QString root;
        std::vector<ScanExclusionEntry> expected;
    };
    const QString folder = u"/tv/Lost"_s;
    // With /tv as the root, the show folder /tv/Lost lies below it and is excluded as one folder,
    // written with a closing slash. With /tv/Lost itself as the root, excluding the folder would
    // shut out the whole root, so the two files are listed one by one.
    const Case cases[] = {
        {u"/tv"_s, {{folder + u'/', ScanExclusionKind::folder, ScanExclusionSource::removeAndIgnore, 0}}},
        {folder,
         {{stored[0].filePath, ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, 0},
          {stored[1].filePath, ScanExclusionKind::file, ScanExclusionSource::removeAndIgnore, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root.toStdString());
        // Clears the root of the case before, so that exactly one root decides the outcome.
        ASSERT_TRUE(database()->run([](DbSession& session) { return session.execute("DELETE FROM library_roots"); }));
        LibraryRoot root;
        root.path = c.root;
        ASSERT_TRUE(saveLibraryRoot(*database(), root).has_value());
        // Passing the show name with the ids of both episodes is what makes this a series and not
        // a selection.
        RemoveOrDeleteDialog* question = ask(LibraryEntryKind::episode, libraryRowIds(stored), u"Lost"_s);
        ASSERT_NE(question, nullptr);
        // The choice between folder and files is already made when the question is shown, so its
        // text has to agree with what is stored later.
        EXPECT_EQ(question->texts().scansSkipText.startsWith(u"Scans skip the show's folder, new episodes included"_s),
                  c.expected.front().kind == ScanExclusionKind::folder);
        // The earlier case's notice of the same title may still be up: this
        // case's removal has ended only when a notice of its own shows.
        const QList<NoticeBar*> before = notices();
        QTest::mouseClick(question->keepOutBox(), Qt::LeftButton);
        QTest::mouseClick(question->removeButton(), Qt::LeftButton);
        NoticeBar* removed = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (NoticeBar* bar : notices()) {
                    if (!before.contains(bar) && bar->title() == u"2 episodes removed and kept out of scans"_s) {
                        removed = bar;
                    }
                }
                return removed != nullptr;
            },
            10000));
        // The removal took both rows; the undo at the end of the loop brings them back, as the
        // next case asks for the same ids. The audit log keeps growing, so only its last two
        // entries belong to this case.
        EXPECT_TRUE(episodes().empty());
        // A whole series is audited as one.
        EXPECT_EQ(auditedBatches().mid(auditedBatches().size() - 2), (QStringList{u"series"_s, u"series"_s}));
        std::vector<ScanExclusionEntry> excluded = exclusions->loadScanExclusions();
        // The time of adding is set when the removal runs; it is cleared to match the 0 in the
        // expected entries.
        for (ScanExclusionEntry& entry : excluded) entry.addedAt = 0;
        // Sorted by path, which puts S01E01 before S01E02, the order in which the expected entries
        // are written.
        std::sort(excluded.begin(), excluded.end(),
                  [](const ScanExclusionEntry& a, const ScanExclusionEntry& b) { return a.value < b.value; });
        EXPECT_EQ(excluded, c.expected);
        // Undo puts the series back and takes its exclusions off again.
        auto* undo = removed->findChild<QPushButton*>(u"library-removal-undo"_s);
        ASSERT_NE(undo, nullptr);
        // Taken just before the undo, so the notice of the removal itself counts as an old one
        // too.
        const QList<NoticeBar*> beforeUndo = notices();
        QTest::mouseClick(undo, Qt::LeftButton);
        // The earlier case's notice of the same title may still be up: the
        // undo has ended, exclusions taken off, only when one of its own shows.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (NoticeBar* bar : notices()) {
                    if (!beforeUndo.contains(bar) && bar->title() == u"2 episodes back in the library"_s) return true;
                }
                return false;
            },
            10000));
        EXPECT_EQ(episodes().size(), 2u);
        // Taking the folder exclusion off is part of the undo as well, and it leaves the list
        // empty for the next case.
        EXPECT_TRUE(exclusions->loadScanExclusions().empty());
    }
}

}  // namespace
}  // namespace vlx::test

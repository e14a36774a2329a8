// Removing episodes and films from the library, offscreen over a real
// library: the question says the files stay, a cancel removes nothing, and a
// removal takes the rows away with an undo record, keeps the files and
// reports it.
#include "app/library/ui/library_entry_removal.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/roots/library_removal.h"
#include "app/library/roots/scan_exclusions.h"
#include "app/library/ui/root_question_dialog.h"
#include "tests/library_ui/screen_pieces_fixture.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class LibraryEntryRemovalTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        page = new QWidget;
        show(page);
        remover = new LibraryEntryRemover(page, removal, background.runner());
        for (const QString& name : {u"Lost.S01E01.mkv"_s, u"Lost.S01E02.mkv"_s}) {
            LibraryEpisode row;
            row.filePath = u"/tv/Lost/Season 1/"_s + name;
            row.fileName = name;
            row.extension = u".mkv"_s;
            row.showName = u"Lost"_s;
            EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
            stored.push_back(row);
        }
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
    std::vector<TrackRecordEntry> trackRecord() {
        auto entries = database()->run([](DbSession& session) {
            return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
        });
        EXPECT_TRUE(entries.has_value());
        return entries ? *entries : std::vector<TrackRecordEntry>{};
    }

    RootQuestionDialog* ask(LibraryEntryKind kind, std::vector<qint64> ids, const std::optional<QString>& show = {}) {
        QSignalSpy questions(remover, &LibraryEntryRemover::questionShown);
        remover->removeEntries(
            kind, std::move(ids), [this](int count) { removedCounts.push_back(count); }, show);
        EXPECT_EQ(questions.size(), 1);
        return questions.isEmpty() ? nullptr : questions[0][0].value<RootQuestionDialog*>();
    }

    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    QWidget* page = nullptr;
    LibraryEntryRemover* remover = nullptr;
    std::vector<LibraryEpisode> stored;
    std::vector<LibraryMovie> films;
    std::vector<int> removedCounts;
};

TEST_F(LibraryEntryRemovalTest, TheQuestionSaysWhatLeavesAndThatTheFilesStay) {
    struct Case {
        LibraryEntryKind kind;
        int count;
        std::optional<QString> show;
        QString title;
        QString opening;
    };
    const Case cases[] = {
        {LibraryEntryKind::episode, 1, std::nullopt, u"Remove this episode from the library?"_s,
         u"Its library entry is removed."_s},
        {LibraryEntryKind::episode, 2, std::nullopt, u"Remove 2 episodes from the library?"_s,
         u"Their library entries are removed."_s},
        {LibraryEntryKind::episode, 2, u"Lost"_s, u"Remove \"Lost\" from the library?"_s,
         u"The series leaves the library."_s},
        {LibraryEntryKind::movie, 1, std::nullopt, u"Remove this movie from the library?"_s,
         u"Its library entry is removed."_s},
        {LibraryEntryKind::movie, 3, std::nullopt, u"Remove 3 movies from the library?"_s,
         u"Their library entries are removed."_s},
    };
    for (const Case& c : cases) {
        const RootQuestionText question = libraryEntryRemovalQuestion(c.kind, c.count, c.show);
        EXPECT_EQ(question.title, c.title);
        EXPECT_EQ(question.text,
                  c.opening +
                      u" The files stay where they are. Deleting files is not part of this build yet, so only "
                      u"the library entries go."_s)
            << c.title.toStdString();
        EXPECT_EQ(question.primaryLabel, u"Remove from library"_s);
    }
}

TEST_F(LibraryEntryRemovalTest, CancelRemovesNothing) {
    const std::pair<LibraryEntryKind, std::vector<qint64>> asked[] = {
        {LibraryEntryKind::episode, libraryRowIds(stored)},
        {LibraryEntryKind::movie, libraryRowIds(films)},
    };
    for (const auto& [kind, ids] : asked) {
        RootQuestionDialog* question = ask(kind, ids);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->primaryButton()->text(), u"Remove from library"_s);
        QSignalSpy finished(remover, &LibraryEntryRemover::finished);
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
        EXPECT_FALSE(finished[0][0].toBool());
    }
    EXPECT_EQ(episodes().size(), 2u);
    EXPECT_EQ(movies().size(), 3u);
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(removedCounts.empty());
}

TEST_F(LibraryEntryRemovalTest, ARemovalTakesTheRowsAwayWithAnUndoRecordAndSaysSo) {
    RootQuestionDialog* question = ask(LibraryEntryKind::episode, {stored[0].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->primaryButton(), Qt::LeftButton);
    EXPECT_NE(waitForNotice(u"Removed 1 episode from the library"_s), nullptr);
    EXPECT_EQ(removedCounts, std::vector<int>{1});
    const std::vector<LibraryEpisode> left = episodes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, stored[1].id);
    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().changeType, u"library_remove"_s);
    EXPECT_EQ(entries.front().sourcePath, stored[0].filePath);
}

TEST_F(LibraryEntryRemovalTest, FilmsLeaveTheLibraryAndTheirFilesStay) {
    RootQuestionDialog* question = ask(LibraryEntryKind::movie, {films[0].id, films[2].id});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->primaryButton(), Qt::LeftButton);
    EXPECT_NE(waitForNotice(u"Removed 2 movies from the library"_s), nullptr);
    EXPECT_EQ(removedCounts, std::vector<int>{2});
    const std::vector<LibraryMovie> left = movies();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, films[1].id);
    EXPECT_EQ(episodes().size(), 2u);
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
    EXPECT_EQ(recorded, (QStringList{films[0].filePath, films[2].filePath}));
}

}  // namespace
}  // namespace vlx::test

// Removing episodes from the library, offscreen over a real library: the
// question says the files stay, a cancel removes nothing, and a removal
// takes the rows away with an undo record and reports it.
#include "app/library/ui/tvshows/episode_removal.h"
#include "app/db/queries/library_finders.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/library/roots/library_removal.h"
#include "app/library/roots/scan_exclusions.h"
#include "app/library/ui/root_question_dialog.h"
#include "tests/library_ui/screen_pieces_fixture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class EpisodeRemovalTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        page = new QWidget;
        show(page);
        remover = new EpisodeRemover(page, removal, background.runner());
        for (const QString& name : {u"Lost.S01E01.mkv"_s, u"Lost.S01E02.mkv"_s}) {
            LibraryEpisode row;
            row.filePath = u"/tv/Lost/Season 1/"_s + name;
            row.fileName = name;
            row.extension = u".mkv"_s;
            row.showName = u"Lost"_s;
            EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
            stored.push_back(row);
        }
    }

    std::vector<LibraryEpisode> episodes() {
        auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<LibraryEpisode>{};
    }

    RootQuestionDialog* ask(const std::vector<LibraryEpisode>& chosen, const std::optional<QString>& show = {}) {
        QSignalSpy questions(remover, &EpisodeRemover::questionShown);
        remover->removeEpisodes(chosen, show, [this](int count) { removedCounts.push_back(count); });
        EXPECT_EQ(questions.size(), 1);
        return questions.isEmpty() ? nullptr : questions[0][0].value<RootQuestionDialog*>();
    }

    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    QWidget* page = nullptr;
    EpisodeRemover* remover = nullptr;
    std::vector<LibraryEpisode> stored;
    std::vector<int> removedCounts;
};

TEST_F(EpisodeRemovalTest, TheQuestionSaysTheFilesStayAndCancelRemovesNothing) {
    EXPECT_EQ(episodeRemovalQuestion(1, std::nullopt).text.left(29), u"Its library entry is removed."_s);
    EXPECT_EQ(episodeRemovalQuestion(2, std::nullopt).text.left(34), u"Their library entries are removed."_s);
    EXPECT_EQ(episodeRemovalQuestion(2, u"Lost"_s).text.left(30), u"The series leaves the library."_s);
    EXPECT_TRUE(episodeRemovalQuestion(1, std::nullopt).text.contains(u"The files stay where they are."_s));

    RootQuestionDialog* question = ask(stored);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->primaryButton()->text(), u"Remove from library"_s);
    QSignalSpy finished(remover, &EpisodeRemover::finished);
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 5000));
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_EQ(episodes().size(), 2u);
    EXPECT_TRUE(removedCounts.empty());
}

TEST_F(EpisodeRemovalTest, ARemovalTakesTheRowsAwayWithAnUndoRecordAndSaysSo) {
    RootQuestionDialog* question = ask({stored[0]});
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->primaryButton(), Qt::LeftButton);
    EXPECT_NE(waitForNotice(u"Removed 1 episode from the library"_s), nullptr);
    EXPECT_EQ(removedCounts, std::vector<int>{1});
    const std::vector<LibraryEpisode> left = episodes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, stored[1].id);
    auto entries = database()->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().changeType, u"library_remove"_s);
    EXPECT_EQ(entries->front().sourcePath, stored[0].filePath);
}

}  // namespace
}  // namespace vlx::test

// An episode's "Move to another show…" over a real library: the library's
// other shows to pick from, the filter, and the notice of each outcome.
#include "app/browse/ui/tvshows/move_to_show_dialog.h"

#include "app/browse/tvshows/move_to_show_texts.h"
#include "app/db/tables/library_episodes.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class MoveToShowTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        page = new QWidget;
        show(page);
    }

    LibraryEpisode addEpisode(const QString& path, const QString& showName, std::optional<qint64> tvdb = {}) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.showName = showName;
        row.seriesTvdbId = tvdb;
        EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
        return row;
    }

    void start(const LibraryEpisode& episode) {
        runEpisodeMoveToShow(page,
                             {database(), background.runner(),
                              [this](const EpisodeMoveToShow& move) {
                                  asked.push_back(move);
                                  return answer;
                              }},
                             episode);
    }
    MoveToShowDialog* openDialog() {
        MoveToShowDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = page->findChild<MoveToShowDialog*>()) != nullptr; }, 10000);
        return dialog;
    }
    static QStringList listed(MoveToShowDialog* dialog) {
        QStringList names;
        auto* list = dialog->findChild<QListWidget*>(u"move-to-show-list"_s);
        for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
        return names;
    }

    QWidget* page = nullptr;
    std::vector<EpisodeMoveToShow> asked;
    EpisodeMoveAnswer answer{true, {}, true};
};

TEST_F(MoveToShowTest, TheOtherShowsAreOfferedAndTheChosenOneGetsTheFile) {
    const LibraryEpisode episode = addEpisode(u"/tv/Office/e1.mkv"_s, u"Office "_s);
    // Another name in the episode's own folder is no place to move it to.
    addEpisode(u"/tv/Office/e2.mkv"_s, u"Office (US)"_s);
    const LibraryEpisode first = addEpisode(u"/tv/The Office/Season 1/a.mkv"_s, u"The Office"_s, 73244);
    addEpisode(u"/tv/The Office/Season 2/b.mkv"_s, u"The Office"_s, 99);
    addEpisode(u"/tv/Fargo/c.mkv"_s, u"Fargo"_s);
    start(episode);
    MoveToShowDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"Move to another show"_s);
    EXPECT_EQ(listed(dialog), (QStringList{u"Fargo"_s, u"The Office"_s}));

    auto* filter = dialog->findChild<QLineEdit*>(u"move-to-show-filter"_s);
    EXPECT_EQ(filter->placeholderText(), u"Filter shows…"_s);
    filter->setText(u"OFF"_s);
    EXPECT_EQ(listed(dialog), QStringList{u"The Office"_s});
    filter->clear();
    EXPECT_EQ(listed(dialog), (QStringList{u"Fargo"_s, u"The Office"_s}));
    filter->setText(u"OFF"_s);

    auto* list = dialog->findChild<QListWidget*>(u"move-to-show-list"_s);
    Q_EMIT list->itemActivated(list->item(0));
    ASSERT_NE(waitForNotice(u"Moved to \"The Office\" (undo in Track Record)"_s), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].episodeId, episode.id);
    EXPECT_EQ(asked[0].showName, u"The Office"_s);
    // The show's first episode stands for it.
    EXPECT_EQ(asked[0].showFilePath, first.filePath);
    EXPECT_EQ(asked[0].tvdbId, 73244);
}

TEST_F(MoveToShowTest, CancelMovesNothingAndALibraryOfOneShowSaysThereIsNoOther) {
    const LibraryEpisode episode = addEpisode(u"/tv/Office/e1.mkv"_s, u"Office"_s);
    start(episode);
    ASSERT_NE(waitForNotice(u"No other shows to move to"_s), nullptr);
    EXPECT_EQ(page->findChild<MoveToShowDialog*>(), nullptr);

    addEpisode(u"/tv/Fargo/c.mkv"_s, u"Fargo"_s);
    start(episode);
    MoveToShowDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    buttonNamed(dialog, u"Cancel"_s)->click();
    // A move would be asked for on the background threads.
    ASSERT_TRUE(flushDeferredWork() && background.waitForDone() && flushDeferredWork());
    EXPECT_TRUE(asked.empty());
}

TEST_F(MoveToShowTest, EachOutcomeOfTheMoveHasItsNotice) {
    const struct {
        std::optional<QString> error;
        bool recorded;
        LibraryNoticeLevel level;
        QString title;
        std::optional<QString> body;
        std::optional<QString> afterMove = std::nullopt;
    } cases[] = {
        {u"A file with that name is already there."_s, true, LibraryNoticeLevel::error,
         u"A file with that name is already there."_s, std::nullopt},
        {std::nullopt, true, LibraryNoticeLevel::success, u"Moved to \"Fargo\" (undo in Track Record)"_s, std::nullopt},
        {std::nullopt, false, LibraryNoticeLevel::warning, u"Moved to \"Fargo\""_s,
         u"The change could not be saved to Track Record, so it cannot be undone from inside the app."_s},
        {std::nullopt, true, LibraryNoticeLevel::warning, u"Moved to \"Fargo\""_s,
         u"Could not apply the change: disk I/O error"_s, u"Could not apply the change: disk I/O error"_s},
    };
    for (const auto& c : cases) {
        const LibraryNoticeText notice = episodeMovedNotice(u"Fargo"_s, c.error, c.recorded, c.afterMove);
        EXPECT_EQ(notice.level, c.level) << c.title.toStdString();
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.body, c.body) << c.title.toStdString();
    }
}

TEST_F(MoveToShowTest, AMoveThatCouldNotBeRecordedStillSaysWhereTheFileWent) {
    const LibraryEpisode episode = addEpisode(u"/tv/Office/e1.mkv"_s, u"Office"_s);
    addEpisode(u"/tv/Fargo/c.mkv"_s, u"Fargo"_s);
    answer = {true, u"Could not save the change"_s, false};
    start(episode);
    MoveToShowDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListWidget*>(u"move-to-show-list"_s);
    Q_EMIT list->itemActivated(list->item(0));
    NoticeBar* bar = waitForNotice(u"Moved to \"Fargo\""_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->severity(), NoticeSeverity::Warning);
    EXPECT_EQ(noticeText(bar),
              u"Could not save the change\nThe change could not be saved to Track Record, so it "
              "cannot be undone from inside the app."_s);
}

}  // namespace
}  // namespace vlx::test

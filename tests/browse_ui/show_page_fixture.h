#pragma once

#include "app/browse/tvshows/show_grouping.h"
#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/browse/ui/tvshows/episode_row_delegate.h"
#include "app/browse/ui/tvshows/show_page_binding.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/db/queries/library_finders.h"
#include "tests/catalog_ui/app_lock_answer.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QListView>
#include <QTest>
#include <QVBoxLayout>

namespace vlx::test {

// The show page and the episode details panel tied to a real page state over
// episodes stored in a real library, shown offscreen the way the TV Shows
// page hosts them.
class ShowPageStateTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
    }

    // Stores an episode of a show under /tv/<show>/Season <season>/.
    LibraryEpisode putEpisode(const QString& show, int season, int number, const QString& title = {}) {
        LibraryEpisode row;
        const QString name = QStringLiteral("%1.S%2E%3.mkv")
                                 .arg(show)
                                 .arg(season, 2, 10, QLatin1Char('0'))
                                 .arg(number, 2, 10, QLatin1Char('0'));
        row.filePath = QStringLiteral("/tv/%1/Season %2/%3").arg(show).arg(season).arg(name);
        row.fileName = name;
        row.extension = QStringLiteral(".mkv");
        row.showName = show;
        row.season = season;
        row.episode = number;
        if (!title.isEmpty()) row.episodeTitle = title;
        row.matchStatus = QStringLiteral("Matched");
        return save(row);
    }
    LibraryEpisode save(LibraryEpisode row) {
        EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
        return row;
    }

    // Hands the stored episodes to the state as one delivery of the live list.
    void deliverEpisodes() {
        auto rows = database()->run([](DbSession& session) { return allLibraryEpisodes(session); });
        ASSERT_TRUE(rows.has_value());
        state.setGrouping(groupEpisodesByShow(std::make_shared<const std::vector<LibraryEpisode>>(std::move(*rows))),
                          {});
    }

    // The parts, shown in one window as the page hosts them, with the show open.
    void openShow(const QString& key) {
        ShowPageServices services;
        services.database = database();
        services.runInBackground = background.runner();
        services.clock = &clock;
        services.removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        services.fileDeletes = appLockAnswering();
        services.sendOneFileToYard = sendOneFileToYard;
        auto* host = new QWidget;
        parts = createShowPageParts(host, state, services);
        auto* column = new QVBoxLayout(host);
        column->addWidget(parts.showPage);
        column->addWidget(parts.details);
        show(host);
        state.openShow(key);
    }

    // The rows of the episode list as the model holds them: a season label or a title line.
    QStringList rowTexts() const {
        QStringList texts;
        const QAbstractItemModel* model = parts.showPage->episodeList()->model();
        for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, 0).data().toString();
        return texts;
    }

    QStyleOptionViewItem optionFor(int row) const {
        QListView* list = parts.showPage->episodeList();
        QStyleOptionViewItem option;
        option.rect = list->visualRect(list->model()->index(row, 0));
        option.widget = list;
        option.font = list->font();
        return option;
    }
    EpisodeRowRegions regionsOf(int row) const {
        return parts.showPage->rowDelegate()->regions(optionFor(row),
                                                      parts.showPage->episodeList()->model()->index(row, 0));
    }
    void clickRow(int row, QPointF at = {}) {
        QListView* list = parts.showPage->episodeList();
        const QPointF point = at.isNull() ? QPointF(list->visualRect(list->model()->index(row, 0)).center()) : at;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point.toPoint());
    }

    std::unique_ptr<ScanExclusions> exclusions;
    // The details' send of their one file; none: Rename sends as the menus do.
    std::function<void(QWidget*, const QString&, const QString&)> sendOneFileToYard;
    TvShowsPageState state;
    ShowPageParts parts;
};

}  // namespace vlx::test

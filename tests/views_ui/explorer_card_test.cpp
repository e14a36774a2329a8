// The Library Explorer card offscreen: chart, legend and total from the row
// lists, the saved views written to a real file on background threads, and the
// dialogs answered as a user would.
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"
#include "app/views/ui/dashboard/charts/category_bar_chart.h"
#include "app/views/ui/dashboard/embedded_sections.h"
#include "app/views/ui/dashboard/explorer/explorer_name_dialog.h"
#include "app/views/ui/dashboard/explorer/library_explorer_card.h"
#include "tests/media_ui/modal_steps.h"
#include "tests/support/fixtures.h"
#include "tests/views_ui/section_host.h"

#include <QChartView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPieSeries>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Six episodes of 1 GiB each: e0 to e2 are Bluey in 1080p, e3 is Bluey in 720p, e4 and e5 are Dark
// in 720p. Grouped by resolution that gives 3 and 3 unfiltered, 3 and 1 for "bluey", and only 720p
// with 2 for "dark". The expected counts in the tests depend on this split.
EpisodeRows explorerEpisodes() {
    std::vector<DashboardEpisode> rows;
    for (int i = 0; i < 6; ++i) {
        DashboardEpisode row;
        row.showName = i < 4 ? QStringLiteral("Bluey") : QStringLiteral("Dark");
        row.fileName = QStringLiteral("e%1.mkv").arg(i);
        row.resolution = i < 3 ? QStringLiteral("1080p") : QStringLiteral("720p");
        row.fileSize = 1073741824;
        rows.push_back(row);
    }
    return std::make_shared<const std::vector<DashboardEpisode>>(std::move(rows));
}

// Member order matters: the store takes the folder's path, so the folder is built first, and it is
// removed last, after the store and the threads. Each test gets its own fixture and so starts with
// an empty folder.
class ExplorerCardTest : public testing::Test {
protected:
    QTemporaryDir folder;
    test::BackgroundThreads threads;
    std::shared_ptr<ExplorerViewsStore> store = std::make_shared<ExplorerViewsStore>(folder.path());

    // The card is shown because isVisible() is false for any child of a hidden parent, which would
    // make the visibility checks meaningless. The film list is empty, so the counts come from the
    // episodes alone.
    std::unique_ptr<LibraryExplorerCard> makeCard() {
        auto card = std::make_unique<LibraryExplorerCard>(store, threads.runner());
        card->setRows(explorerEpisodes(), std::make_shared<const std::vector<DashboardFilm>>());
        card->resize(900, 700);
        card->show();
        return card;
    }

    static QString shownTotal(const LibraryExplorerCard& card) {
        return card.findChild<QLabel*>(QStringLiteral("explorerTotal"))->text();
    }
    // The stack's current page tells which display is in use: the bar chart, the ring, or a plain
    // label when there is nothing to draw.
    static QWidget* chartShown(const LibraryExplorerCard& card) {
        return card.findChild<QStackedWidget*>()->currentWidget();
    }
    // The cast is unchecked, so use this only in a step that waits for "explorerNameDialog".
    static void answerName(const QString& name, QWidget* dialog) {
        auto* named = static_cast<ExplorerNameDialog*>(dialog);
        named->nameBox()->setText(name);
        named->accept();
    }
};

TEST_F(ExplorerCardTest, DrawsBarsOrARingWithTheLegendAndTotal) {
    auto card = makeCard();
    EXPECT_EQ(card->rows(), (std::vector<ExplorerRow>{{QStringLiteral("1080p"), 3}, {QStringLiteral("720p"), 3}}));
    EXPECT_EQ(shownTotal(*card), QStringLiteral("6 total"));
    auto* bars = card->findChild<CategoryBarChart*>();
    EXPECT_EQ(chartShown(*card), bars);
    EXPECT_EQ(bars->data().entries.size(), 2U);
    EXPECT_EQ(bars->data().entries[0].colour, QColor(0x4F, 0xC3, 0xF7));
    EXPECT_TRUE(card->findChild<QWidget*>(QStringLiteral("explorerLegend"))->isVisible());

    auto* filter = card->findChild<QLineEdit*>(QStringLiteral("explorerFilter"));
    QTest::keyClicks(filter, QStringLiteral("dark"));
    EXPECT_EQ(card->rows(), (std::vector<ExplorerRow>{{QStringLiteral("720p"), 2}}));
    // keyClicks() adds to the text already there, so without clearing, the filter would read
    // "darknothing".
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("nothing"));
    EXPECT_TRUE(card->rows().empty());
    EXPECT_EQ(shownTotal(*card), QStringLiteral("0 total"));
    EXPECT_EQ(qobject_cast<QLabel*>(chartShown(*card))->text(), QStringLiteral("No data for this selection"));
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("explorerLegend"))->isVisible());
}

TEST_F(ExplorerCardTest, SavesPicksRenamesAndDeletesViews) {
    auto card = makeCard();
    QSignalSpy loaded(card.get(), &LibraryExplorerCard::viewsChanged);
    // The views are read on a background thread. Until this signal arrives, an empty list says
    // nothing about what the file holds.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(card->findChild<AppComboBox*>(QStringLiteral("explorerSavedViews"))->isVisible());

    // Saving the settings as "Shows" makes it the current view.
    auto* filter = card->findChild<QLineEdit*>(QStringLiteral("explorerFilter"));
    QTest::keyClicks(filter, QStringLiteral("bluey"));
    {
        // The steps are set up before saveView() so that an answer is ready when the dialog opens.
        // The name is given with spaces around it and is expected back as "Shows", which checks
        // the trimming.
        test::ModalSteps steps({{QStringLiteral("explorerNameDialog"), [](QWidget* d) { answerName(QStringLiteral(" Shows "), d); }}});
        card->saveView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->currentView().has_value(); }, 5000));
    }
    EXPECT_EQ(*card->currentView(), QStringLiteral("Shows"));
    // Carries out pending deleteLater() calls now, so that the lookup below cannot find a widget
    // that is only waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* views = card->findChild<AppComboBox*>(QStringLiteral("explorerSavedViews"));
    EXPECT_TRUE(views->isVisible());
    EXPECT_EQ(views->currentText(), QStringLiteral("Shows"));
    ASSERT_EQ(card->savedViews().size(), 1U);
    EXPECT_EQ(card->savedViews()[0].settings.searchQuery, QStringLiteral("bluey"));
    // Reads the file itself, since the card's own list could be right without anything having been
    // written.
    EXPECT_TRUE(test::readFile(store->filePath()).contains("\"name\":\"Shows\""));

    // Any change of a control lets the view go; picking it brings its settings back.
    filter->clear();
    QTest::keyClicks(filter, QStringLiteral("x"));
    EXPECT_FALSE(card->currentView().has_value());
    card->pickView(QStringLiteral("Shows"));
    EXPECT_EQ(filter->text(), QStringLiteral("bluey"));
    // The rows are counted again from the restored filter: "bluey" matches e0 to e3, three in
    // 1080p and one in 720p.
    EXPECT_EQ(card->rows(), (std::vector<ExplorerRow>{{QStringLiteral("1080p"), 3}, {QStringLiteral("720p"), 1}}));

    {
        test::ModalSteps steps({{QStringLiteral("explorerNameDialog"), [](QWidget* d) { answerName(QStringLiteral("Kids"), d); }}});
        card->renameView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->currentView() == QStringLiteral("Kids"); }, 5000));
    }
    {
        test::ModalSteps steps({{QString(), [](QWidget* d) {
                                     // Finds the button by its exact caption, so the test doesn't
                                     // depend on the order of the buttons but does break if the
                                     // caption changes.
                                     for (auto* button : d->findChildren<QAbstractButton*>())
                                         if (button->text() == QStringLiteral("Delete")) button->click();
                                 }}});
        card->deleteView();
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->savedViews().empty(); }, 5000));
    }
    EXPECT_FALSE(card->currentView().has_value());
    // The chart keeps the deleted view's settings.
    EXPECT_EQ(filter->text(), QStringLiteral("bluey"));
    // A second store on the same folder reads the file afresh, which shows that the view is gone
    // from disk and not just from the card.
    EXPECT_TRUE(ExplorerViewsStore(folder.path()).loadViews().empty());
}

TEST_F(ExplorerCardTest, AHundredAndFirstViewIsRefusedWithANotice) {
    std::string list;
    // Builds v0 to v99, exactly 100 views, with a comma before each one but the first.
    for (int i = 0; i < 100; ++i)
        list += (i == 0 ? "" : ",") + QStringLiteral(R"({"name":"v%1","groupBy":"resolution"})").arg(i).toStdString();
    // Has to be written before makeCard(), as the card loads its views from this file.
    test::writeFile(folder.path(), QStringLiteral("explorer_views.json"),
                    QByteArray::fromStdString(R"({"schema":"vlx-explorer-views","version":1,"views":[)" + list + "]}"));
    auto card = makeCard();
    QSignalSpy loaded(card.get(), &LibraryExplorerCard::viewsChanged);
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(card->savedViews().size(), 100U);

    // Looks for the notice by title among the bars now shown for the card, so it can be polled
    // until the refusal appears.
    const auto refusal = [&] {
        for (NoticeBar* bar : NoticeHost::of(card.get())->bars())
            if (bar->title() == QStringLiteral("View not saved")) return true;
        return false;
    };
    {
        test::ModalSteps steps({{QStringLiteral("explorerNameDialog"), [](QWidget* d) { answerName(QStringLiteral("Extra"), d); }}});
        card->saveView();
        ASSERT_TRUE(QTest::qWaitFor(refusal, 5000));
    }
    // A refused save must leave no trace: no current view, still 100 views in the list, and no
    // "Extra" in the file.
    EXPECT_FALSE(card->currentView().has_value());
    EXPECT_EQ(card->savedViews().size(), 100U);
    EXPECT_FALSE(test::readFile(store->filePath()).contains("\"Extra\""));
}

TEST_F(ExplorerCardTest, APieChartLabelsSharesOfAtLeastFivePercent) {
    auto card = makeCard();
    auto* chartBox = card->findChild<AppComboBox*>(QStringLiteral("explorerChart"));
    // Emitted by hand because Qt sends activated() for a user's choice only; setCurrentIndex()
    // would not trigger it.
    Q_EMIT chartBox->activated(1);  // "Pie chart"
    auto* ring = qobject_cast<QChartView*>(chartShown(*card));
    ASSERT_NE(ring, nullptr);
    auto* series = qobject_cast<QPieSeries*>(ring->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->count(), 2);
    // 3 of 6 episodes is 50%, well above the five percent from which a slice shows its label.
    EXPECT_EQ(series->slices()[0]->label(), QStringLiteral("50%"));
    EXPECT_TRUE(series->slices()[0]->isLabelVisible());
}

TEST_F(ExplorerCardTest, TheDashboardKeepsOneCardAcrossRedraws) {
    DashboardServices services;
    services.explorerViews = store;
    services.runInBackground = threads.runner();
    DashboardFigures figures;
    figures.episodes = explorerEpisodes();
    test::SectionHost host(services, figures, &buildLibraryExplorerSection);
    QWidget* first = host.draw();
    ASSERT_NE(qobject_cast<LibraryExplorerCard*>(first), nullptr);
    // If the first draw's card had been scheduled for deletion it would be destroyed here, before
    // the second draw is compared with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.draw(), first);
    EXPECT_EQ(static_cast<LibraryExplorerCard*>(first)->rows().size(), 2U);
}

}  // namespace
}  // namespace vlx

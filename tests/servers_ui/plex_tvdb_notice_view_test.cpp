// The Match Checker's notice of the Plex libraries and shows that still
// depend on TheTVDB, offscreen, over the notices a read gives.
#include "app/servers/ui/plex_tvdb_notice_view.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

using namespace Qt::StringLiterals;

// Shows notice views in a real exposed window, because the checks are about what is visible. A
// view gets its notices from a callback run through the worker threads and then emits noticeRead,
// which sets the flag the tests wait on. Only after that do visibility and section texts mean
// anything.
class PlexTvdbNoticeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        installUiScope(window.get(), nullptr, nullptr);
        new QVBoxLayout(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
    }
    void TearDown() override {
        // The window owns the views through its layout, so they are gone before the threads that
        // serve their reads are closed.
        window.reset();
        threads.close();
    }

    PlexTvdbNoticeView* viewOf(std::vector<PlexTvdbServerNotice> notices) {
        auto* view = new PlexTvdbNoticeView([notices] { return notices; }, threads.runner(),
                                            [this] { ++announcementsOpened; });
        window->layout()->addWidget(view);
        // Cleared for each new view, or a second view in the same test would pass its wait on the
        // first one's read.
        read = false;
        QObject::connect(view, &PlexTvdbNoticeView::noticeRead, [this] { read = true; });
        return view;
    }

    test::BackgroundThreads threads;
    std::unique_ptr<QWidget> window;
    int announcementsOpened = 0;
    bool read = false;
};

TEST_F(PlexTvdbNoticeViewTest, EachDependentLibraryIsASectionThatOpensOnItsShows) {
    PlexTvdbNoticeView* view = viewOf({{u"Living room"_s,
                                        {{u"TV Shows"_s, PlexTvdbReason::legacyAgent, {u"bluey"_s, u"the expanse"_s}},
                                         {u"Anime"_s, PlexTvdbReason::showOverrides, {u"one piece"_s}}}}});
    // The event loop has not run since the view was made, so the notices cannot have been shown
    // yet.
    EXPECT_FALSE(view->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, 10'000));
    EXPECT_TRUE(view->isVisible());
    const auto sections = view->findChildren<QToolButton*>(u"plex-tvdb-section"_s);
    ASSERT_EQ(sections.size(), 2);
    // Two shows give the plural and the single one below gives "1 show".
    EXPECT_EQ(sections[0]->text(), u"Living room: TV Shows uses the older TheTVDB agent (2 shows)"_s);
    EXPECT_EQ(sections[1]->text(), u"Living room: Anime has shows set to TheTVDB order (1 show)"_s);
    // Searched from the section's own parent, since the other section has a label of the same
    // object name.
    auto* shows = sections[0]->parentWidget()->findChild<QLabel*>(u"plex-tvdb-shows"_s);
    EXPECT_FALSE(shows->isVisible());
    sections[0]->click();
    EXPECT_TRUE(shows->isVisible());
    EXPECT_EQ(shows->text(), u"bluey, the expanse"_s);
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        if (button->text() == u"Plex's announcement") button->click();
    }
    EXPECT_EQ(announcementsOpened, 1);
}

TEST_F(PlexTvdbNoticeViewTest, NothingDependingOnTheTvdbTakesNoRoom) {
    PlexTvdbNoticeView* none = viewOf({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, 10'000));
    EXPECT_FALSE(none->isVisible());
    // A server that was read but has no dependent library must stay as hidden as no server at all.
    PlexTvdbNoticeView* clean = viewOf({{u"Den"_s, {}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, 10'000));
    EXPECT_FALSE(clean->isVisible());
}

}  // namespace
}  // namespace vlx::servers

/*
 * Checks which body the storage page shows, first through the bare choice function and then
 * through the view that follows it. The first test feeds storagePageBody() pairs of root count and
 * setup flag. The others build an EmptyLibraryState over the fixture's database and hand it to an
 * EmptyLibraryView, which shows or hides itself as the state's body changes. Adding a root to the
 * database is what drives that change, so the tests wait on the state before they look at the
 * view.
 */
#include "app/catalog/ui/empty_library_view.h"
#include "app/catalog/roots/empty_library_state.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using namespace vlx;

TEST(StoragePageBodyChoice, TheEmptyStateNeedsKnownEmptyRootsAndFinishedSetup) {
    struct Case {
        std::optional<std::size_t> roots;
        bool onboarded;
        StoragePageBody body;
    };
    // An unknown count gives loading whatever the setup flag says, and a count above zero gives
    // the roots list even when setup has not finished, as with {1, false}. The flag decides just
    // for a count of 0.
    const std::vector<Case> cases = {
        {std::nullopt, true, StoragePageBody::loading},
        {std::nullopt, false, StoragePageBody::loading},
        {0, true, StoragePageBody::emptyLibrary},
        {0, false, StoragePageBody::setupWizard},
        {2, true, StoragePageBody::roots},
        {1, false, StoragePageBody::roots},
    };
    for (const Case& c : cases) {
        // An unknown count is printed as -1, so a failure message tells it apart from a known 0.
        EXPECT_EQ(storagePageBody(c.roots, c.onboarded), c.body)
            << (c.roots ? static_cast<int>(*c.roots) : -1) << ' ' << c.onboarded;
    }
}

class EmptyLibraryViewTest : public test::ScreenPiecesTest {
protected:
    void TearDown() override {
        // The state was built on the fixture's database, so it goes before the base class takes
        // its own things down.
        view = nullptr;
        state.reset();
        ScreenPiecesTest::TearDown();
    }
    void open(bool onboarded) {
        state = std::make_unique<EmptyLibraryState>(database(), [onboarded] { return onboarded; });
        view = new EmptyLibraryView(*state, [this] { ++addFlowsStarted; });
        show(view);
    }

    std::unique_ptr<EmptyLibraryState> state;
    EmptyLibraryView* view = nullptr;
    int addFlowsStarted = 0;
};

TEST_F(EmptyLibraryViewTest, AnEmptyLibraryOffersToAddARootUntilOneExists) {
    open(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 10000));
    QStringList texts;
    for (QLabel* label : view->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Your library is empty")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Corvanta tracks media inside folders you tell it about (library roots). Add one to start.")));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Your media servers, backup folder, and other settings are unchanged — "
                                      "they're ready to use as soon as you add a root.")));
    EXPECT_EQ(view->addButton()->text(), QStringLiteral("Add library root"));
    EXPECT_TRUE(view->addButton()->isEnabled());

    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    EXPECT_EQ(addFlowsStarted, 1);

    addRoot(QStringLiteral("/media/TV"));
    // The view is read straight after this wait, so it must already be hidden by the time the
    // state reports the roots body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->body() == StoragePageBody::roots; }, 10000));
    EXPECT_FALSE(view->isVisible());
}

// Before first-run setup has finished the wizard asks for folders instead.
TEST_F(EmptyLibraryViewTest, NoEmptyStateBeforeSetupHasFinished) {
    open(false);
    // The view is hidden while the count is still loading too, so the test first waits for the
    // wizard body and lets deferred work run. Otherwise the last check would pass before anything
    // was decided.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state->body() == StoragePageBody::setupWizard; }, 10000));
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_FALSE(view->isVisible());
}

}  // namespace

/*
 * Checks how the notices held by an InAppNoticeCenter turn into cards that a NoticeOverlay lays
 * over a window's content. The tests add notices to the centre, let deferred work run where layout
 * or removal depends on it, and then read the overlay's cards for order, place, text and colour.
 * The centre gets its delayed calls from HandTimers, so no waiting time runs out until a test
 * fires them. The last test builds its own overlay instead of using the fixture, because it needs
 * real buttons as content and a window that can take the keyboard.
 */
#include "app/automation/ui/notice_overlay.h"
#include "app/automation/ui/notice_card.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using E = NotificationEvent;

// Timers the test fires by hand, all at once.
class HandTimers {
public:
    // The delay is ignored and the call is just stored. The returned function points back to this
    // object, which therefore has to outlive the centre that uses it.
    InAppNoticeCenter::DelayedCall delayedCall() {
        return [this](std::chrono::milliseconds, std::function<void()> call) { pending_.push_back(std::move(call)); };
    }
    void fireAll() {
        // The calls are moved out before they run, because one of them may schedule another. The
        // new one lands in pending_ without disturbing the loop and waits for the next fireAll().
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& call : due) call();
    }

private:
    std::vector<std::function<void()>> pending_;
};

class NoticeOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = new QLabel(QStringLiteral("window content"));
        overlay = std::make_unique<NoticeOverlay>(content, centre);
        overlay->resize(900, 600);
        overlay->show();
    }

    // The error flag is passed separately from the event, and each notice takes a fresh id from
    // the centre.
    void add(E event, const char* title, std::optional<QString> summary = {}, bool isError = false) {
        centre.addNotice({centre.nextNoticeId(), event, QString::fromUtf8(title), std::move(summary), isError});
    }

    QStringList cardTitles() const {
        QStringList titles;
        for (NoticeCard* card : overlay->cards()) titles << card->notice().title;
        return titles;
    }

    // timers comes first because the centre is built from it, and overlay last because it refers
    // to the centre. They are destroyed in the opposite order.
    HandTimers timers;
    InAppNoticeCenter centre{timers.delayedCall()};
    QLabel* content = nullptr;
    std::unique_ptr<NoticeOverlay> overlay;
};

TEST_F(NoticeOverlayTest, TheContentFillsTheOverlayAndCardsStackNewestFirstAtTheBottomRight) {
    EXPECT_EQ(content->geometry(), overlay->rect());
    EXPECT_TRUE(overlay->cards().isEmpty());
    add(E::libraryScanComplete, "Library scan finished", QStringLiteral("3 new items in TV"));
    add(E::transcodeComplete, "Transcode finished");
    add(E::renameError, "Rename failed", {}, true);
    // Three cards show at once, so this fourth notice waits and is missing from the titles below,
    // although it is the newest.
    add(E::duplicateDetected, "Duplicates found");
    ASSERT_TRUE(test::flushDeferredWork());

    EXPECT_EQ(cardTitles(), (QStringList{QStringLiteral("Rename failed"), QStringLiteral("Transcode finished"),
                                         QStringLiteral("Library scan finished")}));
    const QList<NoticeCard*> cards = overlay->cards();
    const QRect bottom(cards.last()->mapTo(overlay.get(), QPoint(0, 0)), cards.last()->size());
    // QRect::right() and bottom() name the last pixel inside, hence the 1 taken off: in a width of
    // 900, a card ending at pixel 887 leaves a margin of 900 - 887 - 1 = 12.
    EXPECT_EQ(overlay->width() - bottom.right() - 1, NoticeOverlay::kEdgeMargin);
    EXPECT_EQ(overlay->height() - bottom.bottom() - 1, NoticeOverlay::kEdgeMargin);
    const QRect middle(cards.at(1)->mapTo(overlay.get(), QPoint(0, 0)), cards.at(1)->size());
    EXPECT_EQ(bottom.top() - middle.bottom() - 1, NoticeOverlay::kCardSpacing);
    EXPECT_EQ(cards.first()->width(), 320);
}

TEST_F(NoticeOverlayTest, WhileHeldNoCardShowsAndTheWaitingNoticesComeBackOnRelease) {
    // Held before the notice arrives, so the card must stay hidden without the notice being lost.
    overlay->setHeld(true);
    add(E::libraryScanComplete, "Library scan finished");
    ASSERT_TRUE(test::flushDeferredWork());
    auto* column = overlay->findChild<QWidget*>(QStringLiteral("inAppNoticeColumn"));
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->isVisible());

    overlay->setHeld(false);
    // There is no flush after the release, so the column has to show again within setHeld(false)
    // itself.
    EXPECT_TRUE(column->isVisible());
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("Library scan finished")});
}

TEST_F(NoticeOverlayTest, TheCloseButtonDismissesAndTheWaitingNoticeComesIn) {
    // The first three fill the places as c, b, a from the top, and d waits. Index 1 is therefore
    // b, and once it is closed d enters at the top: d, c, a.
    for (const char* title : {"a", "b", "c", "d"}) add(E::renameError, title, {}, true);
    ASSERT_TRUE(test::flushDeferredWork());
    NoticeCard* b = overlay->cards().at(1);
    ASSERT_EQ(b->notice().title, QStringLiteral("b"));
    EXPECT_EQ(b->closeButton()->toolTip(), QStringLiteral("Dismiss"));
    b->closeButton()->click();
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(cardTitles(), (QStringList{QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("a")}));
}

TEST_F(NoticeOverlayTest, ThePointerOnACardHoldsItWhileTheOthersLeave) {
    add(E::transcodeComplete, "held");
    add(E::libraryScanComplete, "not held");
    // The newest card comes first, so the one added earlier is at index 1.
    NoticeCard* held = overlay->cards().at(1);
    ASSERT_EQ(held->notice().title, QStringLiteral("held"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(held, &enter);
    // Runs the waiting calls of both notices. The one under the pointer has to outlast its own.
    timers.fireAll();
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_EQ(cardTitles(), QStringList{QStringLiteral("held")});
    // Pointers are compared because a new card with the same title would not have received the
    // enter event and would no longer be held.
    EXPECT_EQ(overlay->cards().front(), held);  // the same card, still under the pointer

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(held, &leave);
    // The first fireAll() used up the earlier calls, so whatever runs here was scheduled after it.
    timers.fireAll();
    ASSERT_TRUE(test::flushDeferredWork());
    EXPECT_TRUE(overlay->cards().isEmpty());
}

TEST_F(NoticeOverlayTest, ErrorCardsTakeTheErrorColourAndReadAsTitleAndSummary) {
    add(E::storageUnreachable, "Can't reach /srv/tv", QStringLiteral("Drive not connected."), true);
    add(E::libraryScanComplete, "Library scan finished");
    const QList<NoticeCard*> cards = overlay->cards();
    ASSERT_EQ(cards.size(), 2);
    const QColor errorColour = cards.at(1)->borderColour();
    EXPECT_NE(errorColour, cards.at(0)->borderColour());
    // The test sets no theme, so either the light red or the dark red passes.
    EXPECT_TRUE(errorColour == QColor(0xFC, 0xA5, 0xA5) || errorColour == QColor(0x99, 0x1B, 0x1B))
        << errorColour.name().toStdString();
    // Title and summary are joined by a full stop and a space. Without a summary the title stands
    // alone, with nothing added.
    EXPECT_EQ(cards.at(1)->accessibleName(), QStringLiteral("Can't reach /srv/tv. Drive not connected."));
    EXPECT_EQ(cards.at(0)->accessibleName(), QStringLiteral("Library scan finished"));
}

// A control at the foot of the content that has the keyboard stays in sight:
// the cards step up above it, and come back to the corner once it lets go.
TEST(NoticeOverlayFocus, TheCardsStepUpAboveTheControlThatHasTheKeyboard) {
    HandTimers timers;
    InAppNoticeCenter centre{timers.delayedCall()};
    auto* content = new QWidget;
    auto* head = new QPushButton(QStringLiteral("Rescan"), content);
    head->setGeometry(10, 10, 120, 30);
    auto* foot = new QPushButton(QStringLiteral("Delete"), content);
    // Covers x 760 to 879 and y 540 to 569, near the corner of a 900 by 600 overlay, where a card
    // 320 wide would lie over it.
    foot->setGeometry(760, 540, 120, 30);
    NoticeOverlay overlay(content, centre);
    overlay.resize(900, 600);
    overlay.show();
    // hasFocus() is true just in the active window, so the waits for focus below would time out
    // without this.
    QApplication::setActiveWindow(&overlay);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
    centre.addNotice({centre.nextNoticeId(), E::libraryScanComplete, QStringLiteral("Library scan finished"),
                      QStringLiteral("2 new items in Films"), false});
    ASSERT_TRUE(test::flushDeferredWork());
    ASSERT_EQ(overlay.cards().size(), 1);
    NoticeCard* card = overlay.cards().first();
    // Measured anew at each call, because the card moves when the focus changes.
    const auto cardRect = [&] { return QRect(card->mapTo(&overlay, QPoint(0, 0)), card->size()); };
    // These are the content's coordinates. They compare directly with the card's because the
    // content fills the overlay from its top left corner.
    const QRect footRect = foot->geometry();

    foot->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return foot->hasFocus(); }, 2000));
    EXPECT_FALSE(cardRect().intersects(footRect));
    // A card that had moved sideways would also pass the check before, so this one asks that it
    // stands above the button.
    EXPECT_LT(cardRect().bottom(), footRect.top());

    head->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return head->hasFocus(); }, 2000));
    // The head button is far from the corner, so the card has to return to its usual margin at the
    // bottom.
    EXPECT_EQ(overlay.height() - cardRect().bottom() - 1, NoticeOverlay::kEdgeMargin);
}

}  // namespace

/*
 * Exercises small feature widgets and cards by building them directly, feeding them pointer events
 * or clicks, and reading back their state. Pure helpers such as card placement, badge tooltips and
 * thumbnail size are checked with plain numbers and need no shown widget. The hover tests share
 * one helper that sends an enter event, so they do not depend on where the real pointer is.
 * Animated values are waited for, while target values are read at once.
 */
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/colour_dot.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/tap_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Delivers the enter event directly, so the widget has handled it by the time this returns. The
// point (2, 2) lies inside the widgets tested here.
void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

TEST(FeatureViews, AHoverLiftRisesWithThePointerAndSettlesWhenItLeaves) {
    vlx::TapPanel card([] {});
    card.resize(200, 80);
    card.show();
    auto* lift = new vlx::HoverLift(&card);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(card.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color().alpha(), 0);
    hover(&card);
    // The target jumps to 1 as soon as the pointer enters, while the current lift gets there over
    // time. That is why the next check waits up to two seconds before the shadow's final look is
    // compared.
    EXPECT_EQ(lift->targetLift(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lift->lift() == 1.0; }, 2000));
    EXPECT_EQ(shadow->color(), QColor::fromRgbF(0, 0, 0, 0.15f));
    EXPECT_EQ(shadow->offset(), QPointF(0, 2));
    EXPECT_EQ(shadow->blurRadius(), 8.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&card, &leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lift->lift() == 0.0; }, 2000));
    // The effect stays attached at rest; a fully transparent colour is what hides the shadow.
    EXPECT_EQ(shadow->color().alpha(), 0);
}

TEST(FeatureViews, CoachTipCardSitsUnderItsAnchorOrAboveIt) {
    using vlx::CoachTipCard;
    const QSizeF window(1000, 700);
    // The card is centred under the anchor with a gap of 8. The anchor's middle is 400 + 100 =
    // 500, and half of a placement width of 320 taken off gives 340; its bottom edge 140 plus 8
    // gives 148.
    EXPECT_EQ(CoachTipCard::anchoredPosition(QRectF(400, 100, 200, 40), window), QPointF(340, 148));
    // Centring would give 20 - 160 = -140, so the left margin of 12 applies.
    EXPECT_EQ(CoachTipCard::anchoredPosition(QRectF(0, 100, 40, 40), window).x(), 12);
    // Centring would give 970 - 160 = 810, so the card stops at 1000 - 320 - 12 = 668, which keeps
    // the same margin on the right.
    EXPECT_EQ(CoachTipCard::anchoredPosition(QRectF(950, 100, 40, 40), window).x(), 668);
    // Near the bottom the card goes above the anchor, never lower than 532 nor above 12.
    EXPECT_EQ(CoachTipCard::anchoredPosition(QRectF(400, 600, 100, 40), window).y(), 432);
    // Above the anchor, the top is the anchor's top less 168: 690 - 168 = 522, and in the case
    // before it 600 - 168 = 432.
    EXPECT_EQ(CoachTipCard::anchoredPosition(QRectF(400, 690, 100, 5), window).y(), 522);
    // Here 150 - 168 = -18 would leave the window, so the upper limit of 12 wins.
    EXPECT_EQ(CoachTipCard::anchoredPosition(QRectF(400, 150, 100, 400), QSizeF(1000, 300)).y(), 12);
}

TEST(FeatureViews, SmallRowsShowOutsideTextPlainly) {
    vlx::RightClickHint hint(QStringLiteral("episode"));
    EXPECT_EQ(hint.textLabel()->text(), QStringLiteral("Right-click any episode for more actions"));
    vlx::MatchLogicText log(QStringLiteral("<b>score</b> 0.91"));
    // Plain text keeps the tags in a log line visible as characters instead of letting the label
    // render them as markup.
    EXPECT_EQ(log.textFormat(), Qt::PlainText);
}

TEST(FeatureViews, DateFilterDialog) {
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 30));
    // The chip's wording alone tells start from end, and the dialog's title follows the same
    // split.
    EXPECT_TRUE(vlx::DateFilterDialog::isStartChip(QStringLiteral("From 1 March")));
    EXPECT_TRUE(vlx::DateFilterDialog::isStartChip(QStringLiteral("Filter from date")));
    EXPECT_FALSE(vlx::DateFilterDialog::isStartChip(QStringLiteral("Filter to date")));
    vlx::DateFilterDialog start(QStringLiteral("Filter from date"), now);
    EXPECT_EQ(start.windowTitle(), QStringLiteral("Select start date"));
    EXPECT_EQ(vlx::DateFilterDialog(QStringLiteral("To"), now).windowTitle(), QStringLiteral("Select end date"));
    EXPECT_LE(start.maximumWidth(), 368);
    EXPECT_EQ(start.selectedMoment(), now);  // OK without picking hands over the current moment
    start.calendar()->setSelectedDate(QDate(2026, 3, 2));
    // A picked day starts at midnight, so the 9:30 of the current moment is not carried over to
    // it.
    EXPECT_EQ(start.selectedMoment(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    QPushButton* cancel = nullptr;
    for (QPushButton* b : start.findChildren<QPushButton*>()) {
        if (b->text() == u"Cancel") cancel = b;
    }
    // The button is found by its text, so a changed caption stops the test here instead of
    // crashing on the click below.
    ASSERT_NE(cancel, nullptr);
    start.show();
    cancel->click();
    EXPECT_EQ(start.result(), QDialog::Rejected);
}

TEST(FeatureViews, CoachTipCardDismissesFromBothControls) {
    int dismissed = 0;
    vlx::CoachTipCard card(QStringLiteral("Drag files here"), QStringLiteral("Drop <folders> too."),
                           [&] { ++dismissed; });
    EXPECT_EQ(card.width(), 340);
    EXPECT_EQ(card.dismissControl()->toolTip(), QStringLiteral("Dismiss"));
    EXPECT_EQ(card.gotItButton()->text(), QStringLiteral("Got it"));
    card.dismissControl()->click();
    card.gotItButton()->click();
    // Both controls run the same callback, and the card does not block a second call: one click on
    // each makes two.
    EXPECT_EQ(dismissed, 2);
    // Without an anchor the card goes to the top right, 24 from both edges: 1280 - 340 - 24 = 916.
    // The width here is the card's own 340.
    EXPECT_EQ(vlx::CoachTipCard::unanchoredPosition(QSize(1280, 720)), QPoint(916, 24));
}

TEST(FeatureCards, MatchBadgeColoursAndTooltips) {
    using vlx::MatchAttention;
    EXPECT_TRUE(vlx::isCautionMatchBadge(MatchAttention::needsVerification));
    EXPECT_TRUE(vlx::isCautionMatchBadge(MatchAttention::checkMatch));
    EXPECT_TRUE(vlx::isCautionMatchBadge(MatchAttention::notAShow));
    EXPECT_FALSE(vlx::isCautionMatchBadge(MatchAttention::needsMatch));
    EXPECT_TRUE(vlx::matchBadgeTooltip(MatchAttention::needsVerification, QStringLiteral("Year differs."))
                    .startsWith(QStringLiteral("Year differs. Open Fix match")));
    EXPECT_TRUE(vlx::matchBadgeTooltip(MatchAttention::needsVerification, std::nullopt)
                    .startsWith(QStringLiteral("The match may be wrong. ")));
    EXPECT_TRUE(vlx::matchBadgeTooltip(MatchAttention::notAShow, std::nullopt)
                    .startsWith(QStringLiteral("This name looks like a folder label")));
    EXPECT_TRUE(vlx::matchBadgeTooltip(MatchAttention::needsMatch, std::nullopt)
                    .startsWith(QStringLiteral("Nothing matched")));
    vlx::MatchBadge badge(QStringLiteral("Needs verification"), MatchAttention::needsVerification, std::nullopt, [] {});
    badge.show();
    const bool dark = vlx::paletteOf(&badge).isDark();
    // The style sheet is searched for the red channel in decimal: 0xFC is 252 on a dark palette
    // and 0x92 is 146 on a light one. The palette is asked first because the test may run under
    // either.
    EXPECT_TRUE(badge.styleSheet().contains(QString::number(QColor(dark ? 0xFCD34D : 0x92400E).red())));
}

TEST(FeatureCards, FilterDropDownAndChoiceCard) {
    QString picked;
    std::unique_ptr<vlx::AppComboBox> box(
        vlx::makeFilterDropDown(QStringLiteral("genre"), {QStringLiteral("All"), QStringLiteral("Drama")},
                                QStringLiteral("All"), QStringLiteral("Drama"), [&](const QString& v) { picked = v; }));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Filter by genre"));
    // The "All" option is only shown as "Any genre"; the callback below still receives the stored
    // value "All".
    EXPECT_EQ(box->itemText(0), QStringLiteral("Any genre"));
    EXPECT_EQ(box->currentIndex(), 1);
    // Emitting the signal does not move the current index, which stays at 1. The picked value
    // therefore has to come from the index passed along, not from the box's current entry.
    Q_EMIT box->activated(0);
    EXPECT_EQ(picked, QStringLiteral("All"));

    int pressed = 0;
    vlx::ChoiceCard card(QStringLiteral("Portable"), QStringLiteral("Keep settings beside the program"), QIcon(), false,
                         [&] { ++pressed; });
    card.resize(300, 80);
    card.show();
    const vlx::AppPalette palette = vlx::paletteOf(&card);
    EXPECT_EQ(card.targetFill(), palette.surfaceColor());
    hover(&card);
    // The fill is read as a target, so no wait for a colour change is needed.
    EXPECT_EQ(card.targetFill(), palette.subtleSurfaceColor());
    QTest::mouseClick(&card, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(card.checkMark()->isVisible());
    vlx::ChoiceCard chosen(QStringLiteral("t"), QStringLiteral("s"), QIcon(), true, {});
    EXPECT_EQ(chosen.borderWidth(), 2.0);
}

TEST(FeatureCards, StackThumbnailWidthFollowsItsItems) {
    EXPECT_EQ(vlx::stackThumbnailSize(0, 36), QSizeF(36, 36));
    EXPECT_EQ(vlx::stackThumbnailSize(1, 36), QSizeF(36, 36));
    // Each card behind the first adds 0.22 of the height, and at most two are added: 2 * 0.22 * 36
    // + 36 = 51.84. No items still takes one full square.
    EXPECT_EQ(vlx::stackThumbnailSize(4, 36), QSizeF(2 * 0.22 * 36 + 36, 36));  // only three cards
}

TEST(FeatureCards, CardSurfaceRaisesOnHoverOrSelection) {
    vlx::CardSurface card(new QLabel(QStringLiteral("Switching Yard")));
    card.resize(200, 120);
    card.show();
    EXPECT_FALSE(card.isRaised());
    // The effect exists from the start and is merely switched off, so it can be reached through
    // graphicsEffect() before any hover.
    EXPECT_FALSE(card.graphicsEffect()->isEnabled());
    hover(&card);
    EXPECT_TRUE(card.isRaised());
    EXPECT_TRUE(card.graphicsEffect()->isEnabled());
    // Selection raises the card without a pointer, and null content is accepted.
    vlx::CardSurface selected(nullptr, true);
    EXPECT_TRUE(selected.isRaised());
}

}  // namespace

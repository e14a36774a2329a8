// The "Duplicate reviews" section of the storage settings, shown offscreen
// over real settings: it counts the groups marked as intentional and forgets
// them only when the user says "Reset all".
#include "app/trash/ui/duplicates/duplicate_reviews_section.h"

#include "app/trash/duplicates/duplicate_detection.h"
#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

using DuplicateReviewsSectionTest = test::RenameUiTest;

// Answers the question that opens next with the button of that label.
void answerNextQuestion(const QString& button, QString* text) {
    // Call this before the click that opens the box. That click does not return until the box is
    // answered, and the zero timer fires in the event loop running meanwhile. The string behind
    // text must still exist then.
    QTimer::singleShot(0, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed assertion leaves this lambda alone; the test itself carries on.
        ASSERT_NE(box, nullptr);
        *text = box->text();
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button) candidate->click();
    });
}

TEST_F(DuplicateReviewsSectionTest, ResetAllForgetsTheMarkedGroupsOnlyWhenConfirmed) {
    // Four keys of three kinds, since the section counts marked groups whatever their prefix.
    const QSet<QString> marked{u"hash:a"_s, u"hash:b"_s, u"name:c"_s, u"match:d"_s};
    ASSERT_TRUE(storeDuplicateAcks(*settings, marked));
    auto* section = new DuplicateReviewsSection(*settings);
    show(section);
    auto* reset = find<QPushButton>(u"duplicate-reviews-reset"_s);
    EXPECT_EQ(find<QLabel>(u"duplicate-reviews-count"_s)->text(), u"4 duplicate group(s) marked as intentional — they're hidden from future scans."_s);
    EXPECT_TRUE(reset->isEnabled());

    QString question;
    answerNextQuestion(u"Cancel"_s, &question);
    reset->click();
    EXPECT_TRUE(
        question.startsWith(u"4 duplicate group(s) you marked as intentional will reappear in the next scan."_s));
    // Cancel must leave the stored keys as they were, not just the number on screen.
    EXPECT_EQ(loadDuplicateAcks(*settings), marked);
    EXPECT_EQ(section->count(), 4);

    answerNextQuestion(u"Reset all"_s, &question);
    reset->click();
    // The setting is removed altogether, not stored as an empty list.
    EXPECT_FALSE(settings->getString(QString::fromLatin1(kDuplicateGroupAcksKey)).has_value());
    EXPECT_EQ(section->count(), 0);
    EXPECT_EQ(find<QLabel>(u"duplicate-reviews-count"_s)->text(), u"No duplicate groups marked as intentional."_s);
    EXPECT_FALSE(reset->isEnabled());
    // The message saying the marks were cleared may appear after the click has returned, so it is
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QMessageBox*>(u"duplicate-reviews-cleared"_s); }, 5000));
}

// With no stored keys the section counts zero and offers nothing to reset.
TEST_F(DuplicateReviewsSectionTest, NothingMarkedLeavesResetDisabled) {
    auto* section = new DuplicateReviewsSection(*settings);
    show(section);
    EXPECT_EQ(section->count(), 0);
    EXPECT_FALSE(find<QPushButton>(u"duplicate-reviews-reset"_s)->isEnabled());
}

}  // namespace
}  // namespace vlx

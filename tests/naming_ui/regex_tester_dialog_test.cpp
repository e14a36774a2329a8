// The regex tester, driven offscreen through its boxes: counts and cards,
// errors and warnings, the Track Record names, and the test running off the
// UI thread after typing pauses, with only the latest result shown.
#include "app/naming/ui/regex_tester/regex_tester_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Drives the dialog through the object names of its widgets. Results arrive after a pause, so
// tests wait for them with summaryBecomes() or qWaitFor.
class RegexTesterDialogTest : public ::testing::Test {
protected:
    // Without an `evaluation` the dialog runs its own. Calling this again replaces the dialog, so
    // widget pointers from before are no longer valid.
    void open(QStringList names = {}, RegexTesterEvaluation evaluation = {}) {
        dialog = std::make_unique<RegexTesterDialog>(std::move(names), nullptr, std::move(evaluation));
        dialog->show();
    }

    // Finds hidden widgets as well, so visibility has to be checked separately. A name that is not
    // found records a failure and returns null.
    template <class T>
    T* find(const QString& name) {
        auto* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QLineEdit* pattern() { return find<QLineEdit>(u"regex-pattern"_s); }
    QPlainTextEdit* samples() { return find<QPlainTextEdit>(u"regex-samples"_s); }
    // A hidden label reads as empty, so text left over from an earlier run is not taken for a
    // current result.
    QString summary() {
        auto* label = find<QLabel>(u"regex-summary"_s);
        return label->isVisible() ? label->text() : QString();
    }
    QString cards() { return find<QTextBrowser>(u"regex-results"_s)->toPlainText(); }
    bool visible(const QString& name) { return find<QWidget>(name)->isVisible(); }

    // Waits for the summary the test expects; the run happens after a pause.
    bool summaryBecomes(const QString& expected) {
        return QTest::qWaitFor([&] { return summary() == expected; }, 5000);
    }

    std::unique_ptr<RegexTesterDialog> dialog;
};

TEST_F(RegexTesterDialogTest, CountsMatchesAndLinesAndFollowsTheCaseToggle) {
    open();
    samples()->setPlainText(u"Abc\nbanana"_s);
    pattern()->setText(u"a"_s);
    // With case respected, "Abc" has no small "a" and "banana" has three. Ignoring case adds the
    // "A", which makes 4 matches in 2 lines.
    ASSERT_TRUE(summaryBecomes(u"3 matches in 1 line"_s));
    find<QCheckBox>(u"regex-case"_s)->setChecked(false);
    ASSERT_TRUE(summaryBecomes(u"4 matches in 2 lines"_s));
    EXPECT_TRUE(cards().contains(u"Line 1  1 match \nAbc\nMatch 1 — Group 0: A"_s)) << cards().toStdString();
    EXPECT_TRUE(cards().contains(u"Line 2  3 matches \nbanana"_s));
}

TEST_F(RegexTesterDialogTest, CardsShowEmptyLinesGroupsThatTookNoPartAndTheRenamedLine) {
    open();
    // The line break at the end makes a second, empty line, which gets a card of its own.
    samples()->setPlainText(u"s1\n"_s);
    find<QLineEdit>(u"regex-replacement"_s)->setText(u"$1"_s);
    pattern()->setText(u"(\\d)(x)?"_s);
    ASSERT_TRUE(summaryBecomes(u"1 match in 1 line"_s));
    // The digit matches and the optional "x" does not, so group 2 is shown as (null). The
    // replacement is used literally: "$1" is not expanded, and "s1" becomes "s$1".
    EXPECT_EQ(cards(),
              u"Line 1  1 match \ns1\nMatch 1 — Group 0: 1\nMatch 1 — Group 1: 1\nMatch 1 — Group 2: (null)\n"
              u"→ s$1\n\nLine 2\n(empty line)\n→ "_s);

    // Clearing the pattern hides the results at once, without the pause, so nothing is waited for
    // here.
    pattern()->clear();
    EXPECT_FALSE(visible(u"regex-summary"_s));
    EXPECT_FALSE(visible(u"regex-results"_s));
    EXPECT_EQ(find<QLabel>(u"regex-no-results"_s)->text(), u"Enter a pattern and test strings to see results"_s);
    // A pattern that finds nothing still shows a summary with zeros, unlike an empty pattern.
    pattern()->setText(u"z"_s);
    ASSERT_TRUE(summaryBecomes(u"0 matches in 0 lines"_s));
}

TEST_F(RegexTesterDialogTest, ErrorsReplaceTheResultsAndRiskyPatternsWarn) {
    open();
    samples()->setPlainText(u"aab"_s);
    pattern()->setText(u"(a"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(u"regex-error"_s); }, 5000));
    EXPECT_EQ(find<QLabel>(u"regex-error-text"_s)->text(), u"Invalid regex pattern"_s);
    EXPECT_EQ(summary(), QString());
    EXPECT_FALSE(visible(u"regex-results"_s));

    // The nested repetition brings a warning, but the pattern is still run and "aab" matches once.
    pattern()->setText(u"(a+)+b"_s);
    ASSERT_TRUE(summaryBecomes(u"1 match in 1 line"_s));
    EXPECT_FALSE(visible(u"regex-error"_s));
    EXPECT_TRUE(visible(u"regex-warning"_s));
    EXPECT_TRUE(find<QLabel>(u"regex-warning-text"_s)->text().contains(u"catastrophic backtracking"_s));

    // Tests both sides of the limit: 1000 characters still run and find nothing, and 1001 are
    // refused with an error.
    pattern()->setText(QString(1000, u'a'));
    ASSERT_TRUE(summaryBecomes(u"0 matches in 0 lines"_s));
    pattern()->setText(QString(1001, u'a'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(u"regex-error"_s); }, 5000));
    EXPECT_EQ(find<QLabel>(u"regex-error-text"_s)->text(), u"Pattern too long (max 1000 characters)"_s);
}

TEST_F(RegexTesterDialogTest, TrackRecordNamesFillTheTestStringsUpToTwoHundred) {
    open();
    // Without names the button is not created at all. find() would record that as a failure, so
    // findChild is used.
    EXPECT_EQ(dialog->findChild<QPushButton*>(u"regex-load-track-record"_s), nullptr);

    QStringList names;
    for (int i = 0; i < 205; ++i) names << u"file %1.mkv"_s.arg(i);
    open(names);
    auto* load = find<QPushButton>(u"regex-load-track-record"_s);
    // The label counts all 205 names although only the first 200 are loaded. They replace the
    // typed text, and "file" occurs once in each line.
    EXPECT_EQ(load->text(), u"Load Track Record (205)"_s);
    samples()->setPlainText(u"typed"_s);
    pattern()->setText(u"file"_s);
    load->click();
    EXPECT_EQ(samples()->toPlainText(), names.mid(0, 200).join(u'\n'));
    ASSERT_TRUE(summaryBecomes(u"200 matches in 200 lines"_s));
}

// A stand-in test whose runs can be held until the test lets them go.
struct HeldEvaluation {
    QMutex mutex;
    QList<RegexTesterInput> inputs;
    QList<QThread*> threads;
    QSemaphore started;
    QSemaphore release;

    RegexTesterResult run(const RegexTesterInput& input) {
        {
            // Runs happen on another thread, so the lists are locked. The lock ends before the
            // wait below, so that patterns() can be called while a run is held.
            QMutexLocker lock(&mutex);
            inputs.append(input);
            threads.append(QThread::currentThread());
        }
        // Released only after the input is recorded, so a test that has acquired `started` finds
        // the run in the lists.
        started.release();
        // The time limit keeps a test that fails early from leaving the thread blocked for good.
        if (!release.tryAcquire(1, 5000)) return {};
        RegexTesterResult result;
        // The pattern travels in the error text, so the dialog shows which run a result came from.
        result.error = u"result of "_s + input.pattern;
        return result;
    }
    QStringList patterns() {
        QMutexLocker lock(&mutex);
        QStringList patterns;
        for (const auto& input : inputs) patterns << input.pattern;
        return patterns;
    }
};

TEST_F(RegexTesterDialogTest, TestsRunOffTheUiThreadAfterTypingPausesAndOnlyTheLatestResultShows) {
    // The evaluation shares ownership, so a run still going on its thread keeps this object alive.
    auto held = std::make_shared<HeldEvaluation>();
    open({}, [held](const RegexTesterInput& input) { return held->run(input); });
    samples()->setPlainText(u"line"_s);
    for (const QString& typed : {u"a"_s, u"ab"_s, u"abc"_s}) pattern()->setText(typed);
    // Polls without blocking, since the pause after typing can only end while the event loop of
    // this thread is running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started.tryAcquire(1, 0); }, 5000));
    EXPECT_EQ(held->patterns(), QStringList{u"abc"_s}) << "keystrokes within the pause make one run";
    EXPECT_NE(held->threads.value(0), QThread::currentThread());

    // The UI stays free while a run is held: typing goes on.
    pattern()->setText(u"abcd"_s);
    pattern()->setText(u"abcde"_s);
    // Waits longer than the pause, so a second run would have started by now if the dialog allowed
    // two at once.
    ASSERT_TRUE(test::waitPastTimersDueWithin(RegexTesterDialog::kSettleDelay)) << "past the pause after the typing";
    EXPECT_EQ(held->patterns(), QStringList{u"abc"_s}) << "one run at a time";

    held->release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->started.tryAcquire(1, 0); }, 5000));
    // "abcd" was typed over before it could run, so only the last text follows "abc".
    EXPECT_EQ(held->patterns(), (QStringList{u"abc"_s, u"abcde"_s}));
    EXPECT_FALSE(visible(u"regex-error"_s)) << "the result for \"abc\" came after the boxes changed";

    held->release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible(u"regex-error"_s); }, 5000));
    EXPECT_EQ(find<QLabel>(u"regex-error-text"_s)->text(), u"result of abcde"_s);
}

}  // namespace
}  // namespace vlx

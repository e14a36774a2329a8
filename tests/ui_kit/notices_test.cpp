/*
 * Takes notice bars through their whole life: shown, timed, held, hovered, closed and placed
 * around other widgets. The fixture gives the window's host a manual scheduler, so a delay is
 * checked as a number and time runs out when a test calls fireAll. A bar emits closed at once but
 * is destroyed later through the event loop, which is why tests count the signal and often keep
 * the bar in a QPointer. The layout test at the end uses real theme and scale objects instead,
 * because it measures styled heights.
 */
#include "app/ui_kit/notices.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vlx::NoticeBar;
using vlx::NoticeHost;

// Timers that fire only when the test says so.
struct ManualScheduler {
    // One requested timer. The context pointer turns null when its object is destroyed, which
    // fireAll uses to skip the entry.
    struct Pending {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> fire;
    };
    std::vector<Pending> pending;
    // The returned function captures this, so the struct must stay at its address while a host can
    // still call it.
    NoticeHost::Scheduler function() {
        return [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) {
            pending.push_back({delay, context, std::move(fire)});
        };
    }
    // Empties the queue before running anything: work that schedules again lands in the new
    // pending list and waits for the next call, instead of growing the vector under the loop.
    // Entries whose context has died are dropped, as QTimer::singleShot does with a context
    // object.
    void fireAll() {
        for (Pending& p : std::exchange(pending, {})) {
            if (p.context) p.fire();
        }
    }
};

vlx::TextNoticeOptions options(std::optional<QString> error, std::optional<QString> next = std::nullopt,
                               std::chrono::milliseconds duration = 8000ms) {
    vlx::TextNoticeOptions o;
    o.error = std::move(error);
    o.next = std::move(next);
    o.duration = duration;
    return o;
}

class NoticesTest : public ::testing::Test {
protected:
    // The size matters to the placement test, whose button rectangles are given in window
    // coordinates. The scheduler goes in before a test shows its first notice, so that the first
    // timer is captured too.
    void SetUp() override {
        window.resize(900, 600);
        window.show();
        NoticeHost::of(&window)->setScheduler(timers.function());
    }
    NoticeHost* host() { return NoticeHost::of(&window); }
    template <typename T>
    T* find(NoticeBar* bar, const char* name = nullptr) {
        return name ? bar->findChild<T*>(QLatin1String(name)) : bar->findChild<T*>();
    }
    QWidget window;
    ManualScheduler timers;
};

TEST_F(NoticesTest, TitleOnlyNoticeExpiresAfterItsTime) {
    QPointer<NoticeBar> bar = vlx::showTextNotice(&window, QStringLiteral("Could not back up the library"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->title(), QStringLiteral("Could not back up the library"));
    EXPECT_EQ(bar->severity(), vlx::NoticeSeverity::Error);
    // With neither an error nor a next step there is no content widget at all, not an empty one.
    EXPECT_EQ(bar->content(), nullptr);
    EXPECT_NE(bar->closeButton(), nullptr);
    ASSERT_EQ(timers.pending.size(), 1u);
    EXPECT_EQ(timers.pending[0].delay, 8000ms);
    QSignalSpy closed(bar.data(), &NoticeBar::closed);
    timers.fireAll();
    EXPECT_EQ(closed.count(), 1);
    // A closed bar may still be listed while it leaves, so a hidden one is accepted here; the wait
    // below demands that it is really destroyed.
    EXPECT_TRUE(host()->bars().isEmpty() || host()->bars().first()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, 2000));
}

TEST_F(NoticesTest, CloseButtonRemovesTheBarAndTheLateTimerDoesNothing) {
    QPointer<NoticeBar> bar = vlx::showTextNotice(&window, QStringLiteral("Nothing was exported"),
                                                  options(std::nullopt, std::nullopt, 1000ms));
    QSignalSpy closed(bar.data(), &NoticeBar::closed);
    bar->closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
    // The scheduler has no way to cancel, so the 1000 ms entry is still queued after the click.
    // Firing it must not emit closed a second time.
    timers.fireAll();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(NoticesTest, HeldNoticesStayHiddenWithTheirTimeStoppedAndComeBackWithFullTime) {
    QPointer<NoticeBar> before =
        vlx::showTextNotice(&window, QStringLiteral("1 entry removed"), options(std::nullopt, std::nullopt, 30000ms));
    host()->setHeld(true);
    EXPECT_FALSE(host()->isVisible());
    // The close scheduled before the hold is void: the offer outlives it.
    timers.fireAll();
    ASSERT_FALSE(before.isNull());
    QPointer<NoticeBar> during = vlx::showTextNotice(&window, QStringLiteral("Backup finished"));
    EXPECT_FALSE(host()->isVisible());
    // fireAll has taken out the old entry, so an empty queue shows that a notice made during the
    // hold asks for no time yet.
    EXPECT_TRUE(timers.pending.empty());

    host()->setHeld(false);
    EXPECT_TRUE(host()->isVisible());
    // Both bars ask for time when the hold ends, in the order they were shown, and each gets its
    // full duration and not a remainder.
    ASSERT_EQ(timers.pending.size(), 2u);
    EXPECT_EQ(timers.pending[0].delay, 30000ms);
    EXPECT_EQ(timers.pending[1].delay, 8000ms);
    timers.fireAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return before.isNull() && during.isNull(); }, 2000));
}

TEST_F(NoticesTest, ContentFollowsHintAndErrorDetail) {
    // An error made of white space alone counts as no error, so again there is no content.
    QPointer<NoticeBar> blank = vlx::showTextNotice(&window, QStringLiteral("t"), options(QStringLiteral("  \n ")));
    EXPECT_EQ(blank->content(), nullptr);

    QPointer<NoticeBar> hintOnly =
        vlx::showTextNotice(&window, QStringLiteral("t"), options(std::nullopt, QStringLiteral("Check the folder.")));
    ASSERT_NE(hintOnly->content(), nullptr);
    EXPECT_FALSE(hintOnly->isLongContent());
    EXPECT_EQ(hintOnly->content()->findChild<vlx::ErrorDetailsRow*>(), nullptr);

    // An error detail makes the content long, which a hint alone did not. The row keeps the
    // trimmed text, without the leading spaces and the trailing newline.
    QPointer<NoticeBar> both = vlx::showTextNotice(
        &window, QStringLiteral("t"), options(QStringLiteral("  disk full \n"), QStringLiteral("Free space.")));
    EXPECT_TRUE(both->isLongContent());
    auto* row = both->content()->findChild<vlx::ErrorDetailsRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->errorText(), QStringLiteral("disk full"));
    EXPECT_EQ(both->content()->findChild<QLabel*>(QStringLiteral("vlxNoticeNext"))->text(),
              QStringLiteral("Free space."));
}

// A notice's action button runs its work once and takes the notice away.
TEST_F(NoticesTest, TheActionButtonRunsItsWorkAndClosesTheNotice) {
    int ran = 0;
    QPointer<NoticeBar> bar = vlx::showTextNotice(
        &window, QStringLiteral("Waiting for a drive"), options(QStringLiteral("\"/media/Films\" cannot be found")),
        vlx::NoticeAction{QStringLiteral("Stop waiting"), [&ran] { ++ran; }});
    ASSERT_TRUE(bar);
    auto* button = bar->content()->findChild<QPushButton*>(QStringLiteral("vlxNoticeAction"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Stop waiting"));
    QSignalSpy closed(bar.data(), &NoticeBar::closed);

    // The event loop does not run between the click and the checks, so both the work and the
    // closing have to happen within the click itself.
    button->click();

    EXPECT_EQ(ran, 1);
    EXPECT_EQ(closed.count(), 1);
}

// A saved file's notice: the heading, the path, then "Open folder" and,
// 8 points after it in the same row, "Dismiss"; gone after the standard five
// seconds.
TEST_F(NoticesTest, ASavedFilesNoticeShowsItsPathWithOpenFolderForFiveSeconds) {
    const QString path = QStringLiteral("/home/sam/Exports/track-record.csv");
    QPointer<NoticeBar> bar = vlx::showInfoNotice(&window, path, QStringLiteral("12 entries exported"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->title(), QStringLiteral("12 entries exported"));
    EXPECT_EQ(bar->severity(), vlx::NoticeSeverity::Success);
    EXPECT_TRUE(bar->isLongContent());
    auto* shown = bar->content()->findChild<QLabel*>(QStringLiteral("vlxNoticePath"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), path);
    auto* open = bar->content()->findChild<QPushButton*>(QStringLiteral("vlxNoticeOpenFolder"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open folder"));
    ASSERT_NE(bar->closeButton(), nullptr);
    EXPECT_EQ(bar->closeButton()->toolTip(), QStringLiteral("Dismiss"));
    ASSERT_TRUE(bar->content()->isAncestorOf(bar->closeButton()));
    // The button row has to be the second item in the layout that holds it; another item placed
    // before it would break this lookup.
    auto* row = qobject_cast<QBoxLayout*>(open->parentWidget()->layout()->itemAt(1)->layout());
    ASSERT_NE(row, nullptr);
    // A stretch or spacer would count as an item too, so 2 means the buttons and nothing else.
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemAt(0)->widget(), open);
    EXPECT_EQ(row->itemAt(1)->widget(), bar->closeButton());
    EXPECT_EQ(row->spacing(), 8);
    ASSERT_EQ(timers.pending.size(), 1u);
    EXPECT_EQ(timers.pending[0].delay, 5000ms);
    QSignalSpy closed(bar.data(), &NoticeBar::closed);
    bar->closeButton()->click();
    EXPECT_EQ(closed.count(), 1);
}

// The text inside a notice takes the notice's own colour, as its title does,
// whatever the window's text colour; error details keep the danger colour.
TEST_F(NoticesTest, TheContentsTextTakesTheNoticesColourAndErrorDetailsKeepTheirs) {
    QPalette light = window.palette();
    // White sets a label that merely inherits the window's colour apart from one that takes the
    // notice's.
    light.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(light);
    QPointer<NoticeBar> bar = vlx::showTextNotice(&window, QStringLiteral("Could not save"),
                                                  options(QStringLiteral("disk full"), QStringLiteral("Free space.")));
    ASSERT_TRUE(bar);
    QLabel* title = nullptr;
    for (QLabel* label : bar->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Could not save")) title = label;
    }
    ASSERT_NE(title, nullptr);
    const QColor noticeText = title->palette().color(QPalette::WindowText);
    // Guards the checks below: if the title were white itself, a hint that only inherited the
    // window's colour would match it and prove nothing.
    ASSERT_NE(noticeText, QColor(Qt::white));
    auto* hint = bar->content()->findChild<QLabel*>(QStringLiteral("vlxNoticeNext"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), noticeText);
    auto* details = bar->content()->findChild<vlx::ErrorDetailsRow*>();
    ASSERT_NE(details, nullptr);
    EXPECT_NE(details->textLabel()->palette().color(QPalette::WindowText), noticeText);
}

TEST_F(NoticesTest, LongErrorShowsThreeLinesButCopiesAll) {
    const QString error = QStringLiteral("line one\nline two\nline three\nline four\nline five");
    QPointer<NoticeBar> bar = vlx::showTextNotice(&window, QStringLiteral("Failed"), options(error));
    auto* row = bar->content()->findChild<vlx::ErrorDetailsRow*>();
    ASSERT_NE(row, nullptr);
    // How much text fits depends on the label's width, so elision can be checked only after layout
    // has given it one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->textLabel()->width() > 0; }, 2000));
    EXPECT_TRUE(row->textLabel()->isElided());
    // Two line breaks make three lines, out of the five in the error.
    EXPECT_EQ(row->textLabel()->text().count(u'\n'), 2);
    EXPECT_TRUE(row->textLabel()->text().endsWith(u'…'));
    EXPECT_EQ(row->copyButton()->toolTip(), QStringLiteral("Copy error"));

    // Drops the error notice's own timer, so the single entry checked at the end belongs to the
    // notice about copying.
    timers.pending.clear();
    row->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host()->bars().size() == 2; }, 2000));
    NoticeBar* copied = host()->bars().last();
    EXPECT_EQ(copied->title(), QStringLiteral("Error copied"));
    EXPECT_EQ(copied->severity(), vlx::NoticeSeverity::Success);
    EXPECT_NE(copied->closeButton(), nullptr);
    ASSERT_EQ(timers.pending.size(), 1u);
    EXPECT_EQ(timers.pending[0].delay, 5000ms);
}

TEST_F(NoticesTest, CopiedNoticeOnlyForAViewStillShown) {
    vlx::copyToClipboardWithNotice(&window, QStringLiteral("/media/a.mkv"), QStringLiteral("file path"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/media/a.mkv"));
    // The clipboard is filled at once, but the notice follows through the event loop and has to be
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host()->bars().size() == 1; }, 2000));
    EXPECT_EQ(host()->bars().first()->title(), QStringLiteral("Copied file path"));
    // Unlike "Error copied", which can be dismissed and stays 5000 ms, this notice has no button
    // and leaves after 3500 ms.
    EXPECT_EQ(host()->bars().first()->closeButton(), nullptr);
    EXPECT_EQ(timers.pending.back().delay, 3500ms);

    // The window owns the dialog. Closing only hides it, as Qt deletes on close just when asked
    // to, so its notice host can still be looked up afterwards.
    auto* dialog = new QWidget(&window, Qt::Dialog);
    dialog->show();
    vlx::copyToClipboardWithNotice(dialog, QStringLiteral("x.srt"), QStringLiteral("expected name"));
    // Closed before the deferred notice has had its turn: the text is already copied, but there is
    // no longer a visible view to tell.
    dialog->close();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x.srt"));
    // Without this flush the list would be empty simply because the notice was not due yet.
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    EXPECT_TRUE(NoticeHost::of(dialog)->bars().isEmpty());
}

TEST_F(NoticesTest, OutsideTextIsShownAsPlainText) {
    const QString title = QStringLiteral("Could not open <b>Show</b> <img src=x>");
    QPointer<NoticeBar> bar = vlx::showTextNotice(&window, title, options(QStringLiteral("<i>boom</i>")));
    const QList<QLabel*> labels = bar->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    EXPECT_EQ(bar->title(), title);
}

// The event goes straight to the widget, so the outcome does not depend on where the real pointer
// rests.
void pointerEnters(QWidget* widget) {
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(widget, &enter);
}

void pointerLeaves(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

TEST_F(NoticesTest, ANoticeUnderThePointerStaysAndGetsItsFullTimeWhenThePointerLeaves) {
    NoticeBar* bar = host()->show({QStringLiteral("Library scan finished")});
    QSignalSpy closed(bar, &NoticeBar::closed);
    pointerEnters(bar);
    // The timer from show is still queued while the pointer is on the bar. Firing it proves that
    // it is void and also clears the queue, so the next entry can only come from the leave.
    timers.fireAll();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(host()->bars().contains(bar));

    pointerLeaves(bar);
    ASSERT_EQ(timers.pending.size(), 1u);
    // The bar was shown without a duration, and 5000 ms is what it gets then, after a leave as
    // well.
    EXPECT_EQ(timers.pending[0].delay, 5000ms);
    timers.fireAll();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(NoticesTest, TheTimeRestartsAtEachLeaveAndOnlyTheLatestCounts) {
    vlx::NoticeSpec spec{QStringLiteral("Could not save")};
    spec.closable = true;
    // A duration other than the default 5000 ms, so a leave that restarted with the default
    // instead of the bar's own time would be noticed.
    NoticeBar* bar = host()->show(spec, 8000ms);
    QSignalSpy closed(bar, &NoticeBar::closed);
    pointerEnters(bar);
    pointerLeaves(bar);
    pointerEnters(bar);
    timers.fireAll();  // the first time and the one of the first leave are both void
    EXPECT_EQ(closed.count(), 0);

    pointerLeaves(bar);
    ASSERT_EQ(timers.pending.size(), 1u);
    EXPECT_EQ(timers.pending[0].delay, 8000ms);
    timers.fireAll();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(NoticesTest, ANoticeClosedUnderThePointerGetsNoNewTimeWhenThePointerLeaves) {
    vlx::NoticeSpec spec{QStringLiteral("Copied")};
    spec.closable = true;
    QPointer<NoticeBar> bar = host()->show(spec);
    QSignalSpy closed(bar.data(), &NoticeBar::closed);
    pointerEnters(bar);
    // The click closes the bar, but its widget is destroyed later, so the leave event below still
    // reaches it.
    bar->closeButton()->click();
    // Removes the timer from show; an entry found afterwards would have been added by the leave.
    timers.pending.clear();
    pointerLeaves(bar);
    EXPECT_TRUE(timers.pending.empty());
    EXPECT_EQ(closed.count(), 1);
}

// A screen's main action stays in reach while a notice shows; one out of the
// bars' way leaves them at the bottom.
TEST_F(NoticesTest, BarsStayClearOfAPrimaryButtonTheyWouldCover) {
    auto* rename = new vlx::PrimaryButton(QStringLiteral("Rename files"), &window);
    auto* apart = new vlx::PrimaryButton(QStringLiteral("Elsewhere"), &window);
    apart->setGeometry(10, 10, 120, 32);
    apart->show();
    // Each call adds one more notice and delivers the posted layout requests before it reads the
    // rectangle. The number of bars therefore grows from call to call, which is why the checks
    // compare bottoms and not heights.
    const auto noticeRect = [&] {
        vlx::showTextNotice(&window, QStringLiteral("Added 3 files."), options(std::nullopt));
        QCoreApplication::sendPostedEvents();
        return host()->geometry();
    };
    // The baseline: rename is still hidden, because a child made after its parent was shown stays
    // hidden until show. The bars then end below y 560 in the 600 high window.
    const QRect alone = noticeRect();
    EXPECT_GT(alone.bottom(), window.height() - 40);

    struct Case {
        QRect button;
        bool lifted;
    };
    // The first and third buttons reach down to about y 588 and 590 near the middle, so the bars
    // must rise. The second is nearly as low but starts at x 760, to the side of the bars, which
    // must then keep their baseline.
    for (const Case& c :
         {Case{{400, 552, 160, 36}, true}, Case{{760, 540, 130, 40}, false}, Case{{300, 470, 300, 120}, true}}) {
        SCOPED_TRACE(c.button.x());
        rename->setGeometry(c.button);
        rename->show();
        const QRect bars = noticeRect();
        EXPECT_FALSE(bars.intersects(rename->geometry()));
        EXPECT_FALSE(bars.intersects(apart->geometry()));
        EXPECT_EQ(bars.bottom() < alone.bottom(), c.lifted);
    }
    rename->hide();
    EXPECT_EQ(noticeRect().bottom(), alone.bottom());
    // A page that comes into view under bars already up: they make way.
    rename->setGeometry(400, 552, 160, 36);
    rename->show();
    // Reads the geometry directly, with no new notice and no events delivered in between, so
    // showing the button must be enough to move the bars.
    EXPECT_FALSE(host()->geometry().intersects(rename->geometry()));
}

TEST(DismissButton, HasTooltipAndCallsBack) {
    int pressed = 0;
    // The button has no parent to delete it, so the test owns it.
    std::unique_ptr<QToolButton> button(vlx::dismissButton([&] { ++pressed; }));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Dismiss"));
    button->click();
    EXPECT_EQ(pressed, 1);
}

}  // namespace

namespace {

// Bars take their styled size once shown: the host must grow with them, or
// the bars are squeezed into the height they had before styling.
TEST(NoticeHostLayout, EveryShownBarGetsAtLeastTheHeightItAsksFor) {
    // The store, theme and scale are declared before the window, which is handed pointers to the
    // latter two; destruction in reverse order keeps them alive until the window is gone.
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    vlx::UiScaleState scale;
    QWidget window;
    window.resize(1000, 700);
    vlx::installUiScope(&window, &theme, &scale);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The host keeps its own scheduler here. 5000 and 8000 ms are far longer than the few event
    // passes below, so both bars should still be up when they are measured.
    vlx::showTextNotice(&window, QStringLiteral("Added Media as Mixed. Scanning it now."),
                        options(std::nullopt, std::nullopt, 5000ms));
    vlx::showTextNotice(&window, QStringLiteral("Media: 3 new items found."), options(std::nullopt, std::nullopt));
    // The bars' layout requests are posted events.
    QCoreApplication::sendPostedEvents();
    // Runs a second pass for events that the first one may have set off.
    QCoreApplication::processEvents();
    NoticeHost* host = NoticeHost::of(&window);
    ASSERT_EQ(host->bars().size(), 2);
    for (NoticeBar* bar : host->bars()) {
        EXPECT_GE(bar->height(), bar->minimumSizeHint().height()) << bar->title().toStdString();
        // A bar with wrapping text needs more height the narrower it is, so it is asked for the
        // height at its actual width; the size hint serves for bars whose height does not depend
        // on width.
        const int wanted = bar->hasHeightForWidth() ? bar->heightForWidth(bar->width()) : bar->sizeHint().height();
        EXPECT_GE(bar->height(), wanted) << bar->title().toStdString();
    }
}

}  // namespace

// The disagreements list under a theme switch: the kinds' tints are drawn
// into style sheets, so the list is drawn again in the other theme's tints;
// the cards' id links, which stay inside their card; and a row's action,
// which runs once while it is under way, beside the filter's empty list.
#include "app/match_audit/ui/disagreements_view.h"
#include "app/browse/ui/fix_match/match_id_links_row.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A way out that applies to the issue but that the page cannot take (no
// player to watch in) is shown disabled with the reason, not left out.
TEST(DisagreementsViewActions, AnActionWithoutItsHandlerIsOfferedDisabledWithTheReason) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    QWidget window;
    // The empty handler map is what this test turns on: the advice still offers watching, but
    // nothing is registered to run it. The window owns the view through Qt's parent link, and as
    // window is declared after store it is destroyed first, taking the view with it while the
    // settings still exist.
    auto* view = new DisagreementsView(store, {}, &window);
    ServerMatchIssue issue;
    issue.id = 9;
    issue.filePath = u"/media/films/Ronin.1998.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverGuid = u"4410"_s;
    issue.serverTitle = u"The Score"_s;
    issue.localTitle = u"Ronin"_s;
    issue.issueType = u"title_mismatch"_s;
    view->setIssues({issue});
    window.resize(900, 600);
    window.show();
    // Widgets released with deleteLater() stay children of the view until a DeferredDelete event
    // is delivered, and no event loop runs here. Delivering those events by hand keeps findChild
    // from returning a widget that is on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The object name ends in the issue's id, 9 here, so a lookup by name picks out one row.
    auto* watch = view->findChild<QPushButton*>(u"disagreementAction-9"_s);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->text(), u"Watch here"_s);
    EXPECT_FALSE(watch->isEnabled());
    EXPECT_EQ(watch->toolTip(), u"Not part of this build yet"_s);
    EXPECT_TRUE(OfferedAction::shownUnavailable(*watch));
}

TEST(DisagreementsViewTheme, TheCardsTintFollowsASwitchBetweenLightAndDark) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    // The mode is set rather than left to the default, so the later switch to Dark is a real
    // change.
    theme.setThemeMode(ThemeMode::Light);
    QWidget window;
    // The view's constructor takes no theme, so the scope is put on the window before the view is
    // created under it.
    installUiScope(&window, &theme, nullptr);
    auto* view = new DisagreementsView(store, {}, &window);
    ServerMatchIssue issue;
    issue.id = 7;
    issue.filePath = u"/media/films/Ronin.1998.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverTitle = u"The Score"_s;
    issue.localTitle = u"Ronin"_s;
    issue.issueType = u"title_mismatch"_s;
    view->setIssues({issue});
    window.resize(900, 600);
    window.show();
    // Looks the card up anew on each call, because a theme switch draws the list again and a kept
    // pointer could dangle. A missing card gives an empty string, so the isEmpty checks below
    // catch both a lost card and a card without a style.
    const auto cardStyle = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto* card = view->findChild<QFrame*>(u"disagreementCard-7"_s);
        return card ? card->styleSheet() : QString();
    };
    const QString light = cardStyle();
    ASSERT_FALSE(light.isEmpty());
    theme.setThemeMode(ThemeMode::Dark);
    const QString dark = cardStyle();
    // Needed before the comparison: an empty string also differs from the light style, so a card
    // lost in the switch would otherwise pass.
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_NE(dark, light);
    theme.setThemeMode(ThemeMode::Light);
    // Going back must give the very same string, which shows that the style depends on the mode
    // alone and not on the switches made before.
    EXPECT_EQ(cardStyle(), light);
}

// Notes every links row that is shown as a window of its own.
class LinkRowWindowWatch : public QObject {
public:
    // Object names of the offending rows, kept as text so that they can be printed after the rows
    // themselves are gone.
    QStringList shownAlone;

protected:
    // Installed on the application object, this sees the events of every object in the main
    // thread. The moment of the Show event matters: a row shown before it has a parent is a window
    // then, but looks like an ordinary child once a layout has taken it in, so a check of the
    // finished card would miss it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* row = qobject_cast<MatchIdLinksRow*>(watched);
        if (event->type() == QEvent::Show && row && row->isWindow()) shownAlone << row->objectName();
        // False passes the event on to its target; true would swallow it and stop widgets from
        // working.
        return false;
    }
};

TEST(DisagreementsViewLinks, TheIdLinksOfACardShowInsideItNeverAsAWindowOfTheirOwn) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    QWidget window;
    installUiScope(&window, &theme, nullptr);
    window.resize(900, 600);
    window.show();
    // Here the window is already visible when the view is created. Qt does not show a child added
    // to a visible parent by itself, hence the explicit show() further down.
    auto* view = new DisagreementsView(store, {}, &window);
    ServerMatchIssue issue;
    issue.id = 8;
    issue.filePath = u"/media/tv/Harbour.Lights.S01E01.mkv"_s;
    issue.serverType = u"plex"_s;
    issue.serverName = u"Den"_s;
    issue.serverTitle = u"Harbor Light Saga"_s;
    issue.serverTvdbId = 81190;
    issue.serverSeason = 1;
    issue.serverEpisode = 1;
    issue.localTitle = u"Harbour Lights"_s;
    issue.localTvdbId = 81189;
    issue.localSeason = 1;
    issue.localEpisode = 1;
    issue.issueType = u"wrong_match"_s;
    LinkRowWindowWatch watch;
    // Installed before setIssues so that rows built there are seen from their first event, and
    // removed once processEvents has delivered what was queued.
    qApp->installEventFilter(&watch);
    view->setIssues({issue});
    view->show();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(watch.shownAlone.isEmpty()) << watch.shownAlone.join(u", ").toStdString();
    const auto* card = view->findChild<QFrame*>(u"disagreementCard-8"_s);
    ASSERT_NE(card, nullptr);
    const QList<MatchIdLinksRow*> rows = card->findChildren<MatchIdLinksRow*>();
    // The issue has one TVDB id on each side, 81190 from the server and 81189 from the library,
    // and the card is expected to show a links row for both.
    ASSERT_EQ(rows.size(), 2);
    for (const MatchIdLinksRow* row : rows) {
        EXPECT_FALSE(row->isWindow());
        EXPECT_TRUE(row->isVisible());
    }
    // The copy buttons carry a drawn icon, not a sign a font may lack.
    const auto* copy = card->findChild<QToolButton*>(u"match-id-copy-TVDB-81189"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->text().isEmpty());
    EXPECT_FALSE(copy->icon().isNull());
}

// Compares the whole text of each QLabel below the view, hidden ones included. Callers deliver
// deferred deletes first, or a label already released could still match.
bool showsText(const QWidget& view, const QString& text) {
    const QList<QLabel*> labels = view.findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&text](const QLabel* label) { return label->text() == text; });
}

TEST(DisagreementsViewActions, APressRunsItsHandlerOnceAndAFilterThatHidesEverythingSaysSo) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    QWidget window;
    installUiScope(&window, &theme, nullptr);
    int watched = 0;
    // Holds the handler's done callback. Because the handler stores it instead of calling it, the
    // row stays busy until the test decides to finish.
    std::function<void()> finishWatching;
    DisagreementActionHandlers handlers{
        {match_audit::AdviceAction::watchHere, [&](const ServerMatchIssue&, std::function<void()> done) {
             ++watched;
             finishWatching = std::move(done);
         }}};
    auto* view = new DisagreementsView(store, handlers, &window);
    ServerMatchIssue differing;
    differing.id = 9;
    differing.filePath = u"/media/films/Ronin.1998.mkv"_s;
    differing.serverType = u"plex"_s;
    differing.serverName = u"Den"_s;
    differing.serverGuid = u"4410"_s;
    differing.serverTitle = u"The Score"_s;
    differing.localTitle = u"Ronin"_s;
    differing.issueType = u"title_mismatch"_s;
    // The titles "The Office (US)" and "office us" differ only in article, case and brackets. The
    // issue type is copied unchanged from the other row, so it is the titles, not the type, that
    // make the view fold this one.
    ServerMatchIssue spelling = differing;
    spelling.id = 10;
    spelling.filePath = u"/media/films/Office.mkv"_s;
    spelling.serverTitle = u"The Office (US)"_s;
    spelling.localTitle = u"office us"_s;
    view->setIssues({differing, spelling});
    window.resize(900, 600);
    window.show();
    const auto flushDeletes = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    flushDeletes();

    EXPECT_EQ(view->findChild<QFrame*>(u"disagreementCard-10"_s), nullptr) << "spelling-only rows start folded";
    auto* watch = view->findChild<QPushButton*>(u"disagreementAction-9"_s);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->text(), u"Watch here"_s);
    watch->click();
    flushDeletes();
    // The busy row has no button left to press, so the second start goes straight to the method
    // the view exposes. This checks that the view itself refuses a repeat, not just that the
    // button is gone.
    view->runAdviceAction(match_audit::AdviceAction::watchHere, differing);
    EXPECT_EQ(watched, 1) << "a second press while the first runs starts it again";
    EXPECT_EQ(view->findChild<QPushButton*>(u"disagreementAction-9"_s), nullptr) << "a busy row offers no action";
    ASSERT_TRUE(finishWatching);
    finishWatching();
    flushDeletes();
    // The button is looked up again because the earlier pointer belongs to one that was removed
    // when the row became busy.
    ASSERT_NE(view->findChild<QPushButton*>(u"disagreementAction-9"_s), nullptr);

    auto* filter = view->findChild<QLineEdit*>(u"disagreementFilter"_s);
    ASSERT_NE(filter, nullptr);
    // The blanks around the word are deliberate: the message below quotes "Heat" without them, so
    // the filter text is trimmed.
    filter->setText(u"  Heat  "_s);
    flushDeletes();
    EXPECT_TRUE(showsText(*view, u"No rows match \"Heat\"."_s));
    EXPECT_EQ(view->findChild<QFrame*>(u"disagreementCard-9"_s), nullptr);
    filter->clear();
    flushDeletes();
    EXPECT_NE(view->findChild<QFrame*>(u"disagreementCard-9"_s), nullptr);
}

TEST(WrappingRowLayoutSize, AnEmptyRowAsksForNoRoomRatherThanAnInvalidSize) {
    QWidget holder;
    auto* layout = new WrappingRowLayout(&holder);
    // A default-constructed QSize is (-1, -1), which Qt counts as invalid, so a layout with no
    // items has to arrive at zero explicitly.
    EXPECT_EQ(layout->minimumSize(), QSize(0, 0));
}

}  // namespace
}  // namespace vlx

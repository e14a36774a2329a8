#pragma once

// The Match Checker page over fake Plex and Jellyfin peers, for the page's tests.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/online_mode.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/match_audit/audit_list_texts.h"
#include "app/match_audit/audit_snapshot.h"
#include "app/match_audit/server_audit_job.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/ui/disagreements_panel.h"
#include "app/match_audit/ui/match_checker_view.h"
#include "app/match_audit/ui/push_review_dialog.h"
#include "app/servers/server_playback.h"
#include "app/ui_kit/notices.h"
#include "app/yard/follow/match_checker_rename.h"
#include "tests/match_audit/match_audit_fixture.h"
#include "tests/platform/file_ops_test_files.h"

namespace vlx::match_audit::test {

using namespace Qt::StringLiterals;

class MatchCheckerViewTest : public MatchAuditTest {
protected:
    // The base must be set up first, since the page is built from its settings, database,
    // connections and checker. The virtual hooks are called here and not in a constructor, so
    // overrides in derived fixtures take effect; player and fixDialog have to be filled before
    // this runs.
    void SetUp() override {
        MatchAuditTest::SetUp();
        writeUseOnlineMode(*settings, true);
        // Built before the page, which is handed a reference to it.
        fixes = std::make_unique<ServerMatchFixes>(database, connections, *checker, clock, nullptr, fixLimit());
        view = std::make_unique<MatchCheckerView>(MatchCheckerViewServices{
            *checker,
            *fixes,
            *settings,
            clock,
            threads.runner(),
            {},
            [this](QWidget*, const ServerMatchIssue& issue) {
                // Holds the bare path, without a prefix, so a test can tell this question from the
                // "stored|" one below.
                asked.push_back(issue.filePath);
                return true;
            },
            [this](QWidget*, const QString& title, const QString& text, const QString& button) {
                // Title, text and button label are joined with '|', which lets a test compare the
                // whole question as one string.
                asked.push_back(title + u'|' + text + u'|' + button);
                return true;
            },
            [this] {
                // The lookup answers "Heat" for whatever id it gets, so a pull in these tests
                // needs no outside source of titles.
                return pullServerMatches(*database, *connections,
                                         [](qint64) { return std::optional<QString>(u"Heat"_s); });
            },
            database,
            connections,
            player,
            [this](QWidget*, const ServerMatchIssue& issue) {
                asked.push_back(u"stored|" + issue.filePath);
                return true;
            },
            renamesFiles() ? std::optional(IssueFileRename(database,
                                                           [this](const QString& from, const QString& to) {
                                                               return renameMatchCheckerFile(*database, from, to);
                                                           }))
                           : std::nullopt,
            &guard,
            [this](QWidget*, const QString& current, const QString& newName) {
                asked.push_back(u"rename|" + current + u'|' + newName);
                return true;
            },
            fixDialog,
            {},
            [this](const QUrl& address) {
                opened.push_back(address.toString(QUrl::FullyEncoded));
                return true;
            },
            [this] { ++healthChecks; }});
        // The narrow-window test relies on this width of 900.
        view->resize(900, 700);
        view->show();
    }
    void TearDown() override {
        // Work still running could reach the page, so it has to end before the page is destroyed.
        ASSERT_TRUE(threads.waitForDone());
        view.reset();
        MatchAuditTest::TearDown();
    }
    // Whether the page is given the rename area's rename of an issue's file.
    virtual bool renamesFiles() const { return false; }
    // How long one fix on a server may take.
    virtual std::chrono::milliseconds fixLimit() const { return servers::kServerMatchWriteLimit; }
    // Stands for the Fix match dialog of "Identify" (not offered when empty).
    std::function<void(QWidget*, FixMatchRequest, std::function<void()>)> fixDialog;
    // Stands for the player of "Watch here" (not offered when empty).
    std::function<void(QWidget*, const servers::ServerPlayback&)> player;
    // Texts of the labels that are not hidden within the page. A label in a folded or hidden part
    // is left out, even though it still exists.
    QStringList shownTexts() const {
        // Widgets added to a shown layout show themselves in a later turn.
        QCoreApplication::sendPostedEvents();
        // Outside an event loop a plain sendPostedEvents() leaves deferred deletions queued, so
        // they are requested by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        for (const QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get())) texts << label->text();
        return texts;
    }
    // Gives nullptr both when the card is absent and when it has no button with exactly this text.
    // A test of a missing button must therefore first prove that the card is there. The pointer
    // holds until the page rebuilds its cards.
    QPushButton* buttonIn(const QString& cardName, const QString& text) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* card = view->findChild<QWidget*>(cardName);
        if (!card) return nullptr;
        for (QPushButton* button : card->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }
    bool noticeShown(const QString& title) const { return noticeSeverity(title).has_value(); }
    // Severity of the first notice with exactly this title, or nothing when no such bar is up.
    std::optional<NoticeSeverity> noticeSeverity(const QString& title) const {
        for (const NoticeBar* bar : NoticeHost::of(view.get())->bars())
            if (bar->title() == title) return bar->severity();
        return std::nullopt;
    }

    vlx::test::BackgroundThreads threads;
    // Passed to the page by address; declared before the page, so it is destroyed after it.
    PathAccessGuard guard;
    std::unique_ptr<ServerMatchFixes> fixes;
    std::unique_ptr<MatchCheckerView> view;
    // Confirmations in the order they were asked, each already answered with yes.
    QStringList asked;
    // The server pages opened in the browser.
    QStringList opened;
    // How often the page asked for the servers' health to be checked.
    int healthChecks = 0;
};

// Adds lookups for the page's list of stored disagreements, whose rows are addressed by issue id
// instead of file name.
class MatchCheckerDisagreeTest : public MatchCheckerViewTest {
protected:
    // An entry of the row's overflow menu, or nullptr while the row, its menu or the entry does
    // not exist, which makes it usable as a polling condition.
    QAction* moreAction(qint64 id, const QString& text) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* more = view->findChild<QToolButton*>(u"disagreementMore-"_s + QString::number(id));
        if (!more || !more->menu()) return nullptr;
        for (QAction* action : more->menu()->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // The id is what the row's widgets are named after. Read it before an action that takes the
    // row off the list, because afterwards this finds nothing.
    std::optional<qint64> openRowAt(const QString& path) const {
        for (const ServerMatchIssue& issue : view->disagreements()->openIssues())
            if (issue.filePath == path) return issue.id;
        return std::nullopt;
    }
};

}  // namespace vlx::match_audit::test

#pragma once

#include "app/browse/fix_match/fix_match_types.h"
#include "app/core/guarded_continuation.h"
#include "app/match_audit/reconciliation_dismissals.h"
#include "app/match_audit/reconciliation_run.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class Clock;
class LibraryDatabase;
class ProgressRing;

namespace servers {
class SavedServerConnections;
}
namespace match_audit {
class ServerMatchFixes;
}

struct ServerSyncServices {
    match_audit::ReconciliationHistory& history;
    match_audit::ServerMatchFixes& fixes;
    std::shared_ptr<LibraryDatabase> database;
    std::shared_ptr<const servers::SavedServerConnections> connections;
    const Clock& clock;
    BackgroundRunner runInBackground;
    // Where the ignored rows are kept.
    QString dismissalsFile;
    // Asks whether the row's match should be changed on its server; the
    // default is the "Fix match on server" dialog.
    std::function<bool(QWidget* parent, const match_audit::ReconciliationRow& row)> confirmFixOnServer = {};
    // "Fix match": the Fix match dialog over the row's library entry; `done`
    // once it closed. None: "Fix match" is shown disabled with the reason.
    std::function<void(QWidget* page, FixMatchRequest request, std::function<void()> done)> fixLocalMatch = {};
    // Shows a file in the file manager; the desktop's by default.
    std::function<bool(const QString& path)> revealFile = {};
};

// The "Servers" page: the library compared with every saved media server
// (what each server has that the library does not, and the other way round,
// files under other paths, and files the two identify differently), one card
// per server, the rows by filter, and on each mismatch: fix it on the server,
// fix the local match, ignore it, or show the file. The last results outlive
// the page for the life of the program; opening it with none, or with results
// older than 15 minutes, compares again by itself.
class ServerSyncView : public QWidget {
    Q_OBJECT
public:
    explicit ServerSyncView(ServerSyncServices services, QWidget* parent = nullptr);
    ~ServerSyncView() override;

    // Starts a comparison unless one runs.
    void reconcile();
    bool running() const { return running_; }

private:
    void rebuild();
    void addIntroduction();
    void addResults();
    QWidget* serverCard(const match_audit::ReconciliationResult& result) const;
    QWidget* rowCard(const match_audit::ReconciliationRow& row);
    void setFilter(match_audit::ReconciliationFilter filter);
    void fixOnServer(const match_audit::ReconciliationRow& row);
    void settleFixedRow(const match_audit::ReconciliationRow& row);
    void fixLocally(const match_audit::ReconciliationRow& row);
    void ignore(const match_audit::ReconciliationRow& row);
    void reveal(const match_audit::ReconciliationRow& row);
    void showIgnored();
    void finished(const match_audit::ReconciliationRunOutcome& outcome);
    void updateHeader();
    void readSavedServers();

    ServerSyncServices services_;
    match_audit::ReconciliationDismissalStore dismissals_;
    BackgroundCalls calls_;
    bool running_ = false;
    QString status_;
    int done_ = 0;
    int total_ = 0;
    match_audit::ReconciliationFilter filter_ = match_audit::ReconciliationFilter::all;
    std::vector<match_audit::ReconciliationResult> results_;
    QSet<QString> dismissed_;
    // The saved servers' count for the introduction; an error text, or
    // nothing while it is read.
    std::optional<Result<int>> savedServers_;

    QLabel* caption_;
    ProgressRing* ring_;
    QLabel* progress_;
    QPushButton* start_;
    QVBoxLayout* body_;
    QPointer<QWidget> content_;
};

}  // namespace vlx

#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/ui/disagreements_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx {

class LibraryDatabase;
class PathMappingCard;
class SettingsStore;
template <class T>
class WatchedQuery;

namespace match_audit {
class MatchChecker;
}

struct DisagreementsPanelServices {
    std::shared_ptr<LibraryDatabase> database;
    match_audit::MatchChecker& checker;
    const SettingsStore& settings;
    // Looks up which library files are gone (disk) off the UI thread.
    BackgroundRunner runInBackground;
    DisagreementActionHandlers handlers;
    // The path mapping card's "Apply mapping" (server id, prefix) and its
    // links to the Server Integrations settings.
    std::function<void(qint64 serverId, const QString& prefix)> applyPathPrefix;
    std::function<void()> openServerSettings;
};

// The body of the Match Checker in its "Where VLX and your server
// disagree" mode: the stored open issues of the match scan in the
// disagreements list, or the ignored ones with "Stop ignoring", and the
// empty states that say why there is nothing to show. Follows the
// `server_match_issues` table and the checker's last scan.
class DisagreementsPanel : public QWidget {
    Q_OBJECT
public:
    explicit DisagreementsPanel(DisagreementsPanelServices services, QWidget* parent = nullptr);
    ~DisagreementsPanel() override;

    void setShowIgnored(bool show);
    bool showIgnored() const { return showIgnored_; }
    int ignoredCount() const { return static_cast<int>(ignored_.size()); }
    const std::vector<ServerMatchIssue>& openIssues() const { return open_; }
    DisagreementsView* list() const { return view_; }
    // The checker's state changed (its last scan's figures).
    void refresh();

Q_SIGNALS:
    void ignoredCountChanged(int count);
    void openIssuesChanged();

private:
    void receiveOpen(std::vector<ServerMatchIssue> rows);
    void receiveIgnored(std::vector<ServerMatchIssue> rows);
    void lookForGoneFiles();
    QWidget* emptyState();
    QWidget* ignoredRow(const ServerMatchIssue& issue);

    DisagreementsPanelServices services_;
    BackgroundCalls calls_;
    std::vector<ServerMatchIssue> open_;
    std::vector<ServerMatchIssue> ignored_;
    bool openLoaded_ = false;
    std::optional<QString> loadError_;
    bool showIgnored_ = false;
    DisagreementsView* view_ = nullptr;
    QWidget* otherPane_ = nullptr;  // what shows in place of the list
    QVBoxLayout* other_ = nullptr;
    QPointer<PathMappingCard> mappingCard_;
};

}  // namespace vlx

#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/disagreement_rules.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;
class OfferedAction;
class SettingsStore;

// What the page does for each way out of a disagreement: the handler gets
// the issue and a call to make when it is done. An action without a handler
// is offered disabled, with the reason.
using AdviceHandler = std::function<void(const ServerMatchIssue& issue, std::function<void()> done)>;
using DisagreementActionHandlers = std::map<match_audit::AdviceAction, AdviceHandler>;

// The list of the stored disagreements between the servers and the library:
// a chip per kind with its count, a filter and a sort, the kinds with their
// titles (three or more files of one title folded under a header), and a
// card per issue with its recommended action and the others under More.
// Everything it shows is worked out by the rules of `disagreement_rules.h`;
// what the actions do is the page's.
class DisagreementsView : public QWidget {
    Q_OBJECT
public:
    DisagreementsView(const SettingsStore& settings, DisagreementActionHandlers handlers, QWidget* parent = nullptr);

    // A new list keeps what the user chose to see.
    void setIssues(std::vector<ServerMatchIssue> issues);
    // Library paths no longer on this computer (looked up by the page).
    void setGonePaths(QSet<QString> paths);
    // The line above the chips; empty: none.
    void setHeaderText(const QString& text);
    // Runs the action's handler with the issue marked busy; a second press
    // while it runs does nothing.
    void runAdviceAction(match_audit::AdviceAction action, const ServerMatchIssue& issue);

    const match_audit::DisagreementListState& listState() const { return state_; }

private:
    void rebuild();
    QWidget* chip(match_audit::DisagreementKind kind, int count);
    QWidget* kindHeader(const match_audit::DisagreementRow& row);
    QWidget* groupHeader(const match_audit::DisagreementRow& row);
    QWidget* issueCard(const ServerMatchIssue& issue, match_audit::DisagreementKind kind);
    bool isGone(const ServerMatchIssue& issue) const;
    // Whether the action applies to the issue; it is then shown, disabled
    // with its reason while the page has no handler for it (`offerOf`).
    bool offers(match_audit::AdviceAction action, const ServerMatchIssue& issue) const;
    OfferedAction offerOf(match_audit::AdviceAction action) const;

    const SettingsStore& settings_;
    DisagreementActionHandlers handlers_;
    std::vector<ServerMatchIssue> issues_;
    QSet<QString> gonePaths_;
    QString headerText_;
    match_audit::DisagreementListState state_;
    QSet<qint64> busy_;
    QHBoxLayout* chips_ = nullptr;
    QLineEdit* filter_ = nullptr;
    AppComboBox* sort_ = nullptr;
    QPushButton* everyKind_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    // Whether the list was last drawn in the dark theme's tints.
    std::optional<bool> drawnDark_;
};

}  // namespace vlx

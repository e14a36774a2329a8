#pragma once

#include "app/yard/details/match_tab_state.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedLayout;

namespace vlx {

// Shown for a TV file the analysis found no show for: the user searches
// TheTVDB by name, id or link and picks the show Find episode then works on.
// Only the newest search may fill the list, so an answer that comes late
// never replaces a newer one.
class NoMatchSearchPanel : public QWidget {
    Q_OBJECT
public:
    NoMatchSearchPanel(MatchLookups lookups, const QString& showNameText,
                       std::function<void(const CurrentShow&)> chooseShow, QWidget* parent = nullptr);

    // The search box, which shows the tab's "Show name".
    QLineEdit* searchBox() const { return box_; }
    void runNoMatchSearch();

private:
    void showResults();

    MatchLookups lookups_;
    std::function<void(const CurrentShow&)> chooseShow_;
    std::vector<Json> results_;
    std::optional<QString> message_;
    bool searching_ = false;
    quint64 generation_ = 0;

    QLineEdit* box_;
    QPushButton* search_;
    QWidget* ring_;
    QLabel* messageLabel_;
    QLabel* heading_;
    QListWidget* list_;
};

}  // namespace vlx

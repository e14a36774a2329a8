#pragma once

#include "app/trash/duplicates/duplicate_focus.h"
#include "app/trash/duplicates/duplicates_page_model.h"
#include "app/trash/ui/duplicates/duplicate_group_card.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class DuplicatesController;
class ProgressRing;

// What the page hands to the clean-up flows; any may be unset.
struct DuplicatesPageActions {
    std::function<void(const std::vector<DuplicateGroupRow>& targets)> applyRecommendations;
    DuplicateCardCalls card;  // its selection and expansion calls are the page's own
};

// The "Duplicates" page: the last duplicate scan as one card per group, the
// counts of each kind, and the filters, sort, selection, scan and Apply that
// work on them. It only shows the controller's state and calls it; every
// published state rebuilds it.
class DuplicatesPage : public QWidget {
    Q_OBJECT
public:
    DuplicatesPage(DuplicatesController& controller, std::function<int()> foldedPathCount,
                   std::function<QDateTime()> now, QWidget* parent = nullptr);

    void setActions(DuplicatesPageActions actions);
    // Takes every request left for the page, now and later: the list narrows
    // to the groups holding one of its files (filters, sort and selection
    // stay) and the request is cleared on the next turn of the event loop.
    void followFocusRequests(DuplicateFocus& requests);
    void clearFocus();
    // Takes the group off the selection.
    void unselect(const QString& groupKey);

    const QSet<QString>& selectedKeys() const { return selected_; }

private:
    QWidget* headerBar();
    QWidget* toolbar();
    void rebuild();
    void showMessage();
    void showList(const std::vector<DuplicateGroupRow>& rows);
    void fillOverview(const std::vector<DuplicateGroupRow>& rows, int shownCount);
    void fillToolbar(const std::vector<DuplicateGroupRow>& shown);
    void buildMoreCards();
    void scan();
    void setSelected(const QString& key, bool selected);
    QWidget* errorBar(bool listKept) const;
    DuplicatesPageFilter filter() const;

    DuplicatesController& controller_;
    std::function<int()> foldedPathCount_;
    std::function<QDateTime()> now_;
    DuplicatesPageActions actions_;

    QString typeFilter_ = QStringLiteral("All");
    QString search_;
    DupSortMode sortMode_ = DupSortMode::wastedDesc;
    QSet<QString> selected_;
    std::optional<DuplicateFocusRequest> focus_;
    QHash<QString, bool> expandedByCard_;  // what the user opened or closed, by card key

    QLabel* lastScan_ = nullptr;
    ProgressRing* scanRing_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* busyText_ = nullptr;
    QVBoxLayout* message_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* overview_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QLabel* selectionText_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QComboBox* typeBox_ = nullptr;
    QComboBox* sortBox_ = nullptr;
    QWidget* deleteProgress_ = nullptr;
    QLabel* deleteProgressText_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLabel* showing_ = nullptr;
    QVBoxLayout* cards_ = nullptr;
    std::vector<DuplicateGroupRow> shown_;  // in sorted order
    std::vector<DuplicateGroupRow> targets_;
    std::size_t cardsBuilt_ = 0;
    bool cardsExpanded_ = false;
    std::pair<std::size_t, std::size_t> loggedCounts_{0, 0};  // shown and total groups last told to the log
};

}  // namespace vlx

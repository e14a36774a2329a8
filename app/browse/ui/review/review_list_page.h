#pragma once

#include "app/browse/review/review_actions.h"
#include "app/browse/review/review_filter.h"
#include "app/browse/review/review_fix_requests.h"
#include "app/browse/review/review_selection.h"
#include "app/browse/ui/fix_match/fix_match_dialog.h"
#include "app/catalog/roots/root_screen_texts.h"
#include "app/core/guarded_continuation.h"
#include "app/db/streams/library_providers.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QPoint;
class QPushButton;
class QStackedWidget;

namespace vlx {

class AppComboBox;
class ReviewDetailsPanel;
class ReviewRowDelegate;
class ReviewRowsModel;
struct ReviewRow;
enum class ReviewRowSpot;
class SelectionBar;

// What the page uses of the application. The decisions live in the Switching
// Yard's decision store and Fix match in its dialog, which the library cannot
// reach itself: the shell fills these hooks.
struct ReviewListServices {
    LibraryStreamContext streams;
    // The application's background threads (runInBackground).
    BackgroundRunner runInBackground;
    // Blocking, run on the background threads: the decided paths, recording
    // decisions and removing them. A failure throws.
    std::function<QSet<QString>()> decidedPaths;
    std::function<void(const QStringList& paths, ReviewOutcome outcome)> recordDecisions;
    std::function<void(const QStringList& paths)> forgetDecisions;
    // On the UI thread, after every change of the decisions.
    std::function<void()> decisionsChanged;
    // Hands the paths to the Switching Yard, which records them as accepted
    // and tells the user; `done` says whether they were sent.
    std::function<void(QWidget* page, const QStringList& paths, std::function<void(bool sent)> done)> sendToYard;
    // Shows a file in its folder (blocking, run on the background threads).
    std::function<bool(const QString& path)> revealInFileManager;
    // Opens one Fix match dialog per request in turn, asking `refresh` for
    // each request again just before its dialog; `done` gets the requests
    // skipped or not reached. Left empty, Fix match is shown disabled with
    // the reason.
    std::function<void(QWidget* page, std::vector<FixMatchRequest> requests, RefreshFixRequest refresh,
                       std::function<void(std::vector<FixMatchRequest> remaining)> done)>
        fixInTurn;
    // True only when the user confirms; a dialog when left empty.
    std::function<bool(QWidget* parent, const RootQuestionText& question)> confirm = {};
};

// The "Needs review" page: the files the library could not identify with
// confidence, with tabs, a reason filter, search, grouping and sort; their
// selection and the actions on it; and the details of one item beside the
// list. The page follows the episode and film tables and the decisions; the
// rules live in the review model, the selection and the action texts.
class ReviewListPage : public QWidget {
    Q_OBJECT

public:
    explicit ReviewListPage(ReviewListServices services, QWidget* parent = nullptr);
    ~ReviewListPage() override;

    const ReviewQueue& queue() const { return queue_; }
    const ReviewSelection& selection() const { return selection_; }
    QListView* list() const { return list_; }
    ReviewRowsModel& rows() const { return *rows_; }
    ReviewDetailsPanel* detailsPanel() const { return details_; }
    // The context menu while it is open.
    QMenu* contextMenu() const;
    // The item rows in row order, folded rows left out.
    QStringList visiblePaths() const;

    // What a press on a part of a row does (the list's mouse presses come here).
    void pressRow(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, qint64 timestampMs,
                  ReviewRowSpot spot, QPoint globalPosition);

Q_SIGNALS:
    // The queue was rebuilt from new library lists or decisions.
    void queueChanged();
    // An action finished and the page shows its outcome.
    void actionFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeFilterBar();
    void reloadDecisions();
    void rebuildQueue();
    void rebuild();
    QWidget* allClearCard();
    void showAllClear();
    void rebuildRows(const ReviewFilterResult& result);
    void rebuildSelectionBar(const ReviewFilterResult& result);
    void rebuildDetails(const ReviewFilterResult& result);
    bool searching() const;
    void showSubtitle(const QString& text);
    void toggleAllShown();
    void toggleFold(const QString& key);
    // The tooltip of the part of a row under the pointer, or none for a part without one.
    std::optional<QString> spotTooltip(const ReviewRow& row, const QModelIndex& index, QPoint at) const;
    void foldAll(bool open);
    void showEverything();
    const ReviewFilterResult& filtered();
    std::vector<ReviewItem> targets();
    void openContextMenu(const QString& path, QPoint globalPosition);

    // Actions (review_list_actions.cpp).
    void decide(const std::vector<ReviewItem>& items, ReviewOutcome outcome, std::optional<QString> single);
    void putBack(const QStringList& paths);
    void showDecisionNotice(const QStringList& paths, ReviewOutcome outcome);
    void sendToYard(const std::vector<ReviewItem>& items);
    void openFolders(const std::vector<ReviewItem>& items, bool report);
    void runFixMatch(const std::vector<ReviewItem>& items);
    void fixOne(const ReviewItem& item, bool thisFileOnly);
    RefreshFixRequest refresher();
    void copyPath(const QString& path);
    void notify(const LibraryNoticeText& notice);
    bool fixMatchOffered() const;
    QString fixMatchUnavailable() const;

    ReviewListServices services_;
    BackgroundCalls calls_;
    std::optional<std::vector<LibraryEpisode>> episodes_;
    std::optional<std::vector<LibraryMovie>> films_;
    std::optional<QSet<QString>> decided_;
    int decisionReload_ = 0;
    ReviewQueue queue_;
    ReviewFilterCache filterCache_;
    ReviewFilterInput filter_;
    ReviewSelection selection_;
    QSet<QString> expandedGroups_;
    QSet<QString> foldedWhileSearching_;
    bool fixRunGoing_ = false;
    std::optional<qint64> lastPointerDownUs_;

    QLabel* subtitle_;
    QStackedWidget* body_;
    QWidget* loadingView_;
    QWidget* allClearView_;
    QLabel* allClearMark_ = nullptr;
    QLabel* allClearTitle_ = nullptr;
    QLabel* allClearText_ = nullptr;
    QWidget* workingView_;
    QButtonGroup* tabs_;
    QLineEdit* search_;
    AppComboBox* reasonBox_ = nullptr;
    QPushButton* collapseAll_;
    QPushButton* expandAll_;
    SelectionBar* selectionBar_;
    QLabel* status_;
    QWidget* nothingShown_;
    QLabel* nothingShownText_;
    QListView* list_;
    ReviewRowsModel* rows_;
    ReviewRowDelegate* delegate_;
    QWidget* detailsSlot_;
    ReviewDetailsPanel* details_ = nullptr;
    // Counts the queues built; the panel is made again from each new one, so
    // it never shows an item or rows the queue has replaced.
    quint64 queueGeneration_ = 0;
    quint64 detailsGeneration_ = 0;
    QPointer<QMenu> menu_;
};

}  // namespace vlx

#pragma once

#include "app/catalog/list_selection.h"
#include "app/catalog/ui/selectable_row_list.h"
#include "app/core/guarded_continuation.h"
#include "app/trash/cleanup/trash_view_work.h"
#include "app/trash/ui/cleanup/cleanup_screen_services.h"
#include "app/trash/ui/cleanup/delete_credential.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace vlx {

class TrashRow;

// The questions the Trash view asks before it deletes; tests answer them.
struct TrashViewQuestions {
    // A modal question with "Cancel" and a button labelled `confirmLabel`;
    // true only for that button.
    std::function<bool(QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel)>
        confirm;
    std::function<DeleteAuthResult(QWidget* parent, const QString& reason)> credential;

    static TrashViewQuestions standard();
};

// The "Trash" tab of the Cleanup page: what the trash folders of all library
// roots hold, newest first, with restore, delete for good (one, a selection
// or everything) and a status banner. All file and database work runs off
// the UI thread; a load follows every action.
class TrashView : public QWidget {
    Q_OBJECT
public:
    explicit TrashView(const CleanupScreenServices& services,
                       TrashViewQuestions questions = TrashViewQuestions::standard(), QWidget* parent = nullptr);

    // Re-reads the trash; `then` runs after the new list is shown.
    void load(std::function<void()> then = {});

    const std::vector<TrashEntry>& entries() const { return entries_; }
    const ListSelection& selection() const { return list_->selection(); }
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    std::optional<QString> statusMessage() const { return statusMessage_; }
    bool statusIsError() const { return statusIsError_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildStatusBanner();
    SelectableRowList* buildList();
    TrashRow* makeRow(int row, RowSelectionHooks hooks);
    std::vector<SelectionBarAction> selectionActions(int selectedCount);

    void redraw();
    void setStatus(const QString& message, bool isError);
    void styleBanner();
    std::vector<TrashEntry> selectedEntries() const;

    void restoreOne(const TrashEntry& entry);
    void deleteOne(const TrashEntry& entry);
    void restoreSelected();
    void deleteSelected();
    void emptyTheTrash();
    bool authorizeDelete(const QString& reason);
    // Runs `work` off the UI thread with the action buttons disabled; then
    // loads and hands the result to `report`.
    template <class T, class Work>
    void runBusy(Work work, std::function<void(const T&)> report);
    void reportBatch(const CleanupBatchResult& result, const QString& verb, const QString& pastForm);

    CleanupScreenServices services_;
    TrashViewQuestions questions_;
    BackgroundCalls calls_;
    bool loadedOnce_ = false;

    std::vector<TrashEntry> entries_;
    QStringList rootPaths_;
    int retentionDays_ = 30;
    bool loading_ = true;
    bool busy_ = false;
    std::optional<QString> statusMessage_;
    bool statusIsError_ = false;

    QLabel* countLine_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* empty_ = nullptr;
    QLabel* retentionLine_ = nullptr;
    QWidget* banner_ = nullptr;
    QLabel* bannerText_ = nullptr;
    SelectableRowList* list_ = nullptr;
};

}  // namespace vlx

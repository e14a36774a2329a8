#pragma once

#include "app/catalog/integrity/unreadable_files.h"
#include "app/catalog/integrity/unreadable_recheck.h"
#include "app/catalog/library_delete_notices.h"
#include "app/catalog/list_selection.h"
#include "app/catalog/ui/selectable_row_list.h"
#include "app/catalog/ui/unreadable/unreadable_file_row.h"
#include "app/core/guarded_continuation.h"

#include "app/base/result.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

class QLabel;
class QPushButton;

namespace vlx {

class LibraryDatabase;

// What one readability sweep batch did.
struct ReadabilityBatch {
    int probed = 0;
    int unreadable = 0;
    // The sentence about the files skipped because their folder could not be
    // reached; none when every folder could.
    std::optional<QString> unreachable;
};

// What the view works with; the shell fills it. Each reference outlives the view.
struct UnreadableViewServices {
    LibraryDatabase& database;
    UnreadableRecheckJob& recheck;
    BackgroundRunner runInBackground;
    // Runs one readability sweep batch of 400 files, or says why it could
    // not (another integrity pass runs, the library cannot be read). Blocking.
    // None: "Check now" is shown disabled with the reason.
    std::function<Result<ReadabilityBatch>(std::stop_token stop)> checkBatch;
    // The folders the readability sweep leaves alone, so files in them do not
    // count as waiting for it.
    std::function<BacklogFilter()> backlogFilter;
    // Whether deletes go to the trash.
    std::function<bool()> trashEnabled;
    // Deletes the rows' files (to the trash when it is on) with their library
    // rows and Track Record entries as one job titled `title`. Blocking.
    std::function<LibraryDeleteResult(const std::vector<UnreadableRow>& rows, const QString& title,
                                      std::stop_token stop)>
        deleteFiles;
    // Shows the file in the file manager; false when that failed.
    std::function<bool(const QString& path)> reveal;
};

// The questions the view asks before it deletes; tests answer them.
struct UnreadableViewQuestions {
    // A modal question with "Cancel" and `confirmLabel`; true only for the latter.
    std::function<bool(QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel)>
        confirm;
    // The app lock's delete permission: none when the user cancelled, false
    // when the PIN or password is not right. Without it no delete is offered
    // (shown disabled with the reason) or done.
    std::function<std::optional<bool>(QWidget* parent, const QString& reason)> authorizeDelete;
};

// The library files that will not open, with "Check now" (one sweep batch),
// re-checks of chosen files, their folders and their deletion. It loads when
// first shown and silently after each of its actions and after each re-check
// batch ends; it never polls.
class UnreadableFilesView : public QWidget {
    Q_OBJECT
public:
    UnreadableFilesView(UnreadableViewServices services, UnreadableViewQuestions questions, QWidget* parent = nullptr);

    // Reads the list again; silent keeps the list shown meanwhile.
    void loadUnreadableFiles(bool silent = false);
    void runCheckNow();
    void recheckSelected();
    void deleteSelectedUnreadable();

    const std::vector<UnreadableRow>& rows() const { return rows_; }
    int pending() const { return pending_; }
    int excluded() const { return excluded_; }
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    const ListSelection& selection() const { return list_->selection(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    SelectableRowList* buildList();
    UnreadableFileRow* makeRow(int index, RowSelectionHooks hooks);
    std::vector<SelectionBarAction> selectionActions();
    void redraw();
    void paintHeaderIcon();
    std::vector<UnreadableRow> selectedRows() const;
    UnreadableRowMarks marksFor(const UnreadableRow& row) const;
    bool batchRunning() const;

    // A row with its own re-check or delete running takes no other action.
    bool rowWorking(const QString& key) const;
    void recheckRow(const UnreadableRow& row);
    void showRowRecheck(const QString& key, const IntegrityResult& result);
    void deleteRow(const UnreadableRow& row);
    void openFolder(const UnreadableRow& row);
    void setBusy(bool busy);
    void setRows(std::vector<UnreadableRow> rows);

    UnreadableViewServices services_;
    UnreadableViewQuestions questions_;
    BackgroundCalls calls_;
    bool loadedOnce_ = false;
    bool wasRunning_ = false;

    std::vector<UnreadableRow> rows_;
    int pending_ = 0;
    int excluded_ = 0;
    bool loading_ = true;
    bool busy_ = false;
    QSet<QString> recheckingNow_;
    QSet<QString> deletingNow_;

    QLabel* headerIcon_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QLabel* pendingLine_ = nullptr;
    SelectableRowList* list_ = nullptr;
};

}  // namespace vlx

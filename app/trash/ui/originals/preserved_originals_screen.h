#pragma once

#include "app/catalog/list_selection.h"
#include "app/db/tables/preserved_originals.h"
#include "app/trash/ui/cleanup/cleanup_screen_services.h"
#include "app/trash/ui/originals/originals_dialogs.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class BackgroundCalls;
class SelectionBar;
struct CleanupBatchResult;

// The "Preserved originals" tab of the Cleanup page: every preserved copy,
// newest first, how many there are per source feature and how much room they
// take, and keep forever, restore and delete for one copy or a selection.
// It reads the table again whenever the table changes; the files are touched
// only by the preserved-originals service, on workers.
class PreservedOriginalsScreen : public QWidget {
    Q_OBJECT
public:
    PreservedOriginalsScreen(const CleanupScreenServices& services, QWidget* parent = nullptr,
                             OriginalsDialogs dialogs = standardOriginalsDialogs());
    ~PreservedOriginalsScreen() override;

    const std::vector<PreservedOriginal>& rows() const { return rows_; }
    bool isLoaded() const { return loaded_; }
    bool isBatchRunning() const { return busy_; }
    const ListSelection& selection() const { return selection_; }

private:
    // An action on one row, run on a worker: empty on success, else the
    // reason. When its change stands with something the user must still be
    // told, it sets `caveat` to the place of that caveat in the batch's list,
    // counted from 1.
    using RowAction = std::function<QString(const PreservedOriginal& row, int& caveat)>;
    // The notice for the rows of a batch that set one caveat.
    struct BatchCaveat {
        std::function<QString(int count)> title;
        QString text;
    };
    using BatchCaveats = std::vector<BatchCaveat>;

    void reload();
    void showRows();
    void showBar();
    void showList();
    QStringList keys() const;
    std::vector<PreservedOriginal> selectedRows() const;
    bool isRowBusy(qint64 id) const;

    void toggleKeep(const PreservedOriginal& row);
    void restoreOne(const PreservedOriginal& row);
    void deleteOne(const PreservedOriginal& row);
    void keepSelected();
    void restoreSelected();
    void deleteSelected();
    void scanNow();
    // Runs `action` over `rows` as one Processing Center job, then shows the
    // result notice worded with `verb` and `past`.
    // Asks `question`, then the app-lock check, then runs the batch.
    void askThenRunBatch(const ConfirmationText& question, const CredentialPrompt& check, const QString& label,
                         const QString& verb, const QString& past, const std::vector<PreservedOriginal>& rows,
                         RowAction action, BatchCaveats caveats);
    void runBatch(const QString& label, const QString& verb, const QString& past,
                  const std::vector<PreservedOriginal>& rows, RowAction action, BatchCaveats caveats = {});
    void showBatchResult(const CleanupBatchResult& result, const std::vector<int>& caveatCounts, const QString& verb,
                         const QString& past, const BatchCaveats& caveats);
    // Keeps the row busy until the error notice has closed.
    void releaseAfterNotice(qint64 id, QWidget* notice);
    void release(qint64 id);

    CleanupScreenServices services_;
    OriginalsDialogs dialogs_;
    std::unique_ptr<BackgroundCalls> calls_;
    std::vector<PreservedOriginal> rows_;
    bool loaded_ = false;
    std::optional<QString> loadError_;
    std::optional<qint64> totalBytes_;
    ListSelection selection_;
    bool busy_ = false;
    QSet<qint64> working_;
    QLabel* count_;
    QLabel* total_;
    SelectionBar* bar_;
    QStackedWidget* area_;
    QWidget* listBox_;
    QVBoxLayout* list_;
    QLabel* failure_;
};

}  // namespace vlx

#pragma once

#include "app/browse/missing/missing_entries.h"
#include "app/catalog/list_selection.h"
#include "app/catalog/ui/selectable_row_list.h"
#include "app/core/guarded_continuation.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace vlx {

class AuditLog;
class LibraryDatabase;
class NoticeBar;
class ScanStorageHealth;

// What the view works with; the shell fills it. Each reference outlives the view.
struct MissingEntriesViewServices {
    LibraryDatabase& database;
    ScanStorageHealth& storage;
    AuditLog& audit;
    BackgroundRunner runInBackground;
    // A modal question with "Cancel" and `confirmLabel`; true only for the latter.
    std::function<bool(QWidget* parent, const QString& title, const QString& body, const QString& confirmLabel)>
        confirm;
};

// The "Missing files" tab of the Cleanup page: the library entries whose
// files are gone from disk, with removal of all, a selection or one entry
// (rows only). It lists once when first shown and again after each removal;
// it does not follow the tables meanwhile.
class MissingEntriesView : public QWidget {
    Q_OBJECT
public:
    explicit MissingEntriesView(MissingEntriesViewServices services, QWidget* parent = nullptr);

    // Lists the entries again; `then` runs once the new list shows.
    void refreshMissingEntries(std::function<void()> then = {});
    void confirmAndRemoveMissing(const std::vector<MissingEntry>& entries);

    const std::vector<MissingEntry>& entries() const { return entries_; }
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    const ListSelection& selection() const { return list_->selection(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Listing {
        std::vector<MissingEntry> entries;
        std::optional<QString> unlisted;
        std::optional<QString> failure;  // the library could not be read
    };

    QWidget* buildHeader();
    SelectableRowList* buildList();
    SelectableCheckRow* makeRow(int index, RowSelectionHooks hooks);
    void setListing(const Listing& listing);
    void redraw();
    std::vector<MissingEntry> selectedEntries() const;

    MissingEntriesViewServices services_;
    BackgroundCalls calls_;
    bool shownOnce_ = false;

    std::vector<MissingEntry> entries_;
    std::optional<QString> unlisted_;
    std::optional<QString> failure_;
    bool loading_ = false;
    bool busy_ = false;

    QWidget* header_ = nullptr;
    QLabel* headline_ = nullptr;
    QPushButton* removeAll_ = nullptr;
    QLabel* explanation_ = nullptr;
    NoticeBar* unlistedBar_ = nullptr;
    QLabel* unlistedText_ = nullptr;
    SelectableRowList* list_ = nullptr;
};

}  // namespace vlx

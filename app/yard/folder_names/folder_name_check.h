#pragma once

#include "app/yard/folder_names/folder_name_rules.h"
#include "app/yard/folder_names/folder_suggestion_store.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryDatabase;

// What the folder-names screen shows. `suggestions` is absent until a check
// has finished or a stored one was loaded.
struct FolderSuggestionState {
    std::optional<std::vector<FolderSuggestion>> suggestions;
    std::optional<QDateTime> checkedAt;
    bool checking = false;
};

// The folder-name check: reads the library's title folders from the
// database, runs the folder-name rules off the UI thread, keeps one proposal
// per folder, stores the result and publishes it. One check runs at a time; a
// request during a check gets the current list at once. The stored result of
// the last run is loaded when the check is made. Work that finishes after the
// check is gone is still stored, but no longer published.
class FolderSuggestionNotifier : public QObject {
    Q_OBJECT
public:
    using RuleRun = std::function<std::vector<FolderSuggestion>(FolderRuleInput)>;

    FolderSuggestionNotifier(std::shared_ptr<LibraryDatabase> database, FolderSuggestionStore store,
                             QObject* parent = nullptr, RuleRun rules = runFolderNameRules);
    ~FolderSuggestionNotifier() override;
    FolderSuggestionNotifier(const FolderSuggestionNotifier&) = delete;
    FolderSuggestionNotifier& operator=(const FolderSuggestionNotifier&) = delete;

    FolderSuggestionState state() const;

    // Runs a check on a worker thread (callable from any thread). The future
    // carries the merged list, or the error of a database read or of the rule
    // run; a store that cannot be written does not fail it.
    QFuture<std::vector<FolderSuggestion>> scanFolderNames();

    // Drops the proposals of a folder the user has just renamed at once and
    // stores the list on a worker thread; the future says whether it was
    // stored (false: nothing to store, or the write failed and was logged).
    QFuture<bool> forgetFolderSuggestions(const QString& folderPath);

    // Whether a finished check is known, from this run or stored; waits for
    // the stored result to be loaded. Callable from any thread.
    bool hasCheckedResult() const;

Q_SIGNALS:
    // The state was replaced; delivered on the notifier's thread.
    void stateChanged();

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace vlx

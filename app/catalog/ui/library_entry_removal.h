#pragma once

#include "app/catalog/library_delete_notices.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/library_row_operations.h"
#include "app/catalog/roots/remove_or_delete_texts.h"
#include "app/catalog/ui/remove_or_delete_dialog.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/offered_action.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// The library tables whose rows a screen removes: episodes, films and Home
// media items.
enum class LibraryEntryKind { episode, movie, homeMedia };

// What the user is asked before entries leave the library: one entry (its
// file's `name` shown), several, or, for episodes with `showName`, a whole
// show (`byShowFolder`: kept out of scans by its show folder).
RemoveOrDeleteSubject libraryEntrySubject(LibraryEntryKind kind, int count, const QString& name,
                                          const std::optional<QString>& showName = std::nullopt,
                                          bool byShowFolder = false);

// The ids of library rows, in their order.
template <typename Row>
std::vector<qint64> libraryRowIds(const std::vector<Row>& rows) {
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const Row& row : rows) ids.push_back(row.id);
    return ids;
}

// Deleting library files, which the application's trash provides, and
// undoing a removal, which its Track Record provides.
struct LibraryFileDeletes {
    // The days the trash keeps files, or nothing when the trash is off.
    std::function<std::optional<int>()> trashDays;
    // Asks for the PIN or password with a prompt: allowed (true), refused
    // (false) or cancelled (nothing). The app lock lives above this area, so
    // the shell hands its question in; without one every removal and delete
    // is refused, since nobody could say yes.
    std::function<std::optional<bool>(QWidget* view, const QString& prompt)> authorize;
    // Deletes the entries' files with their rows as the Processing Center job
    // `title`; blocking, run on a worker.
    std::function<LibraryDeleteResult(const std::vector<LibraryItemChoice>& entries, const QString& title,
                                      const QString& batchLabel, std::stop_token stop)>
        deleteFiles;
    // The Undo of a removal's notice; without it the notice offers none.
    LibraryRemovalUndo undoRemoval;
};

// Taking entries out of the library as a screen offers it: available with the
// removal and a way to ask for the PIN or password, since without that
// question nothing could leave.
OfferedAction libraryEntryRemoval(const std::shared_ptr<LibraryRemoval>& removal,
                                  const std::shared_ptr<const LibraryFileDeletes>& deletes);

// Deletes the files of a whole series with their rows, as the job "Deleting
// the files of <display name>" under the batch label "series"; blocking, run
// on a worker once the PIN or password was given.
LibraryDeleteResult deleteSeriesFiles(const LibraryFileDeletes& deletes, const std::vector<qint64>& episodeIds,
                                      const QString& displayName, std::stop_token stop);

// Takes episodes or films out of the library for one screen (`view`, its
// parent): asks whether only their rows go (recorded for undo, the files
// optionally kept out of later scans) or their files are deleted too (when
// `deletes` can), asks for the PIN or password, does the work off the UI
// thread and reports over the view while it is still shown. A removal's
// notice offers Undo for a minute (with `deletes->undoRemoval`), which puts
// the rows back as they were.
// Without `deletes` or its `authorize` nothing leaves: the answer is refused
// with a notice saying why (screens show the action unavailable beforehand,
// through `libraryEntryRemoval`).
class LibraryEntryRemover : public QObject {
    Q_OBJECT
public:
    LibraryEntryRemover(QWidget* view, std::shared_ptr<LibraryRemoval> removal, BackgroundRunner runInBackground,
                        std::shared_ptr<const LibraryFileDeletes> deletes = nullptr);

    // The rows with these ids (of `kind`) leave; `name` is the single entry's
    // file name, `showName` set (for episodes): the whole show leaves.
    // `onRemoved` gets the number of entries that left once something left
    // and the view is still shown (for a show: only when all left). A show's
    // question comes once its show folder is looked up.
    void removeEntries(LibraryEntryKind kind, std::vector<qint64> ids, std::function<void(int removed)> onRemoved,
                       const std::optional<QString>& showName = std::nullopt, const QString& name = {});
    // One film or episode from its own row or menu: the same question, and
    // the PIN or password prompt speaks of the item, as for a whole series.
    void removeEntry(LibraryEntryKind kind, qint64 id, const QString& name);

Q_SIGNALS:
    // The question is shown (for the screen's tests); its type is complete
    // here so that the signal's argument can be queued and spied on.
    void questionShown(RemoveOrDeleteDialog* question);
    // A removal or delete ended: something left, or cancelled or failed.
    void finished(bool removed);
    // Undo on a removal's notice ended with these rows back.
    void removalUndone(int restored);

private:
    struct Request {
        LibraryEntryKind kind;
        std::vector<qint64> ids;
        std::function<void(int)> onRemoved;
        std::optional<QString> showName;
        std::optional<QString> showFolder;  // a series kept out of scans by its folder
        bool fromItsRow = false;            // one entry asked about from its own row
    };
    bool viewShown() const;
    // A series' question waits for its show folder; any other is asked at once.
    void start(Request request, const QString& name);
    void ask(Request request, const QString& name);
    // False (and the refusal said) when the PIN or password was refused or
    // cancelled, or when there is no way to ask for it.
    bool authorized(const RemoveOrDeleteAnswer& answer, const Request& request);
    void remove(Request request, bool keepOutOfScans);
    void deleteFiles(Request request, LibraryDeleteMode mode);
    // The notice's Undo: closes the notice and puts those entries' rows back.
    QWidget* undoButton(std::vector<qint64> entryIds, const QString& label, bool plural);
    void undoRemoval(const std::vector<qint64>& entryIds, const QString& label, bool plural);

    QPointer<QWidget> view_;
    std::shared_ptr<LibraryRemoval> removal_;
    std::shared_ptr<const LibraryFileDeletes> deletes_;
    // Last: it goes first, so that nothing is delivered to a remover half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx

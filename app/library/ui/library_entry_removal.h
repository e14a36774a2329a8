#pragma once

#include "app/library/off_ui_thread_calls.h"
#include "app/library/ui/root_question_dialog.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

class LibraryRemoval;

// The library tables whose rows a screen removes.
enum class LibraryEntryKind { episode, movie };

// What the user is asked before entries leave the library: one entry ("Its
// library entry is removed."), several ("Their library entries are
// removed."), or, for episodes with `showName`, a whole show ("The series
// leaves the library."), each saying that the files stay. Deleting files
// needs the safe file-operations layer, which this build does not have, so
// only the removal is offered.
RootQuestionText libraryEntryRemovalQuestion(LibraryEntryKind kind, int count,
                                             const std::optional<QString>& showName = std::nullopt);
// "Removed 1 episode from the library", "Removed 3 movies from the library".
QString libraryEntriesRemovedNotice(LibraryEntryKind kind, int count);

// The ids of library rows, in their order.
template <typename Row>
std::vector<qint64> libraryRowIds(const std::vector<Row>& rows) {
    std::vector<qint64> ids;
    ids.reserve(rows.size());
    for (const Row& row : rows) ids.push_back(row.id);
    return ids;
}

// Removes episodes' or films' rows from the library for one screen (`view`,
// its parent), keeping their files: asks first, then records the rows for
// undo and deletes them in one transaction off the UI thread, and reports the
// outcome over the view while it is still shown.
class LibraryEntryRemover : public QObject {
    Q_OBJECT
public:
    LibraryEntryRemover(QWidget* view, std::shared_ptr<LibraryRemoval> removal,
                        OffUiThreadCalls::Runner runInBackground);

    // The rows with these ids leave the table of `kind`; `showName` set (for
    // episodes): the whole show leaves. `onRemoved` gets the number of rows
    // removed once the removal succeeded and the view is still shown.
    void removeEntries(LibraryEntryKind kind, std::vector<qint64> ids, std::function<void(int removed)> onRemoved,
                       const std::optional<QString>& showName = std::nullopt);

Q_SIGNALS:
    // The question is shown (for the screen's tests); its type is complete
    // here so that the signal's argument can be queued and spied on.
    void questionShown(RootQuestionDialog* question);
    // A removal ended: removed, or cancelled or failed.
    void finished(bool removed);

private:
    void remove(LibraryEntryKind kind, std::vector<qint64> ids, std::function<void(int)> onRemoved);

    QPointer<QWidget> view_;
    std::shared_ptr<LibraryRemoval> removal_;
    // Last: it goes first, so that nothing is delivered to a remover half gone.
    OffUiThreadCalls calls_;
};

}  // namespace vlx

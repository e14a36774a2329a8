#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/library/off_ui_thread_calls.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vlx {

class LibraryRemoval;
class RootQuestionDialog;
struct RootQuestionText;

// What the user is asked before episodes leave the library: one episode's
// entry ("Its library entry is removed."), several ("Their library entries
// are removed."), or a whole show ("The series leaves the library."), each
// saying that the files stay. Deleting files needs the safe file-operations
// layer, which this build does not have, so only the removal is offered.
RootQuestionText episodeRemovalQuestion(int count, const std::optional<QString>& showName);
// "Removed 1 episode from the library", "Removed 3 episodes from the library".
QString episodesRemovedNotice(int count);

// Removes episodes' rows from the library for one screen (`view`, its
// parent), keeping their files: asks first, then records the rows for undo
// and deletes them in one transaction off the UI thread, and reports the
// outcome over the view while it is still shown.
class EpisodeRemover : public QObject {
    Q_OBJECT
public:
    EpisodeRemover(QWidget* view, std::shared_ptr<LibraryRemoval> removal, OffUiThreadCalls::Runner runInBackground);

    // `showName` set: the whole show leaves. `onRemoved` gets the number of
    // rows removed once the removal succeeded and the view is still shown.
    void removeEpisodes(const std::vector<LibraryEpisode>& episodes, const std::optional<QString>& showName,
                        std::function<void(int removed)> onRemoved);

Q_SIGNALS:
    // The question is shown (for the screen's tests).
    void questionShown(RootQuestionDialog* question);
    // A removal ended: removed, or cancelled or failed.
    void finished(bool removed);

private:
    void remove(std::vector<qint64> ids, std::function<void(int)> onRemoved);

    QPointer<QWidget> view_;
    std::shared_ptr<LibraryRemoval> removal_;
    // Last: it goes first, so that nothing is delivered to a remover half gone.
    OffUiThreadCalls calls_;
};

}  // namespace vlx

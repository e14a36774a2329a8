#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_movies.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace vlx {

class Clock;
class LibraryDatabase;

// The film menu's two moves to the TV episodes for one screen (`view`, its
// parent): one film ("This is a TV episode") or every film inside its show
// folder ("Reclassify whole show as TV"), through the fix match service's
// reclassifications (each one change in the Track Record, so it can be
// undone there). The database work runs off the UI thread; the outcome
// notice appears over the view only while it is still shown.
class FilmsToTvMover : public QObject {
    Q_OBJECT
public:
    FilmsToTvMover(QWidget* view, std::shared_ptr<LibraryDatabase> database, BackgroundRunner runInBackground,
                   const Clock& clock);

    void moveFilm(const LibraryMovie& film);
    void moveShowOf(const LibraryMovie& film);

Q_SIGNALS:
    // A move ended: the number of films moved, 0 when none was (failed or
    // nothing left to move).
    void finished(int moved);

private:
    enum class Reach { film, showFolder };
    void move(qint64 movieId, Reach reach);

    QPointer<QWidget> view_;
    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
    // Last: it goes first, so that nothing is delivered to a mover half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx

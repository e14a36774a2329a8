#pragma once

#include "app/catalog/roots/root_screen_texts.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_movies.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace vlx {

class Clock;
class LibraryDatabase;
class RootQuestionDialog;

// Moves films to the TV episodes for one screen (`view`, its parent), after
// the user confirms: one film ("This is a TV episode") or every film inside
// its show folder ("Reclassify whole show as TV"). The database work runs off
// the UI thread; the question and the outcome notice appear over the view
// only while it is still shown.
class FilmsToTvMover : public QObject {
    Q_OBJECT
public:
    FilmsToTvMover(QWidget* view, std::shared_ptr<LibraryDatabase> database, BackgroundRunner runInBackground,
                   const Clock& clock);

    void moveFilm(const LibraryMovie& film, const QString& displayTitle);
    void moveShowOf(const LibraryMovie& film);

Q_SIGNALS:
    // The question is shown (for the screen's tests and walkthroughs).
    void questionShown(RootQuestionDialog* question);
    // A move ended: the number of films moved, 0 when none was (declined,
    // failed or nothing left to move).
    void finished(int moved);

private:
    void ask(const RootQuestionText& question, std::vector<qint64> ids, QString operation, QString folder);
    void move(std::vector<qint64> ids, QString operation, QString folder);

    QPointer<QWidget> view_;
    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
    // Last: it goes first, so that nothing is delivered to a mover half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx

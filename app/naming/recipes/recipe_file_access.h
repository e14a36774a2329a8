#pragma once

#include "app/core/guarded_continuation.h"
#include "app/naming/recipes/recipe_pieces.h"

#include "app/base/result.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace vlx {

// The recipe file work under way.
enum class RecipeFileTask { none, opening, saving };

// Opens and saves the recipe files the user picks without the UI thread
// waiting for the disk: the file work runs on the background runner and its
// outcome comes back queued to the UI thread, while this object exists.
// Tasks run one after another in the order asked, so an open never overtakes
// a save of the recipe it replaces. Every task asked for runs to its end when
// the screen goes meanwhile (a save writes its own copy of the recipe), and
// a failed save is logged, so one that no screen is left to show is not lost.
class RecipeFileAccess : public QObject {
    Q_OBJECT
public:
    using Opened = std::function<void(const Result<RenameRecipe>& read)>;
    using Saved = std::function<void(const Result<void>& written)>;

    explicit RecipeFileAccess(BackgroundRunner runner, QObject* parent = nullptr);
    ~RecipeFileAccess() override;

    // The task that runs now, or the first of those asked for.
    RecipeFileTask task() const { return asked_.empty() ? RecipeFileTask::none : asked_.front(); }

    // Reads the recipe file at `path`; `done` gets the recipe or the sentence to show.
    void open(const QString& path, Opened done);
    // Writes `recipe`, stamped `now`, to `path` atomically; `done` gets the outcome.
    void save(const QString& path, const RenameRecipe& recipe, const QDateTime& now, Saved done);

Q_SIGNALS:
    void taskChanged();

private:
    struct Line;
    void enqueue(RecipeFileTask task, std::function<void()> work);
    void delivered();

    BackgroundRunner runner_;
    // What the screen asked for and has not had back, in order.
    std::deque<RecipeFileTask> asked_;
    // The tasks waiting for the worker; shared with it, so they outlive this object.
    std::shared_ptr<Line> line_;
    BackgroundCalls calls_;
};

}  // namespace vlx

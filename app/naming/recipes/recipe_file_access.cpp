#include "app/naming/recipes/recipe_file_access.h"

#include "app/naming/recipes/recipe_files.h"

#include <QDebug>

#include <mutex>

namespace vlx {

// One worker at a time takes the tasks in order; it is started when a task
// arrives and none is working.
struct RecipeFileAccess::Line {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    bool working = false;
};

RecipeFileAccess::RecipeFileAccess(BackgroundRunner runner, QObject* parent)
    : QObject(parent), runner_(runner), line_(std::make_shared<Line>()), calls_(this, std::move(runner)) {}

RecipeFileAccess::~RecipeFileAccess() = default;

void RecipeFileAccess::open(const QString& path, Opened done) {
    const GuardedPost post = calls_.poster();
    enqueue(RecipeFileTask::opening, [this, post, path, done = std::move(done)] {
        post([this, done, read = readRecipeFile(path)] {
            delivered();
            done(read);
        });
    });
}

void RecipeFileAccess::save(const QString& path, const RenameRecipe& recipe, const QDateTime& now, Saved done) {
    const GuardedPost post = calls_.poster();
    enqueue(RecipeFileTask::saving, [this, post, path, recipe, now, done = std::move(done)] {
        auto written = writeRecipeFile(path, recipe, now);
        if (!written) {
            qWarning().noquote() << QStringLiteral("RecipeFileAccess: %1 was not saved: %2").arg(path, written.error());
        }
        post([this, done, written = std::move(written)] {
            delivered();
            done(written);
        });
    });
}

void RecipeFileAccess::enqueue(RecipeFileTask task, std::function<void()> work) {
    asked_.push_back(task);
    if (asked_.size() == 1) Q_EMIT taskChanged();
    {
        std::lock_guard lock(line_->mutex);
        line_->tasks.push_back(std::move(work));
        if (line_->working) return;
        line_->working = true;
    }
    // The tasks are not stopped when the application closes: the user asked
    // for each file, and one read or atomic write is short.
    runner_([line = line_](std::stop_token) {
        while (true) {
            std::function<void()> next;
            {
                std::lock_guard lock(line->mutex);
                if (line->tasks.empty()) {
                    line->working = false;
                    return;
                }
                next = std::move(line->tasks.front());
                line->tasks.pop_front();
            }
            next();
        }
    });
}

void RecipeFileAccess::delivered() {
    asked_.pop_front();
    Q_EMIT taskChanged();
}

}  // namespace vlx

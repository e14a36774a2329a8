#pragma once

#include "app/db/tables/subtitle_gen_jobs_chunks.h"

#include <QFrame>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx {

class SubtitleGenerationQueue;

// The banner over the Subtitle Manager for generation jobs an earlier run
// left unfinished that nothing runs now: a row per job with "Resume" (the
// queue takes it up, skipping its finished chunks) and "Dismiss" (the job
// is marked cancelled), and "Dismiss all" after a question. The jobs are
// read off the UI thread when it is made, whenever the queue changes and
// whenever the jobs table does.
class PausedJobsBanner final : public QFrame {
    Q_OBJECT
public:
    using Runner = std::function<void(std::function<void()>)>;
    PausedJobsBanner(SubtitleGenerationQueue& queue, Runner runInBackground, QWidget* parent = nullptr);

    // Reads the jobs again, off the UI thread.
    void reload();

private:
    void showJobs(std::vector<SubtitleGenJob> jobs);
    void cancelJobs(std::vector<qint64> ids);
    void dismissAll();

    SubtitleGenerationQueue& queue_;
    Runner runInBackground_;
    QLabel* title_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::vector<SubtitleGenJob> jobs_;
};

// "<file name>  ·  <n> chunks planned · <status>".
QString pausedJobRowText(const SubtitleGenJob& job);
// "One subtitle generation job is paused" or "<n> subtitle generation jobs are paused".
QString pausedJobsTitle(std::size_t count);

}  // namespace vlx

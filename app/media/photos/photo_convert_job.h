#pragma once

#include "app/media/photos/photo_convert_result.h"
#include "app/media/photos/photo_convert_spec.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class PhotoConvertService;
class ProcessingCenter;

// Where the application's one photo conversion stands.
struct PhotoConvertState {
    bool running = false;
    int done = 0;  // pictures finished; during a run the index of the one under way
    int total = 0;
    QString currentName;
    std::optional<PhotoConvertSpec> spec;
    std::optional<PhotoConvertRun> lastRun;  // kept until the next run ends
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> finishedAt;
    std::optional<QString> error;  // why the run could not start or stopped early
};

// The one photo conversion of the application: started without waiting,
// followed in the Processing Center as "photo_convert", ended with the
// "backgroundJobFinished" notice. Pictures convert one after another on a
// worker of its own; the state lives on the UI thread and is replaced whole
// on every change. Going away stops the run (the converter is terminated)
// and waits for its worker, which never waits for the UI thread.
class PhotoConvertJob : public QObject {
    Q_OBJECT
public:
    PhotoConvertJob(LibraryDatabase& database, ProcessingCenter& center, QObject* parent = nullptr);
    ~PhotoConvertJob() override;

    const PhotoConvertState& state() const { return state_; }

    // Does nothing while a run is going on; an invalid recipe only sets the
    // state's error; repeated paths convert once.
    void startPhotoConversion(const QStringList& paths, const PhotoConvertSpec& spec);
    // Blocks until the worker has ended, at most `timeoutMs` (tests, shutdown).
    bool waitForIdle(int timeoutMs);

Q_SIGNALS:
    void changed();

private:
    void setState(PhotoConvertState state);
    void progress(int done, int total, const QString& path);
    void finish(std::optional<PhotoConvertRun> run, std::optional<QString> error);

    LibraryDatabase& database_;
    ProcessingCenter& center_;
    std::unique_ptr<PhotoConvertService> service_;
    PhotoConvertState state_;
    std::stop_source stop_;
    QThreadPool worker_;
};

}  // namespace vlx

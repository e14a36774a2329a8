#pragma once

#include "app/core/process_runner.h"
#include "app/library/scan/media_probe.h"

#include <QObject>
#include <QThreadPool>

class QWidget;

namespace vlx {

class LibraryDatabase;

// Opens two copies of a duplicate group side by side by their quality. The
// files are probed with ffprobe on a pool of its own, which goes first on
// destruction so that no probe outlives its runner.
class DuplicateComparisons : public QObject {
    Q_OBJECT
public:
    explicit DuplicateComparisons(LibraryDatabase& database, QObject* parent = nullptr);

    // A is shown first.
    void open(const QString& pathA, const QString& pathB, QWidget* parent);

private:
    LibraryDatabase& database_;
    ProcessRunner runner_;
    FfprobeMediaProbe probe_{runner_};
    QThreadPool pool_;
};

}  // namespace vlx

#pragma once

#include <QObject>

namespace vlx {

// Whether an undo started from the Track Record screen is still at work.
// While one works, the screen's undo flows start no other and the screen
// greys its undo controls: a second run would queue behind the first and
// report on entries the first may already have put back.
class TrackRecordUndoActivity : public QObject {
    Q_OBJECT

public:
    static TrackRecordUndoActivity& instance();

    bool isRunning() const { return running_ > 0; }

    // One run begins or ends; `runningChanged` tells when that changes whether any runs.
    void begin();
    void end();

Q_SIGNALS:
    void runningChanged(bool running);

private:
    using QObject::QObject;

    int running_ = 0;
};

}  // namespace vlx

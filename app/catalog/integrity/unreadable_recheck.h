#pragma once

#include "app/catalog/integrity/integrity_check.h"
#include "app/catalog/integrity/integrity_pass_services.h"
#include "app/catalog/integrity/unreadable_texts.h"
#include "app/core/guarded_continuation.h"
#include "app/db/db_error.h"

#include "app/base/result.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;
class ProcessingCenter;

// One file to look at again.
struct RecheckItem {
    QString path;
    bool isEpisode = false;
    QString fileName;
};

// What the application-wide re-check is doing. A batch runs while total is at
// least 1 and done is below total; idle is an empty set with 0 of 0.
struct RecheckState {
    QSet<QString> pendingPaths;  // paths of the running batch not re-checked yet
    int done = 0;
    int total = 0;
    std::optional<RecheckOutcome> lastOutcome;

    bool running() const { return total >= 1 && done < total; }
};

// The integrity check with the located ffprobe. The re-check never passes an
// expected fingerprint, so it never reports a changed file as damaged.
IntegrityChecker standardIntegrityChecker();

// Writes a judged re-check result into the row stored at `path`: status,
// detail and check time as found, the fingerprint only when a new one was
// computed (a file that cannot be fingerprinted keeps its last good one).
// False when no row has that path. A result that could not judge the file is
// never written: the row keeps its stamp.
DbResult<bool> applyRecheckResult(DbSession& session, const QString& path, bool isEpisode,
                                  const IntegrityResult& result);

// Why a result could not judge its file, for the user; empty when it did.
QString hindranceReason(const IntegrityResult& result);

// Re-checks unreadable files one after another and writes what it finds. It
// lives as long as the application, so a batch goes on when the user leaves
// the screen that started it; screens read `state` and `stateChanged`. The
// checks and writes run on the runner's threads; the state changes and the
// results arrive on the UI thread. Made, used and destroyed on the UI thread.
class UnreadableRecheckJob : public QObject {
    Q_OBJECT
public:
    // `stampsWritten` (may be empty) is called on the UI thread after a batch
    // or a single re-check wrote a stamp: the Dashboard's integrity figures
    // are worked out from them.
    UnreadableRecheckJob(LibraryDatabase& database, ProcessingCenter& processing, IntegrityChecker checker,
                         BackgroundRunner runner, std::function<void()> stampsWritten, QObject* parent = nullptr);

    // Re-checks the items as one batch in the Processing Center. Nothing (at
    // once) when a batch runs already or there are no items; nothing either
    // when the application closes during the batch.
    QFuture<std::optional<RecheckOutcome>> recheckUnreadable(std::vector<RecheckItem> items);

    // Re-checks one file and writes the result; the error names why the file
    // could not be checked. Runs beside a batch.
    QFuture<Result<IntegrityResult>> recheckOne(const RecheckItem& item);

    const RecheckState& state() const { return state_; }

Q_SIGNALS:
    void stateChanged();

private:
    void setState(RecheckState state);

    LibraryDatabase& database_;
    ProcessingCenter& processing_;
    IntegrityChecker checker_;
    std::function<void()> stampsWritten_;
    BackgroundCalls calls_;
    RecheckState state_;
};

}  // namespace vlx

/*
 * Runs the library integrity scan in the background for the dashboard and words its progress label
 * and its closing notice. `run` checks the services, takes the re-run lock through `begin` and
 * hands the scan to the runner. Each progress report is posted back to `onProgress`, which keeps
 * the numbers and limits the redraws. When the scan ends, a continuation on this object's thread
 * closes the run and emits `finished` or `failed`. The notice functions then turn the outcome into
 * text without touching the run.
 */
#include "app/views/dashboard/integrity/integrity_run.h"

#include "app/core/clock.h"
#include "app/core/guarded_continuation.h"

#include <QDebug>

namespace vlx {

QString integrityNoticeTitle(int flagged) {
    return QStringLiteral("Integrity scan complete — ") + QString::number(flagged) + QStringLiteral(" issue") +
           (flagged == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" found");
}

std::optional<QString> integrityNoticeText(const IntegrityScanOutcome& outcome) {
    QStringList lines;
    // Both parts are optional and each takes its own line: 12 unchanged files plus a skipped note
    // give two lines, either one alone gives one.
    if (outcome.unchanged > 0) {
        lines << QString::number(outcome.unchanged) + QStringLiteral(" skipped as unchanged since their last check.");
    }
    if (outcome.skippedNote) lines << *outcome.skippedNote;
    if (lines.isEmpty()) return std::nullopt;
    return lines.join(u'\n');
}

bool integrityNoticeIsWarning(const IntegrityScanOutcome& outcome) {
    // Unchanged files do not count here; leaving them out of a scan is normal and needs no
    // attention.
    return outcome.flagged >= 1 || outcome.skippedNote.has_value();
}

QString integrityRunningLabel(int done, int total) {
    if (total < 1) return QStringLiteral("Starting…");
    return QStringLiteral("Scanning ") + QString::number(done) + QStringLiteral(" / ") + QString::number(total) +
           QStringLiteral("…");
}

IntegrityRun::IntegrityRun(QObject* owner)
    : DashboardCheckRun(
          {QString::fromLatin1(kLastIntegrityScanMsKey), QString::fromLatin1(kLastIntegrityScanFileCountKey)}, owner,
          readLastIntegrityScan) {}

bool IntegrityRun::run(const IntegrityRunServices& services) {
    // `begin` comes last because once it succeeds the run counts as started and has to be ended by
    // `finishWith` or `finishFailed`. A missing service must be refused before that.
    if (!services.runIntegrityScan || !services.runInBackground || services.clock == nullptr) return false;
    if (!begin(services.clock->now())) return false;
    // Back to zero, so that the label reads "Starting…" and not the previous run's numbers until
    // the first report arrives.
    done_ = 0;
    total_ = 0;

    struct Finished {
        CheckRunRecord record;
        IntegrityScanOutcome outcome;
    };
    using Outcome = Result<Finished>;
    auto scanned = resultOnRunner<Outcome>(
        services.runInBackground,
        [services, keys = keys_, fileCount = fileCount_, post = GuardedPost(this),
         run = this](std::stop_token stop) -> Outcome {
            // `skipped` and `counts` live on the worker's stack and the options point at them.
            // That holds because the scan blocks until it is done.
            UnreachableFilesReport skipped;
            IntegrityScanOptions options;
            options.onProgress = [post, run, clock = services.clock](int done, int total) {
                const qint64 nowMs = clock->now().toMSecsSinceEpoch();
                post([run, done, total, nowMs] { run->onProgress(done, total, nowMs); });
            };
            options.report = &skipped;
            IntegrityScanCounts counts;
            options.counts = &counts;
            Result<int> flagged = tl::make_unexpected(QString());
            // An exception becomes an ordinary error, so it takes the same path as a scan that
            // reports failure and the continuation still closes the run.
            try {
                flagged = services.runIntegrityScan(options, stop);
            } catch (const std::exception& error) {
                flagged = tl::make_unexpected(QString::fromUtf8(error.what()));
            }
            if (!flagged) {
                qWarning().noquote() << QStringLiteral("StatsDashboardView: integrity scan failed — ") +
                                            flagged.error();
                return tl::make_unexpected(flagged.error());
            }
            // Reached only after a successful scan, so a failed one leaves the stored time and
            // file count alone.
            const CheckRunRecord record = recordFinish(*services.clock, services.settings, keys, *fileCount);
            return Finished{record, {*flagged, describeUnreachableFolders(skipped), counts.unchanged}};
        });
    continueOnThreadOf(this, scanned, [this, reload = services.reloadStatistics](const Outcome& ended) {
        if (!ended) {
            finishFailed();
            Q_EMIT failed(ended.error());
            return;
        }
        finishWith(ended->record);
        if (reload) reload();
        Q_EMIT finished(ended->outcome);
    });
    return true;
}

void IntegrityRun::onProgress(int done, int total, qint64 nowMs) {
    // A report can still be queued when the run ends; it is dropped so that it does not bring old
    // numbers back.
    if (!running()) return;
    done_ = done;
    total_ = total;
    // After a redraw at 1000 ms, a report at 1100 only stores its numbers and one at 1250 redraws.
    // The last report, with `done` equal to `total`, is not held back.
    if (done < total && nowMs - progressShownAtMs_ < kIntegrityProgressRedrawMs) return;
    progressShownAtMs_ = nowMs;
    Q_EMIT changed();
}

}  // namespace vlx

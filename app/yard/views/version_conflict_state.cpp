/*
 * Runs one quality comparison at a time on a thread pool and keeps its outcome for the panel.
 * compareVersions() raises the running flag and queues the work, finish() lowers it and stores
 * either the two files or an error text, and dismiss() drops the stored files. Listeners hear
 * changed() once the fields are set, so they can read the new state straight away.
 */
#include "app/yard/views/version_conflict_state.h"

#include "app/core/guarded_continuation.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

VersionConflictState::VersionConflictState(QString itemPath, std::optional<QString> targetPath, VersionProbe probe,
                                           LibraryFactsLookup libraryFacts, QThreadPool* pool, QObject* parent)
    : QObject(parent),
      itemPath_(std::move(itemPath)),
      targetPath_(std::move(targetPath)),
      probe_(std::move(probe)),
      libraryFacts_(std::move(libraryFacts)),
      pool_(pool) {}

void VersionConflictState::compareVersions() {
    if (!canCompare()) return;
    comparing_ = true;
    comparisonError_.reset();
    Q_EMIT changed();
    // The work holds copies of the paths and callbacks, so it reads no member from the pool thread
    // and may outlive this object.
    auto work = [itemPath = itemPath_, existingPath = *targetPath_, probe = probe_, facts = libraryFacts_] {
        return compareVersionFiles(itemPath, existingPath, probe, facts);
    };
    continueOnThreadOf(this, QtConcurrent::run(pool_, std::move(work)),
                       [this](const Result<VersionComparison>& outcome) { finish(outcome); });
}

void VersionConflictState::finish(const Result<VersionComparison>& outcome) {
    comparing_ = false;
    if (outcome) {
        comparison_ = *outcome;
    } else {
        qWarning().noquote() << QStringLiteral("Quality comparison error: ") + outcome.error();
        comparisonError_ = QStringLiteral("Could not compare the two files: ") + outcome.error();
    }
    Q_EMIT changed();
}

void VersionConflictState::dismiss() {
    // An error text is left alone here; the next compareVersions() clears it.
    if (!comparison_) return;
    comparison_.reset();
    Q_EMIT changed();
}

}  // namespace vlx

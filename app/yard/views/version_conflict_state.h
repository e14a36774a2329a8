#pragma once

#include "app/yard/views/version_comparison.h"

#include <QObject>
#include <QString>

#include <optional>

class QThreadPool;

namespace vlx {

// What the version-conflict panel of one Switching Yard item shows: whether a
// comparison runs, its two files once compared, or why it failed. The
// comparison runs on `pool`; its result is dropped when the state is gone by
// then (the pane moved on to another item).
class VersionConflictState : public QObject {
    Q_OBJECT
public:
    // `itemPath`: the item's file; `targetPath`: where it would go, nothing
    // while it has no proposed name.
    VersionConflictState(QString itemPath, std::optional<QString> targetPath, VersionProbe probe,
                         LibraryFactsLookup libraryFacts, QThreadPool* pool, QObject* parent = nullptr);

    bool comparing() const { return comparing_; }
    const std::optional<VersionComparison>& comparison() const { return comparison_; }
    const std::optional<QString>& comparisonError() const { return comparisonError_; }
    const std::optional<QString>& targetPath() const { return targetPath_; }
    bool canCompare() const { return targetPath_.has_value() && !comparing_; }

    // Compares the item's file with the file at its target; nothing without a
    // target or while a comparison runs.
    void compareVersions();
    // Forgets the comparison, back to the offer to compare.
    void dismiss();

Q_SIGNALS:
    void changed();

private:
    void finish(const Result<VersionComparison>& outcome);

    QString itemPath_;
    std::optional<QString> targetPath_;
    VersionProbe probe_;
    LibraryFactsLookup libraryFacts_;
    QThreadPool* pool_;
    bool comparing_ = false;
    std::optional<VersionComparison> comparison_;
    std::optional<QString> comparisonError_;
};

}  // namespace vlx

#pragma once

#include "app/yard/organise/organise_plan.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

// The names of the direct sub-folders of a folder as they are spelled; empty
// when the folder cannot be listed.
QStringList listSubfoldersOnDisk(const QString& folder);
// Whether anything has the path, without following a link at it. Never opens
// the entry, so a pipe or device node cannot stall the check.
bool pathIsTaken(const QString& path);
// The device of the path, or of its nearest existing folder above it.
std::optional<quint64> volumeOfPath(const QString& path);

// Folder listings kept for as long as the Organise dialog is open, shared by
// all its plan recomputations. Safe to use from any thread.
class OrganiseFolderListings {
public:
    std::optional<QStringList> find(const QString& folder) const;
    void insert(const QString& folder, const QStringList& names);

private:
    mutable std::mutex mutex_;
    QHash<QString, QStringList> listings_;
};

// Builds the plan with the disk facts gathered in batches on a worker thread:
// the builder runs against the listings it already has, every folder it could
// not answer is listed in one go and the plan built again, until no folder is
// missing; then all targets are tested for being taken, at most 1,000 per
// batch, and the plan is built once more from those answers.
QFuture<OrganisePlan> planWithDiskFacts(const OrganisePlanRequest& request,
                                        const std::shared_ptr<OrganiseFolderListings>& listings);
// The same on the calling thread.
OrganisePlan planWithDiskFactsNow(const OrganisePlanRequest& request, OrganiseFolderListings& listings);

}  // namespace vlx

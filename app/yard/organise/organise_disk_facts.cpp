/*
 * Builds an organise plan with answers from the disk by running buildOrganisePlan repeatedly.
 * Early runs use callbacks that only note which folders and targets the plan asks about; the
 * folders are then listed into OrganiseFolderListings and the plan is built again until none is
 * missing or the passes run out. If targets were asked about, a last run gets the real answers on
 * taken paths and volumes. Listings stay in the caller's object, so a later plan given the same
 * one can reuse them.
 */
#include "app/yard/organise/organise_disk_facts.h"

#include "app/platform/file_ops/file_identity.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

// Each pass lists only folders no earlier pass listed, and a plan's folders
// are at most a few levels deep; the cap only guards against a listing that
// keeps naming new folders.
constexpr int kMaxListingPasses = 16;

}  // namespace

// Hidden folders are included; a folder that does not exist gives an empty list.
QStringList listSubfoldersOnDisk(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
}

bool pathIsTaken(const QString& path) {
    return fileIdentity(path).has_value();
}

// A destination folder may not exist yet, so the search climbs to the nearest ancestor that does:
// with only D:/Films present, D:/Films/Drama/2020 gets the volume of D:/Films. A path that is its
// own parent ends the climb.
std::optional<quint64> volumeOfPath(const QString& path) {
    QString current = QDir::cleanPath(path);
    for (;;) {
        if (const auto identity = fileIdentity(current)) return static_cast<quint64>(identity->device);
        const QString parent = QFileInfo(current).path();
        if (parent == current) return std::nullopt;
        current = parent;
    }
}

std::optional<QStringList> OrganiseFolderListings::find(const QString& folder) const {
    std::lock_guard lock(mutex_);
    const auto it = listings_.constFind(organisePathKey(folder));
    if (it == listings_.constEnd()) return std::nullopt;
    return *it;
}

void OrganiseFolderListings::insert(const QString& folder, const QStringList& names) {
    std::lock_guard lock(mutex_);
    listings_.insert(organisePathKey(folder), names);
}

OrganisePlan planWithDiskFactsNow(const OrganisePlanRequest& request, OrganiseFolderListings& listings) {
    QSet<QString> missing;
    QStringList asked;
    QSet<QString> askedKeys;
    auto note = [&asked, &askedKeys](const QString& path) {
        if (!askedKeys.contains(path)) {
            askedKeys.insert(path);
            asked.append(path);
        }
    };
    OrganiseDiskFacts noting;
    noting.listSubfolders = [&](const QString& folder) {
        if (auto known = listings.find(folder)) return *known;
        // The empty list returned here is provisional: the folder is listed after this run and the
        // plan built again.
        missing.insert(folder);
        return QStringList();
    };
    noting.targetExists = [&](const QString& path) {
        note(path);
        return false;
    };
    noting.volumeOf = [](const QString&) { return std::optional<quint64>(); };

    OrganisePlan plan = buildOrganisePlan(request, noting);
    for (int pass = 0; pass < kMaxListingPasses && !missing.isEmpty(); ++pass) {
        // An empty listing is stored too, so a folder that is not there counts as known and is not
        // asked for again.
        for (const QString& folder : std::as_const(missing)) listings.insert(folder, listSubfoldersOnDisk(folder));
        missing.clear();
        // The targets noted so far rested on incomplete listings, so the next run notes them
        // afresh.
        asked.clear();
        askedKeys.clear();
        plan = buildOrganisePlan(request, noting);
    }
    if (asked.isEmpty()) return plan;

    QSet<QString> taken;
    for (const QString& path : std::as_const(asked)) {
        if (pathIsTaken(path)) taken.insert(path);
    }
    QHash<QString, std::optional<quint64>> volumes;
    OrganiseDiskFacts answered;
    answered.listSubfolders = [&listings](const QString& folder) {
        if (auto known = listings.find(folder)) return *known;
        // Reached for folders still unlisted when the passes ran out.
        return listSubfoldersOnDisk(folder);
    };
    answered.targetExists = [&taken](const QString& path) { return taken.contains(path); };
    // Devices are asked only for the files that move, once per folder.
    answered.volumeOf = [&volumes](const QString& path) {
        const QString folder = QFileInfo(path).path();
        auto it = volumes.find(folder);
        // A volume that could not be found is kept as well, and not looked up again.
        if (it == volumes.end()) it = volumes.insert(folder, volumeOfPath(folder));
        return *it;
    };
    return buildOrganisePlan(request, answered);
}

QFuture<OrganisePlan> planWithDiskFacts(const OrganisePlanRequest& request,
                                        const std::shared_ptr<OrganiseFolderListings>& listings) {
    // The copied shared_ptr keeps the listings alive until the run ends.
    return QtConcurrent::run([request, listings] { return planWithDiskFactsNow(request, *listings); });
}

}  // namespace vlx

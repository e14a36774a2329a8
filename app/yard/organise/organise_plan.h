#pragma once

#include "app/yard/organise/organise_choices_store.h"
#include "app/yard/organise/organise_items.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// Why a planned file moves or stays, in the order the preview groups them.
enum class OrganiseReason {
    Ok,
    Collision,
    NoFacts,
    OutsideRoot,
    AlreadyThere,
    SecondFolder,
    Ignored,
    LayoutFolderTwice
};

enum class OrganiseRowGroup { Ignored, Placed, Moving, Refused };
OrganiseRowGroup organiseRowGroup(OrganiseReason reason);

// One file of a plan: what the run moves (item.path to targetPath, with the
// item's subtitle along as a sidecar) or why it stays.
struct OrganisePlanRow {
    OrganiseItem item;
    QString targetPath;  // the target that moves, is already taken or was refused; empty when none was computed
    OrganiseReason reason = OrganiseReason::Ok;
    bool crossVolume = false;  // an Ok row whose target lies on another file system
    QString baseFolder;        // where the layout's relative folder was placed
    QString detailFolder;      // the folder the reason names (second folder, layout folder twice)
};

// The text shown for a row ("moved", "another file is already at the destination", ...).
QString organiseReasonText(const OrganisePlanRow& row);

struct OrganisePlan {
    OrganiseLayout layout = OrganiseLayout::ShowSeason;
    QString destination;
    QString root;
    QList<OrganisePlanRow> rows;  // one per item, in item order

    qsizetype moveCount() const;
    QList<OrganisePlanRow> rowsToMove() const;
    qsizetype stayCount() const;
    qsizetype countOf(OrganiseReason reason) const;
    // The bytes an Ok row copies to another file system.
    qint64 crossVolumeBytes() const;
};

// The disk facts a plan needs. Each empty callback reads the disk directly.
struct OrganiseDiskFacts {
    ListSubfolders listSubfolders;
    // Whether anything (a file, a folder, a link) already has the path.
    std::function<bool(const QString& path)> targetExists;
    // The file system a path lies on: the device of the path, or of its nearest
    // existing folder for a path not yet made; nothing when unknown.
    std::function<std::optional<quint64>(const QString& path)> volumeOf;
};

struct OrganisePlanRequest {
    QList<OrganiseItem> items;
    OrganiseLayout layout = OrganiseLayout::ShowSeason;
    QString root;                 // the library root that holds the destination
    QString destination;          // the folder the layout starts from
    QStringList roots;            // the library roots of the items' kind
    bool followExisting = false;  // keep shows and films in the folders they already have
};

// The root of the request's root set (`root` first, then `roots`) that holds `path`.
std::optional<QString> organiseRootOf(const OrganisePlanRequest& request, const QString& path);

// Per item, the folder its show or film already has inside its root, or
// nothing; an item without one takes the one the first item of its show or
// film found.
QList<std::optional<QString>> existingFoldersForItems(const OrganisePlanRequest& request);

// Where an item is placed when it follows the folders it already has: the
// folder holding its own show or film folder (`existing`; one level further up
// when that is a genre or year folder and the layout is not show/season), or,
// for a film or home video without one whose file sits in a layout folder
// inside its root, the folder above that; nothing otherwise.
std::optional<QString> followedBaseFolder(const OrganisePlanRequest& request, const OrganiseItem& item,
                                          const std::optional<QString>& existing, const QSet<QString>& layoutNames);

// Where every item goes under the layout, or why it stays. Pure apart from the
// disk facts the callbacks give; no two rows ever share a target.
OrganisePlan buildOrganisePlan(const OrganisePlanRequest& request, const OrganiseDiskFacts& facts = {});

// The plan with the rows of files the user chose to leave alone marked Ignored.
OrganisePlan applyIgnoredChoices(const OrganisePlan& plan, const OrganiseChoices& choices);

}  // namespace vlx

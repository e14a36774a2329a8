/*
 * Decides for each item of a request which target path it gets or why it stays, without moving
 * anything. The folders that shows and titles already have are found first; then one PlanBuilder
 * takes the items in request order. That order counts, because the builder remembers the targets
 * it has given out and refuses a later item that aims at the same path. Questions about the disk
 * go through OrganiseDiskFacts, so the plan can also be built from answers gathered beforehand.
 * Ignored choices are applied to a finished plan.
 */
#include "app/yard/organise/organise_plan.h"

#include "app/file_changes/path_parts.h"
#include "app/yard/organise/organise_disk_facts.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace vlx {
namespace {

// The path `relative` leads to from `folder`; `folder` itself when `relative` is empty.
QString pathBelow(const QString& folder, const QString& relative) {
    return relative.isEmpty() ? folder : folder + u'/' + relative;
}

// Also true for the folder itself: relativeFolderPath then returns an empty string, which still
// counts as a value.
bool liesIn(const QString& path, const QString& folder) {
    return relativeFolderPath(folder, path).has_value();
}
// Leaves out the folder itself, which keeps a library root from being taken for a show or title
// folder.
bool strictlyInside(const QString& path, const QString& folder) {
    const auto rel = relativeFolderPath(folder, path);
    return rel && !rel->isEmpty();
}
bool samePath(const QString& a, const QString& b) {
    return organisePathKey(a) == organisePathKey(b);
}

// Wider than seasonNumberOfFolder: "Season" without a number and "Extras" count too. The short
// form needs a digit, so a folder called "S" is not skipped as a season.
bool isSeasonLikeFolder(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(season|series)[\s._-]*\d{0,3}$|^s\d{1,3}$|^specials?$|^extras?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

// Goes up from `folder` while the names are season-like, at most three levels.
QString aboveSeasonFolders(QString folder) {
    // From "/lib/Dark/Season 01/Extras" this takes two steps and stops at "/lib/Dark".
    for (int level = 0; level < 3 && isSeasonLikeFolder(fileNameOf(folder)); ++level) folder = folderOf(folder);
    return folder;
}

// A folder that holds one season also counts as the show's: "Dark - Season 2" is cut to "Dark"
// before the titles are compared.
bool isShowFolderOf(const QString& folder, const QString& showName) {
    static const QRegularExpression seasonMarker(
        QStringLiteral(R"([\s._-]+(?:(?:season|series)[\s._-]*\d{1,3}|s\d{1,3})$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = fileNameOf(folder);
    const QString cut = QString(name).remove(seasonMarker);
    // A name that is nothing but a marker, such as "_S02", would be cut to nothing, so it is kept
    // whole.
    if (!cut.trimmed().isEmpty()) name = cut;
    return folderMatchesTitle(name, showName, std::nullopt);
}

// A folder directly above season-like folders is accepted whatever its name; otherwise the name
// must match the show. "/lib/Dark/Season 01/a.mkv" gives "/lib/Dark" by position,
// "/lib/Dark/a.mkv" gives it by name, and "/lib/Dark/Disc 1/a.mkv" gives it through the folder
// above.
std::optional<QString> existingEpisodeFolder(const OrganiseItem& item, const QString& root) {
    const QString fileFolder = QFileInfo(item.path).path();
    const QString showFolder = aboveSeasonFolders(fileFolder);
    // "/lib/Season 01/a.mkv" climbs to the root "/lib", which is no show's folder.
    if (!strictlyInside(showFolder, root)) return std::nullopt;
    if (!samePath(showFolder, fileFolder)) return showFolder;
    if (isShowFolderOf(showFolder, item.showName)) return showFolder;
    const QString above = aboveSeasonFolders(folderOf(showFolder));
    if (strictlyInside(above, root) && isShowFolderOf(above, item.showName)) return above;
    return std::nullopt;
}

// Tries the file's folder and then the one above it, so a film in "Heat (1995)/Disc 1" still finds
// "Heat (1995)". The nearer match wins.
std::optional<QString> existingTitleFolder(const OrganiseItem& item, const QString& root) {
    if (item.title.trimmed().isEmpty()) return std::nullopt;
    const QString fileFolder = QFileInfo(item.path).path();
    for (const QString& folder : {fileFolder, folderOf(fileFolder)}) {
        if (strictlyInside(folder, root) && folderMatchesTitle(fileNameOf(folder), item.title, item.year))
            return folder;
    }
    return std::nullopt;
}

// The prefixes keep a show and a film with equal keys apart, and the year separates films that
// share a title. An item without a usable name is keyed by its path, so it does not share a folder
// with other unnamed items.
QString groupKey(const OrganiseItem& item) {
    const bool episode = item.kind == OrganiseKind::Episode;
    const QString key = titleFolderKey(episode ? item.showName : item.title);
    if (key.isEmpty()) return QStringLiteral("path|") + item.path;
    if (episode) return QStringLiteral("show|") + key;
    return QStringLiteral("title|") + key + u'|' + item.year.trimmed();
}

// Fills only the callbacks left empty, so a caller may supply some and leave the rest to the disk.
// The builder can then call all three without testing them.
OrganiseDiskFacts withDiskDefaults(OrganiseDiskFacts facts) {
    if (!facts.listSubfolders) facts.listSubfolders = listSubfoldersOnDisk;
    if (!facts.targetExists) facts.targetExists = pathIsTaken;
    if (!facts.volumeOf) facts.volumeOf = volumeOfPath;
    return facts;
}

// Builds the rows of one plan; keeps what the plan learns once per plan.
class PlanBuilder {
public:
    // The request is held by reference and must outlive the builder; the facts are copied.
    PlanBuilder(const OrganisePlanRequest& request, const OrganiseDiskFacts& facts)
        : request_(request), facts_(withDiskDefaults(facts)), layoutNames_(layoutFolderNames(request.items)) {}

    OrganisePlanRow rowFor(const OrganiseItem& item, const std::optional<QString>& existing);

private:
    bool isRoot(const QString& folder) const;
    QString baseFolderFor(const OrganiseItem& item, const std::optional<QString>& existing) const;
    bool compatible(const QString& existing, const QString& base) const;
    QString reuseExistingFolderName(const QString& folder, const std::optional<QString>& year);

    const OrganisePlanRequest& request_;
    OrganiseDiskFacts facts_;
    QSet<QString> layoutNames_;
    // Keys of targets given out so far and of files already in place.
    QSet<QString> takenTargets_;
    // Holds the spelling chosen for a parent, name and year, so later items of the same show get
    // the same answer without another search.
    QHash<QString, QString> spellings_;
};

bool PlanBuilder::isRoot(const QString& folder) const {
    if (samePath(folder, request_.root)) return true;
    for (const QString& root : request_.roots) {
        if (samePath(folder, root)) return true;
    }
    return false;
}

// The chosen destination stands when following is off or when the item has nothing to follow.
QString PlanBuilder::baseFolderFor(const OrganiseItem& item, const std::optional<QString>& existing) const {
    if (!request_.followExisting) return request_.destination;
    return followedBaseFolder(request_, item, existing, layoutNames_).value_or(request_.destination);
}

// Tells whether the new base lies at or below the place the existing folder hangs from, with a
// genre or year level not counted. For "/lib/Drama/Heat (1995)" that place is "/lib", so a base of
// "/lib" passes. For "/lib/Shows/Dark" it is "/lib/Shows", so a base of "/lib/Films" fails.
bool PlanBuilder::compatible(const QString& existing, const QString& base) const {
    // A base inside the existing folder would put the title inside itself.
    if (liesIn(base, existing)) return false;
    const QString parent = folderOf(existing);
    const QString existingBase = isLayoutFolderName(fileNameOf(parent), layoutNames_) ? folderOf(parent) : parent;
    return liesIn(base, existingBase);
}

// Prefers a folder that is already on disk to a new one that differs only in spelling. If "Heat
// (1995)" is wanted and "Heat [1995]" is the single match, that one is used. If a plain "Heat" is
// listed as well, the match is ambiguous and the wanted name stands.
QString PlanBuilder::reuseExistingFolderName(const QString& folder, const std::optional<QString>& year) {
    const QString parent = folderOf(folder);
    const QString name = fileNameOf(folder);
    // The year is part of the key because it decides which candidates match.
    const QString cacheKey = organisePathKey(parent) + u'\n' + name + u'\n' + year.value_or(QString());
    if (const auto cached = spellings_.constFind(cacheKey); cached != spellings_.constEnd())
        return pathBelow(parent, *cached);
    const QStringList names = facts_.listSubfolders(parent);
    QString chosen = name;
    if (!names.contains(name)) {
        QStringList matching;
        for (const QString& candidate : names) {
            if (folderMatchesTitle(candidate, name, year)) matching.append(candidate);
        }
        if (matching.size() == 1) chosen = matching.front();
    }
    spellings_.insert(cacheKey, chosen);
    return pathBelow(parent, chosen);
}

// The checks run from the item's own facts to the finished target, and the first failure ends the
// row. With root and base "/lib" and layout ShowSeason, season 1 of "Dark" at "/lib/Dark/a.mkv"
// gets the folder "/lib/Dark", then "Season 01" unless another spelling is listed, and so the
// target "/lib/Dark/Season 01/a.mkv".
OrganisePlanRow PlanBuilder::rowFor(const OrganiseItem& item, const std::optional<QString>& existing) {
    using L = OrganiseLayout;
    OrganisePlanRow row{item, {}, OrganiseReason::Ok, false, {}, {}};
    // Works on the row by reference, so whatever was filled in before the refusal is returned with
    // it.
    auto refuse = [&row](OrganiseReason reason) {
        row.reason = reason;
        return row;
    };
    const bool episode = item.kind == OrganiseKind::Episode;
    const L layout = request_.layout;
    // An empty list of roots skips this test, but the base folder is still tested below.
    if (!request_.roots.isEmpty() && !organiseRootOf(request_, item.path)) return refuse(OrganiseReason::OutsideRoot);
    const auto rel = organiseRelativeFolder(item, layout);
    if (!rel) return refuse(OrganiseReason::NoFacts);

    const QString base = baseFolderFor(item, existing);
    row.baseFolder = base;
    const auto baseRoot = organiseRootOf(request_, base);
    if (!baseRoot) return refuse(OrganiseReason::OutsideRoot);
    const QString fileName = organiseDisplayFileName(item);
    // Shown with refusals that come before the final folder is known, so it uses the layout's
    // plain names.
    const QString refusedTarget = pathBelow(pathBelow(base, *rel), fileName);
    const bool layoutFolders =
        layout == L::Genre || layout == L::GenreFiles || layout == L::Year || layout == L::YearFiles;
    // Prevents results such as "Drama/Crime/Heat". A library root that happens to be called
    // "Anime" is exempt, because it is the library folder itself.
    if (layoutFolders && !isRoot(base) && isLayoutFolderName(fileNameOf(base), layoutNames_)) {
        row.detailFolder = base;
        row.targetPath = refusedTarget;
        return refuse(OrganiseReason::LayoutFolderTwice);
    }

    QString folder;
    const bool titleFolders =
        episode || layout == L::ShowSeason || layout == L::Flat || layout == L::Genre || layout == L::Year;
    if (titleFolders) {
        const bool seasonFolders = episode && layout != L::Flat;
        folder = pathBelow(base, *rel);
        // Cuts off the season level so that the show folder can be compared with the existing one;
        // the season is added back below in its spelling on disk.
        if (seasonFolders) folder = folderOf(folder);
        // An existing folder beside the computed one is reused under its own name, such as "Dark
        // (2017)" for "Dark". One elsewhere under the same root refuses the row if compatible()
        // rejects it. In the remaining cases the computed folder stands.
        if (existing && !samePath(folder, *existing)) {
            if (samePath(folderOf(folder), folderOf(*existing))) {
                folder = *existing;
            } else if (organiseRootOf(request_, *existing) == baseRoot && !compatible(*existing, base)) {
                row.detailFolder = *existing;
                row.targetPath = refusedTarget;
                return refuse(OrganiseReason::SecondFolder);
            }
        }
        // An existing folder came from the file's own path and needs no search for its spelling.
        if (!existing || !samePath(folder, *existing))
            folder =
                reuseExistingFolderName(folder, episode ? std::nullopt : std::optional<QString>(item.year.trimmed()));
        if (seasonFolders) folder = pathBelow(folder, seasonFolderFor(item, folder, facts_.listSubfolders));
    } else {
        folder = pathBelow(base, *rel);
    }

    row.targetPath = pathBelow(folder, fileName);
    // Tested again on the finished path, because folder names have been added since the base was
    // checked.
    if (!liesIn(row.targetPath, *baseRoot)) return refuse(OrganiseReason::OutsideRoot);
    const QString targetKey = organisePathKey(row.targetPath);
    // Must come before the collision test, which would find the file itself at its target. Its key
    // is recorded so that no later item can claim the path.
    if (targetKey == organisePathKey(item.path)) {
        takenTargets_.insert(targetKey);
        return refuse(OrganiseReason::AlreadyThere);
    }
    // The set catches two items of one plan that aim at a path still free on disk, and it is asked
    // first, which spares a disk check.
    if (takenTargets_.contains(targetKey) || facts_.targetExists(row.targetPath))
        return refuse(OrganiseReason::Collision);
    takenTargets_.insert(targetKey);
    const auto from = facts_.volumeOf(item.path);
    const auto to = facts_.volumeOf(row.targetPath);
    // Set only when both volumes are known and differ; an unknown one counts as the same drive.
    row.crossVolume = from && to && *from != *to;
    return row;
}

}  // namespace

OrganiseRowGroup organiseRowGroup(OrganiseReason reason) {
    switch (reason) {
        case OrganiseReason::Ok:
            return OrganiseRowGroup::Moving;
        case OrganiseReason::AlreadyThere:
            return OrganiseRowGroup::Placed;
        case OrganiseReason::Ignored:
            return OrganiseRowGroup::Ignored;
        // A reason without its own case is grouped with the refusals.
        default:
            return OrganiseRowGroup::Refused;
    }
}

// The two texts that name a folder rely on rowFor having set detailFolder before it refused the
// row.
QString organiseReasonText(const OrganisePlanRow& row) {
    switch (row.reason) {
        case OrganiseReason::Ok:
            return row.crossVolume ? QStringLiteral("copied to the other drive, then the original deleted")
                                   : QStringLiteral("moved");
        case OrganiseReason::Collision:
            return QStringLiteral("another file is already at the destination");
        case OrganiseReason::NoFacts:
            return QStringLiteral(
                "VLX does not know enough about this file to place it (no show name) — fix its match first");
        case OrganiseReason::OutsideRoot:
            return QStringLiteral("outside your library folders — refused");
        case OrganiseReason::AlreadyThere:
            return QStringLiteral("already in place");
        case OrganiseReason::SecondFolder:
            return QStringLiteral("refused: it already has a folder at ") + row.detailFolder +
                   QStringLiteral(", and moving it here would start a second one");
        case OrganiseReason::Ignored:
            return QStringLiteral("ignored: you told Organize to leave it");
        case OrganiseReason::LayoutFolderTwice:
            return QStringLiteral("refused: ") + row.detailFolder +
                   QStringLiteral(
                       " is already a genre or year folder, so this would put one inside another — "
                       "choose the folder above it");
    }
    return {};
}

qsizetype OrganisePlan::moveCount() const {
    return countOf(OrganiseReason::Ok);
}

QList<OrganisePlanRow> OrganisePlan::rowsToMove() const {
    QList<OrganisePlanRow> moving;
    for (const auto& row : rows) {
        if (row.reason == OrganiseReason::Ok) moving.append(row);
    }
    return moving;
}

// Counts every row that is not Ok, ignored ones included.
qsizetype OrganisePlan::stayCount() const {
    return rows.size() - moveCount();
}

qsizetype OrganisePlan::countOf(OrganiseReason reason) const {
    return std::count_if(rows.begin(), rows.end(), [reason](const auto& row) { return row.reason == reason; });
}

qint64 OrganisePlan::crossVolumeBytes() const {
    qint64 total = 0;
    for (const auto& row : rows) {
        // The reason is tested too, so only files that will really be copied add to the total.
        if (row.reason == OrganiseReason::Ok && row.crossVolume) total += row.item.sizeBytes;
    }
    return total;
}

// The request's main root is tried first, so it wins over a listed root that also holds the path.
// The result is a path key, which lets rowFor compare two of them directly.
std::optional<QString> organiseRootOf(const OrganisePlanRequest& request, const QString& path) {
    if (!request.root.isEmpty() && liesIn(path, request.root)) return organisePathKey(request.root);
    for (const QString& root : request.roots) {
        if (liesIn(path, root)) return organisePathKey(root);
    }
    return std::nullopt;
}

std::optional<QString> followedBaseFolder(const OrganisePlanRequest& request, const OrganiseItem& item,
                                          const std::optional<QString>& existing, const QSet<QString>& layoutNames) {
    if (existing) {
        QString base = folderOf(*existing);
        const QString rootOfExisting = organiseRootOf(request, *existing).value_or(request.root);
        // Steps over a genre or year level, because the layout may add its own: "/lib/Drama/Heat
        // (1995)" gives "/lib". ShowSeason keeps "/lib/Drama". The walk stops at the root, so a
        // root with a genre's name is not left.
        if (request.layout != OrganiseLayout::ShowSeason && !samePath(base, rootOfExisting) &&
            isLayoutFolderName(fileNameOf(base), layoutNames))
            base = folderOf(base);
        return base;
    }
    // A film loose in a genre or year folder has no title folder, yet its place can still be
    // followed: "/lib/Drama/heat.mkv" gives "/lib".
    if (item.kind != OrganiseKind::Episode) {
        const QString fileFolder = QFileInfo(item.path).path();
        const auto root = organiseRootOf(request, item.path);
        if (root && strictlyInside(fileFolder, *root) && isLayoutFolderName(fileNameOf(fileFolder), layoutNames))
            return folderOf(fileFolder);
    }
    return std::nullopt;
}

namespace {

// Puts the folder each group found at the positions of the group's members
// (`keys[i]` is the group of position i) that found none of their own.
void scatterGroupResults(const QStringList& keys, const QHash<QString, QString>& groupFolder,
                         QList<std::optional<QString>>& found) {
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i]) continue;
        if (const auto shared = groupFolder.constFind(keys[i]); shared != groupFolder.constEnd()) found[i] = *shared;
    }
}

}  // namespace

// Each item's folder, or else the folder of the first item of its group that
// has one, whatever the order the items came in.
QList<std::optional<QString>> existingFoldersForItems(const OrganisePlanRequest& request) {
    QList<std::optional<QString>> found;
    found.reserve(request.items.size());
    QStringList keys;
    keys.reserve(request.items.size());
    QHash<QString, QString> groupFolder;
    for (const OrganiseItem& item : request.items) {
        std::optional<QString> folder;
        if (const auto root = organiseRootOf(request, item.path)) {
            folder = item.kind == OrganiseKind::Episode ? existingEpisodeFolder(item, *root)
                                                        : existingTitleFolder(item, *root);
        }
        keys.append(groupKey(item));
        if (folder && !groupFolder.contains(keys.back())) groupFolder.insert(keys.back(), *folder);
        // Added even when empty, so that positions here, in keys and in the request stay the same;
        // buildOrganisePlan pairs items and folders by index.
        found.append(folder);
    }
    // Runs after the loop, so an item can also take the folder of a member that came later.
    scatterGroupResults(keys, groupFolder, found);
    return found;
}

OrganisePlan buildOrganisePlan(const OrganisePlanRequest& request, const OrganiseDiskFacts& facts) {
    OrganisePlan plan{request.layout, request.destination, request.root, {}};
    const auto existing = existingFoldersForItems(request);
    PlanBuilder builder(request, facts);
    plan.rows.reserve(request.items.size());
    for (qsizetype i = 0; i < request.items.size(); ++i)
        plan.rows.append(builder.rowFor(request.items[i], existing[i]));
    return plan;
}

// Rows keep their position and only change reason, so the counts and rowsToMove leave them out
// without the plan being built again.
OrganisePlan applyIgnoredChoices(const OrganisePlan& plan, const OrganiseChoices& choices) {
    if (choices.ignored.isEmpty()) return plan;
    OrganisePlan marked = plan;
    bool changed = false;
    for (auto& row : marked.rows) {
        // Rows already marked are skipped, so applying the same choices twice changes nothing
        // further.
        if (row.reason == OrganiseReason::Ignored || !choices.ignored.contains(organisePathKey(row.item.path)))
            continue;
        row.reason = OrganiseReason::Ignored;
        // An ignored row has no destination, so everything that described the move is cleared.
        row.targetPath.clear();
        row.crossVolume = false;
        row.detailFolder.clear();
        changed = true;
    }
    return changed ? marked : plan;
}

}  // namespace vlx

/*
 * Moves a pipeline's file to its final folder by one of three routes: a folder set on the step, a
 * dated folder in a Home media root, or a show or film folder in a library root. The stored item
 * and the list of roots decide between the last two. Each route works out a full target path,
 * checks that it stays inside the chosen folder and is not where the file already lies, and only
 * then moves. Moves into a root also pass through a common last step that reports the root.
 */
#include "app/automation/pipelines/steps/move_to_library_step.h"

#include "app/automation/pipelines/steps/pipeline_file_changes.h"
#include "app/automation/pipelines/steps/step_rules.h"
#include "app/automation/pipelines/steps/step_settings.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/naming_text.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/trash/originals/preserved_originals_service.h"

#include <QDir>
#include <QFileInfo>

namespace vlx {
namespace {

// Makes two spellings of a path comparable: "/in/../lib/a.mkv" becomes "/lib/a.mkv". It works on
// the text alone, so links are not resolved and letter case is kept.
QString normalised(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

// Empty parts are dropped, so "/TV Shows//Dark/" gives just "TV Shows" and "Dark".
QStringList segments(const QString& folder) {
    return folder.split(u'/', Qt::SkipEmptyParts);
}

// Compares the whole first segment, case included: "Movies/Heat" matches, "Movies Old/Heat" does
// not. An empty folder yields an empty segment and no match.
bool startsWithKindFolder(const QString& folder) {
    const QString first = segments(folder).value(0);
    return first == QLatin1StringView("TV Shows") || first == QLatin1StringView("Movies");
}

// "TV Shows/Dark/Season 01" becomes "Dark/Season 01". A lone segment becomes an empty string,
// which intoLibrary reads as the root itself.
QString withoutFirstSegment(const QString& folder) {
    QStringList parts = segments(folder);
    if (!parts.isEmpty()) parts.removeFirst();
    return parts.join(u'/');
}

// Roots for one kind need no "TV Shows" or "Movies" folder inside them; Mixed and Home roots do
// not count here.
bool isKindRoot(const LibraryRoot& root) {
    return root.type == RootKind::Tv || root.type == RootKind::Movie;
}

// A type other than Tv or Movie counts as organised when either of the two layouts is.
bool layoutOrganises(const OrganiseLayoutChoice& layout, YardItemType type) {
    const bool tv = layout.tv != TvFolderLayout::InPlace;
    const bool movie = layout.movie != MovieFolderLayout::InPlace;
    if (type == YardItemType::Tv) return tv;
    if (type == YardItemType::Movie) return movie;
    return tv || movie;
}

// Only "TV" and "Movie" lead to a root in intoLibrary; other words serve its message, and no item
// gives an empty string.
QString typeWord(const std::optional<MediaItem>& item) {
    if (!item) return {};
    if (item->type == YardItemType::Tv) return QStringLiteral("TV");
    if (item->type == YardItemType::Movie) return QStringLiteral("Movie");
    return item->type.text();
}

}  // namespace

// Tries the planned destination first and the parsed name last. The result is relative to the
// root, and a planned path is not checked for ".." here, so a caller has to test the final target
// against the root.
std::optional<QString> libraryFolderFor(const std::optional<MediaItem>& item,
                                        const std::optional<OrganiseLayoutChoice>& layout, const LibraryRoot& root) {
    const QString planned = item ? item->destinationPath.value_or(QString()).trimmed() : QString();
    // With an organising layout even a bare "Movies" counts as a real plan: it stays "Movies" in a
    // Mixed root and becomes empty, the root itself, in a Movie root.
    if (item && layout && layoutOrganises(*layout, item->type.value()) && !planned.isEmpty()) {
        if (!isKindRoot(root) || !startsWithKindFolder(planned)) return planned;
        return withoutFirstSegment(planned);
    }
    // Without such a layout a bare kind folder says nothing about the show or film, so it falls
    // through to the parsed name. "TV Shows/Dark/Season 01" is kept in a Mixed root and loses its
    // first segment in a Tv root.
    if (!planned.isEmpty() && planned != QLatin1StringView("Movies") && planned != QLatin1StringView("TV Shows")) {
        if (!isKindRoot(root) || segments(planned).size() < 2 || !startsWithKindFolder(planned)) return planned;
        return withoutFirstSegment(planned);
    }
    // Everything below reads the item, so this has to come first.
    if (!item) return std::nullopt;
    // The proposed name is parsed in preference to the current one.
    const QString name = item->newName.value_or(item->fileName);
    const ParsedContext parsed = parseMediaName(name, item->originalPath);
    const QString show = parsed.showName.trimmed();
    if (show.isEmpty()) return std::nullopt;
    if (item->type == YardItemType::Tv) {
        // The item's season wins, then the parsed one, then 1. Show "Dark" with season 3 gives
        // "Dark/Season 03" in a Tv root and "TV Shows/Dark/Season 03" in any other.
        const int season = static_cast<int>(item->season.value_or(parsed.tv.season.value_or(1)));
        const QString folder = sanitizeFileName(show) + u'/' + QStringLiteral("Season %1").arg(season, 2, 10, QChar(u'0'));
        return root.type == RootKind::Tv ? folder : QStringLiteral("TV Shows/") + folder;
    }
    if (item->type == YardItemType::Movie) {
        QString folder = sanitizeFileName(show);
        // "Heat" with year 1995 gives "Heat (1995)"; without a year the title stands alone. Roots
        // other than Movie get "Movies/" in front.
        if (parsed.year && !parsed.year->isEmpty()) folder += QStringLiteral(" (%1)").arg(*parsed.year);
        return root.type == RootKind::Movie ? folder : QStringLiteral("Movies/") + folder;
    }
    return std::nullopt;
}

PipelineStepResult MoveToLibraryStepAdapter::run(const PipelineStepInput& input) {
    // A folder on the step wins over everything else, and neither the item nor the roots are read
    // for it.
    if (const auto folder = settingText(input.step.settings, "destinationDir")) return intoFolder(input, *folder);
    LibraryDatabase& database = *deps_.database;
    // Item and roots are read in one database call; an error in either ends it and is thrown
    // below.
    auto read = database.run([&](DbSession& session) -> DbResult<std::pair<std::optional<MediaItem>, std::vector<LibraryRoot>>> {
        auto item = latestMediaItemByOriginalPath(session, input.currentPath);
        if (!item) return tl::make_unexpected(item.error());
        auto roots = loadLibraryRoots(session);
        if (!roots) return tl::make_unexpected(roots.error());
        return std::pair{std::move(*item), std::move(*roots)};
    });
    if (!read) throw std::runtime_error(read.error().message.toStdString());
    const auto& [item, roots] = *read;
    // A Tv or Movie type marked as a manual override keeps the path check below from turning the
    // file into a recording, for instance a film whose name looks like a phone video's.
    const bool forced = item && item->manualOverride &&
                        (item->type == YardItemType::Tv || item->type == YardItemType::Movie);
    std::optional<HomeMediaKind> home;
    // A stored Photo or HomeVideo type decides first. Any other item that is not forced, or no
    // item, is judged by the path, so even a stored Movie can go to Home media.
    if (item && item->type == YardItemType::Photo) home = HomeMediaKind::Photo;
    else if (item && item->type == YardItemType::HomeVideo) home = HomeMediaKind::Video;
    else if (!forced) home = homeMediaKind(input.currentPath);
    if (home) return intoHomeMedia(input, *home == HomeMediaKind::Photo, roots);
    return intoLibrary(input, item, roots);
}

PipelineStepResult MoveToLibraryStepAdapter::intoFolder(const PipelineStepInput& input, const QString& folder) {
    // A relative folder would depend on the working directory of the process.
    if (!QDir::isAbsolutePath(folder))
        return PipelineStepResult::failed(QStringLiteral("The destination folder must be a full path: ") + folder);
    if (deps_.guard) {
        auto allowed = deps_.guard->checkPathAccess(folder);
        // The guard's list of folders may be out of date, so a refusal is tested once more after
        // gathering it again. This can block, and happens only on a refusal.
        if (!allowed && deps_.refreshGuard) {
            deps_.refreshGuard();
            allowed = deps_.guard->checkPathAccess(folder);
        }
        if (!allowed) return PipelineStepResult::failed(allowed.error());
    }
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    const QString target = QDir(folder).filePath(QFileInfo(input.currentPath).fileName());
    if (!staysInsideFolder(target, folder))
        return PipelineStepResult::failed(QStringLiteral("Destination escapes the chosen folder — refused."));
    // Must come before the existence test: a file already in place exists at its own target and
    // would be reported as a clash instead of a skip.
    if (normalised(target) == normalised(input.currentPath))
        return PipelineStepResult::skipped(QStringLiteral("File is already in the destination folder"));
    if (QFileInfo::exists(target)) return PipelineStepResult::failed(QStringLiteral("Destination already exists: ") + target);
    return moveForPipeline(*deps_.database, input.currentPath, target, PipelineItemFollow::FollowFile);
}

PipelineStepResult MoveToLibraryStepAdapter::intoHomeMedia(const PipelineStepInput& input, bool photo,
                                                           const std::vector<LibraryRoot>& roots) {
    const QString label = photo ? QStringLiteral("Photos") : QStringLiteral("Phone and camera videos");
    std::vector<LibraryRoot> candidates;
    // Roots with an empty path are dropped first, so naming one on the step ends in the "not
    // found" message below.
    for (const LibraryRoot& root : roots) {
        if (!root.path.isEmpty()) candidates.push_back(root);
    }
    std::optional<LibraryRoot> chosen;
    if (const auto rootId = settingWholeNumber(input.step.settings, "libraryRootId")) {
        const auto named = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const LibraryRoot& root) { return root.id == *rootId; });
        if (named == candidates.end())
            return PipelineStepResult::failed(QStringLiteral("Library root %1 was not found (deleted?)").arg(*rootId));
        // A named Tv or Movie root is passed over, not refused: the search below then looks for a
        // Home root. A Mixed root is used only when named.
        if (named->type == RootKind::Home || named->type == RootKind::Mixed) chosen = *named;
    }
    if (!chosen) {
        std::vector<LibraryRoot> home;
        for (const LibraryRoot& root : candidates) {
            if (root.type == RootKind::Home) home.push_back(root);
        }
        // Only a single Home root is picked without asking. With several, or none, the file stays
        // where it is.
        if (home.size() > 1)
            return PipelineStepResult::skipped(
                QStringLiteral("%1 go to a Home media folder, and you have %2 Home media folders. Pick one on this "
                               "step in the Switching Yard Pipelines mode.")
                    .arg(label)
                    .arg(home.size()));
        if (home.empty())
            return PipelineStepResult::skipped(
                label + QStringLiteral(" go to a Home media folder, and none of your library roots is one. Add one in "
                                       "Corvanta → Library roots (kind: Home media), or pick a folder on this step in "
                                       "the Switching Yard Pipelines mode."));
        chosen = home.front();
    }
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    // A missing callback counts the same as an unreadable date, and no date means no folder to
    // file under.
    const auto taken = deps_.takenDate ? deps_.takenDate(input.currentPath) : std::nullopt;
    if (!taken)
        return PipelineStepResult::skipped(
            QStringLiteral("VLX could not read when this file was taken, so it was left where it is."));
    // A file taken on 9 March 2024 goes to "2024/2024-03/" under the root. Padding keeps years at
    // four digits and months at two, so folders sort by date.
    const QString year = QString::number(taken->date().year()).rightJustified(4, u'0');
    const QString month = QStringLiteral("%1-%2").arg(year).arg(taken->date().month(), 2, 10, QChar(u'0'));
    const QString destination = QDir(chosen->path).filePath(year + u'/' + month + u'/' + QFileInfo(input.currentPath).fileName());
    // Tested before a free name is sought: otherwise the file would clash with itself and get a
    // new name on a repeated run.
    if (normalised(destination) == normalised(input.currentPath))
        return PipelineStepResult::skipped(QStringLiteral("File is already in its Home media folder"));
    // Here a name clash leads to another file name, while the other two routes fail on one.
    const QString target = findFreeFileName(destination);
    if (!staysInsideFolder(target, chosen->path))
        return PipelineStepResult::failed(QStringLiteral("Destination escapes the library root — refused."));
    return announceFiled(moveForPipeline(*deps_.database, input.currentPath, target, PipelineItemFollow::Forget),
                         *chosen);
}

PipelineStepResult MoveToLibraryStepAdapter::intoLibrary(const PipelineStepInput& input,
                                                         const std::optional<MediaItem>& item,
                                                         const std::vector<LibraryRoot>& roots) {
    std::optional<LibraryRoot> root;
    const auto rootId = settingWholeNumber(input.step.settings, "libraryRootId");
    if (rootId) {
        // A root named on the step is taken whatever its kind; libraryFolderFor then adds a "TV
        // Shows" or "Movies" folder if the kind does not fit the item.
        const auto named = std::find_if(roots.begin(), roots.end(), [&](const LibraryRoot& each) { return each.id == *rootId; });
        if (named == roots.end())
            return PipelineStepResult::failed(QStringLiteral("Library root %1 was not found (deleted?)").arg(*rootId));
        root = *named;
    } else {
        const QString type = typeWord(item);
        std::vector<LibraryRoot> candidates;
        if (type == QLatin1StringView("TV") || type == QLatin1StringView("Movie")) {
            const RootKind ofType = type == QLatin1StringView("TV") ? RootKind::Tv : RootKind::Movie;
            // Mixed roots are considered only when no root of the exact kind has a path. One Tv
            // and two Mixed roots give one candidate for a show; two Mixed roots alone give two,
            // and the step is skipped.
            for (const RootKind wanted : {ofType, RootKind::Mixed}) {
                for (const LibraryRoot& each : roots) {
                    if (!each.path.isEmpty() && each.type == wanted) candidates.push_back(each);
                }
                if (!candidates.empty()) break;
            }
        }
        // Also the way out for a file with no item or with a type other than Tv or Movie, since no
        // root was searched for it.
        if (candidates.empty())
            return PipelineStepResult::skipped(
                QStringLiteral("No library root is set on this step and none of your library roots takes a %1 type — "
                               "edit the step in the Switching Yard Pipelines mode and pick the destination.")
                    .arg(type.isEmpty() ? QStringLiteral("file of this") : type));
        if (candidates.size() > 1)
            return PipelineStepResult::skipped(
                QStringLiteral("No library root is set on this step and %1 of your roots could take a %2 file — edit "
                               "the step in the Switching Yard Pipelines mode and pick one.")
                    .arg(candidates.size())
                    .arg(type));
        root = candidates.front();
    }
    // Can only happen for a root named on the step, as the search above leaves out empty paths.
    if (root->path.isEmpty())
        return PipelineStepResult::failed(QStringLiteral("Library root %1 has an empty path").arg(root->id));
    if (auto missing = sourceCheck(input.currentPath)) return *missing;
    std::optional<OrganiseLayoutChoice> layout;
    // Without settings the layout stays unset, and libraryFolderFor goes by the plan or the parsed
    // name.
    if (deps_.settings) layout = organizeLayoutSettings(*deps_.settings);
    const auto relative = libraryFolderFor(item, layout, *root);
    const QString folder = relative && !relative->isEmpty() ? QDir(root->path).filePath(*relative) : root->path;
    // The file keeps its name on disk; the item's proposed name affects only the folder.
    const QString target = QDir(folder).filePath(QFileInfo(input.currentPath).fileName());
    // Compared with the root, not with the folder, so a planned path that climbs out through ".."
    // is caught here.
    if (!staysInsideFolder(target, root->path))
        return PipelineStepResult::failed(QStringLiteral("Destination escapes the library root — refused."));
    if (normalised(target) == normalised(input.currentPath))
        return PipelineStepResult::skipped(QStringLiteral("File is already in the library root"));
    if (QFileInfo::exists(target)) return PipelineStepResult::failed(QStringLiteral("Destination already exists: ") + target);
    return announceFiled(moveForPipeline(*deps_.database, input.currentPath, target, PipelineItemFollow::FollowFile),
                         *root);
}

// Reports the root only after a move that succeeded, and hands the result back unchanged either
// way.
PipelineStepResult MoveToLibraryStepAdapter::announceFiled(PipelineStepResult moved, const LibraryRoot& root) const {
    if (moved.status == StepOutcome::Succeeded && deps_.filedIntoRoot) deps_.filedIntoRoot(root);
    return moved;
}

}  // namespace vlx

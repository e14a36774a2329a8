/*
 * Decides what the item details pane shows and offers, with no widget code: tab names, box
 * contents, labels, links and the counts for a selection. ItemDetailsSession carries the state
 * between calls: showItem fills the boxes for a new item, the user edits them, and
 * fillNameFromSeasonEpisode reads them back to build a name. Its seed_ remembers the last name the
 * pane proposed, which is how an edited name box is told from an untouched one. The free functions
 * keep no state and work from their arguments alone.
 */
#include "app/yard/details/item_details_rules.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/naming/item_names.h"
#include "app/naming/media_file_name.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_status_looks.h"

#include <algorithm>

namespace vlx {

namespace {

// The film database's site; an episode page hangs below it.
constexpr auto kFilmDatabaseSite = "https://www.themoviedb.org";

bool isTv(const MediaItem& item) {
    return item.type == YardItemType::Tv;
}

QString numberBox(const std::optional<int>& value, const QString& absent) {
    return value ? QString::number(*value) : absent;
}

}  // namespace

// Rename is answered after the switch, so a value outside the enum also gives "rename" instead of
// running off the end. detailsTabLabel and detailsTabTooltip are built the same way.
QString detailsTabKey(DetailsTab tab) {
    switch (tab) {
        case DetailsTab::Match:
            return QStringLiteral("match");
        case DetailsTab::Details:
            return QStringLiteral("details");
        case DetailsTab::Tracks:
            return QStringLiteral("tracks");
        case DetailsTab::Rename:
            break;
    }
    return QStringLiteral("rename");
}

// Searches kDetailsTabs through detailsTabKey, so both directions share one set of names and a new
// tab must be added to that array to be found. The match is exact: "tracks" is found, "Tracks" is
// not.
std::optional<DetailsTab> detailsTabOfKey(const QString& key) {
    for (DetailsTab tab : kDetailsTabs) {
        if (detailsTabKey(tab) == key) return tab;
    }
    return std::nullopt;
}

QString detailsTabLabel(DetailsTab tab) {
    switch (tab) {
        case DetailsTab::Match:
            return QStringLiteral("Match");
        case DetailsTab::Details:
            return QStringLiteral("Details");
        case DetailsTab::Tracks:
            return QStringLiteral("Tracks");
        case DetailsTab::Rename:
            break;
    }
    return QStringLiteral("Rename");
}

QString detailsTabTooltip(DetailsTab tab) {
    switch (tab) {
        case DetailsTab::Match:
            return QStringLiteral("Confirm what this file is");
        case DetailsTab::Details:
            return QStringLiteral("Parsed fields, version tag, related files");
        case DetailsTab::Tracks:
            return QStringLiteral("Audio and subtitle tracks in the file");
        case DetailsTab::Rename:
            break;
    }
    return QStringLiteral("Rename this file without any lookup");
}

DetailsTab firstDetailsTab(const MediaItem& item) {
    switch (defaultDetailTab(item)) {
        case YardDetailTab::Rename:
            return DetailsTab::Rename;
        case YardDetailTab::Details:
            return DetailsTab::Details;
        case YardDetailTab::Match:
            break;
    }
    return DetailsTab::Match;
}

// toInt gives 0 on failure, so the ok flag is what tells a typed "0" from no number. " 07 " gives
// 7; a blank text, "1.5" or a number too large for int gives nothing. Negative numbers pass.
std::optional<int> boxNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool ItemDetailsSession::showItem(const MediaItem& item, std::optional<DetailsTab> requested) {
    const QString seed = itemDisplayName(item);
    // For the item already shown, only the name box and the tab can change; the other boxes keep
    // their text even if the item's stored values are different now.
    if (shownId_ == item.id) {
        // A box the user edited is never overwritten by a later proposal.
        if (newName == seed_ && seed != seed_) {
            // Both are set together, so the box still counts as untouched when the next proposal
            // comes.
            newName = seed;
            seed_ = seed;
        }
        if (requested) selectTab(*requested);
        return false;
    }
    shownId_ = item.id;
    newName = seed;
    seed_ = seed;
    versionTag = item.versionTag.value_or(QString());
    // Season and episode start at "1" when unknown, but the part box stays blank, because a blank
    // part means the file is not split and "1" would put a part into the name.
    season = numberBox(item.season, QStringLiteral("1"));
    episode = numberBox(item.episode, QStringLiteral("1"));
    part = numberBox(item.part, QString());
    tab_ = requested.value_or(firstDetailsTab(item));
    // The visited set starts over with just the opening tab, so visits made for the previous item
    // do not count for this one.
    visited_ = {tab_};
    return true;
}

bool ItemDetailsSession::selectTab(DetailsTab tab) {
    // Being current is not enough: a new session has Match as its current tab but has visited
    // none, so selecting Match then must still record the visit and return true.
    if (tab_ == tab && visited_.contains(tab)) return false;
    tab_ = tab;
    visited_.insert(tab);
    return true;
}

// Leaves seed_ as it was, so a built name that differs from it is treated by showItem like one
// typed by the user.
void ItemDetailsSession::fillNameFromSeasonEpisode(const MediaItem& item, const ProposeOptions& options) {
    QString show = firstCandidateName(item.candidatesJson);
    if (show.isEmpty()) {
        // Parsed as TV whatever the item's type, since the name being built is an episode's.
        show = parseMediaName(item.fileName, item.originalPath, MediaKind::TV).showName;
    }
    if (show.trimmed().isEmpty()) show = QStringLiteral("Unknown");
    MediaFileNameInput in;
    in.title = show.trimmed();
    // The boxes are read, not the item, so unsaved edits count. With "2" in the season box and "x"
    // in the episode box the name is built for season 2, episode 1.
    in.season = boxNumber(season).value_or(1);
    in.episode = boxNumber(episode).value_or(1);
    in.extension = item.extension;
    in.part = boxNumber(part);
    in.format = options.format;
    in.platform = options.platform;
    in.kind = MediaKind::TV;
    newName = buildMediaFileName(in);
    selectTab(DetailsTab::Rename);
}

bool comparesWithClash(const MediaItem& item) {
    return item.status == YardStatus::Conflict;
}

QString compareCommandLabel(const MediaItem& item) {
    return comparesWithClash(item) ? QStringLiteral("Compare existing") : QStringLiteral("Compare…");
}

QString tracksCompareLabel(const MediaItem& item) {
    return comparesWithClash(item) ? QStringLiteral("Compare existing") : QStringLiteral("Compare with…");
}

QString tracksCompareText(const MediaItem& item) {
    return comparesWithClash(item)
               ? QStringLiteral(
                     "A file already exists at the destination. See both side by side before deciding "
                     "which to keep.")
               : QStringLiteral(
                     "Side-by-side comparison with another file in the list to check quality or find "
                     "duplicates.");
}

// A missing hash and an empty one are treated alike, as not computed.
QString contentHashNote(const MediaItem& item) {
    return item.fileHash.value_or(QString()).isEmpty()
               ? QStringLiteral(
                     "The content hash has not been computed yet, so exact duplicates are found by name "
                     "until it is.")
               : QStringLiteral("Content hash known — exact duplicates are listed first.");
}

std::optional<QUrl> episodeWebPage(const MediaItem& item) {
    if (!isTv(item) || !item.tmdbId) return std::nullopt;
    // A missing season or episode counts as 1: an item with id 500, no season and episode 4 leads
    // to /tv/500/season/1/episode/4.
    return QUrl(QString::fromLatin1(kFilmDatabaseSite) + QStringLiteral("/tv/%1/season/%2/episode/%3")
                                                             .arg(*item.tmdbId)
                                                             .arg(item.season.value_or(1))
                                                             .arg(item.episode.value_or(1)));
}

QString folderPathToOpen(const MediaItem& item, bool originalExists) {
    const QString destination = item.destinationPath.value_or(QString());
    // A file that is gone but has no known destination still gives its original path.
    return !originalExists && !destination.isEmpty() ? destination : item.originalPath;
}

std::optional<QString> versionTagToStore(const QString& boxText) {
    const QString tag = boxText.trimmed();
    return tag.isEmpty() ? std::nullopt : std::optional<QString>(tag);
}

bool canApplyShowToRelated(const MediaItem& item) {
    return isTv(item) && (item.tmdbId || item.tvdbId);
}

// The cases run from most to least specific; the second is reached only by a TV item that has
// neither id.
QString relatedFilesNote(const MediaItem& item) {
    if (canApplyShowToRelated(item)) {
        return QStringLiteral(
            "Apply this file's show to the other files in its folder. Each one keeps its own season and episode.");
    }
    if (isTv(item)) return QStringLiteral("Match this file to a show on the Match tab first.");
    return QStringLiteral("Only TV items can be applied to related files.");
}

// The two counts have different bases: selected covers the whole selection, approvable just the
// items in shownItems. With five selected, three of them shown and two of those approvable, the
// result is 5 and 2. The ids come out in list order, not in the order of selection.
SelectionSummary selectionSummary(const std::vector<MediaItem>& shownItems, const QList<qint64>& selection) {
    SelectionSummary summary;
    summary.selected = static_cast<int>(selection.size());
    const QSet<qint64> chosen(selection.begin(), selection.end());
    for (const MediaItem& item : shownItems) {
        if (chosen.contains(item.id) && isApprovable(item)) summary.approvableIds << item.id;
    }
    summary.approvable = static_cast<int>(summary.approvableIds.size());
    return summary;
}

}  // namespace vlx

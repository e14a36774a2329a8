#pragma once

#include "app/db/tables/media_items.h"
#include "app/naming/proposed_names.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vlx {

// The tabs of the item details, in the order they are shown.
enum class DetailsTab { Match, Details, Tracks, Rename };
inline constexpr DetailsTab kDetailsTabs[] = {DetailsTab::Match, DetailsTab::Details, DetailsTab::Tracks,
                                              DetailsTab::Rename};
// "match", "details", "tracks", "rename": the tab's name in object names.
QString detailsTabKey(DetailsTab tab);
// The tab of that name, or nothing for another text.
std::optional<DetailsTab> detailsTabOfKey(const QString& key);
QString detailsTabLabel(DetailsTab tab);
QString detailsTabTooltip(DetailsTab tab);
// The tab an item opens on.
DetailsTab firstDetailsTab(const MediaItem& item);

// A whole number typed into a box, or nothing when the text is not one.
std::optional<int> boxNumber(const QString& text);

// What the pane keeps of the item it shows while the pane lives: the boxes the
// user types into, the name the pane itself last put into the name box, and
// the tabs. Another item starts it afresh; the same item shown again keeps
// whatever the user typed.
class ItemDetailsSession {
public:
    // Takes the item as it is now; true when it is another item than before,
    // so every box was filled from it. `requested` opens that tab instead of
    // the item's first one.
    bool showItem(const MediaItem& item, std::optional<DetailsTab> requested = std::nullopt);
    // Forgets the item, so the next one shown starts afresh.
    void forget() { shownId_.reset(); }

    std::optional<qint64> shownId() const { return shownId_; }
    DetailsTab currentTab() const { return tab_; }
    bool wasVisited(DetailsTab tab) const { return visited_.contains(tab); }
    // False when the tab was current and visited already, so nothing changes.
    bool selectTab(DetailsTab tab);

    QString season;
    QString episode;
    QString part;
    QString versionTag;
    QString newName;

    // The episode's name from the season and episode boxes (1 when a box holds
    // no number) and the part box: the show is the item's first candidate, else
    // the show its file name gives, else "Unknown". It goes into the name box
    // as the user's, so later proposals leave it, and the Rename tab opens.
    void fillNameFromSeasonEpisode(const MediaItem& item, const ProposeOptions& options);

private:
    std::optional<qint64> shownId_;
    QString seed_;
    DetailsTab tab_ = DetailsTab::Match;
    QSet<DetailsTab> visited_;
};

// The header's and the Tracks tab's compare command: the file that has the
// name for a "Conflict" item, another file of the list otherwise.
QString compareCommandLabel(const MediaItem& item);
QString tracksCompareLabel(const MediaItem& item);
QString tracksCompareText(const MediaItem& item);
QString contentHashNote(const MediaItem& item);
bool comparesWithClash(const MediaItem& item);

// The film database's page of a TV item's episode; nothing without its id or
// for another type.
std::optional<QUrl> episodeWebPage(const MediaItem& item);

// The folder the header's "Open folder" shows: the destination once the file
// is no longer at its own path and a destination is known.
QString folderPathToOpen(const MediaItem& item, bool originalExists);

// The version tag to store from the box: trimmed, nothing when blank.
std::optional<QString> versionTagToStore(const QString& boxText);

// Whether "Apply show to related files…" can run, and the text under it.
bool canApplyShowToRelated(const MediaItem& item);
QString relatedFilesNote(const MediaItem& item);

// What the several-items view offers: how many are selected, and how many of
// those the list shows could be marked ready.
struct SelectionSummary {
    int selected = 0;
    int approvable = 0;
    QList<qint64> approvableIds;
};
SelectionSummary selectionSummary(const std::vector<MediaItem>& shownItems, const QList<qint64>& selection);

}  // namespace vlx

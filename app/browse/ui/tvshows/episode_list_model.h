#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/browse/movies/film_chips.h"
#include "app/core/match_attention.h"
#include "app/db/tables/library_episodes.h"

#include <QAbstractListModel>
#include <QColor>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The data roles of the episode list of the show page. An entry is either a
// season header or an episode row.
namespace episode_roles {
enum Role : int {
    IsSeasonHeader = Qt::UserRole + 1,  // bool
    Season,                             // int: the header's season, or the episode's (none as 0)
    SeasonLabel,                        // QString: "Season 2", "Specials"; headers only
    SeasonCountText,                    // QString: "3 episodes"; headers only
    SeasonFolded,                       // bool: the header's season is folded
    Episode,                            // LibraryEpisode; episodes only
    Selected,                           // bool: the episode's path is selected
    Face,                               // EpisodeRowFace: what the row shows; episodes only
};
}  // namespace episode_roles

// A technical badge: its text and its colour in the dark and the light theme.
struct EpisodeBadge {
    QString text;
    QColor dark;
    QColor light;
    friend bool operator==(const EpisodeBadge&, const EpisodeBadge&) = default;
};

// What one episode row shows, worked out by the page from the episode texts;
// the row only draws it.
struct EpisodeRowFace {
    QString title;  // the episode's title, as playlists and menus name it
    QString titleLine;
    QString factsLine;
    std::vector<EpisodeBadge> badges;
    std::optional<QualityChip> quality;
    QString path;       // the path shown and copied: the display path, else the file path
    QString pathFacts;  // "1.2 GB · hardlinked ×3"
    std::optional<QString> matchBadge;
    MatchAttention matchAttention = MatchAttention::needsMatch;  // what matchBadge flags
    // The Fix match button's tooltip, when the row offers the button.
    std::optional<QString> fixMatchTooltip;
    AttentionFlags attention;
    int duplicateCopies = 0;  // copies in its duplicate group, 0 when none
    QString duplicateTooltip;
};
using EpisodeRowFaceReader = std::function<EpisodeRowFace(const LibraryEpisode&)>;

// One entry of the list: a season header (no episode) or an episode.
struct EpisodeListRow {
    std::optional<LibraryEpisode> episode;
    int season = 0;
    QString seasonLabel;      // headers only
    QString seasonCountText;  // headers only
    bool folded = false;      // headers only
};

// The rows of the show page's episode list. The faces of the rows are read
// when a view first asks for them, so a show of many episodes costs only the
// rows on screen.
class EpisodeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EpisodeListModel(EpisodeRowFaceReader reader, QObject* parent = nullptr);

    void setRows(std::vector<EpisodeListRow> rows, QSet<QString> selectedPaths);
    // Only the tick boxes change.
    void setSelection(QSet<QString> selectedPaths);

    const EpisodeListRow& rowAt(int row) const { return rows_[static_cast<size_t>(row)]; }
    // The row of the episode with this id, or none.
    std::optional<int> rowOfEpisode(qint64 id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const EpisodeRowFace& faceAt(int row) const;

    EpisodeRowFaceReader reader_;
    std::vector<EpisodeListRow> rows_;
    QSet<QString> selected_;
    mutable std::vector<std::optional<EpisodeRowFace>> faces_;
};

}  // namespace vlx

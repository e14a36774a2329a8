#pragma once

#include "app/db/tables/media_items.h"
#include "app/yard/details/match_tab_state.h"
#include "app/yard/ui/details/match_cards.h"

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vlx {

class ElidedLabel;
class ItemDetailsSession;

// How the card applies an episode of the current show: for this file only,
// or after asking which related files take the same show.
struct FindEpisodeCardCalls {
    std::function<void(const Json& candidate, int season, int episode, bool offerRelated)> applyEpisode;
};

// The Match tab's "Find episode" card of a TV file: search TheTVDB for the
// show, load its seasons and a season's episodes, and apply one episode.
// Every load and search carries a generation: only the answer to the newest
// one of its kind is shown, so a slow answer for an older show or season
// never replaces what the user asked for since.
class FindEpisodeCard : public MatchSectionCard {
    Q_OBJECT
public:
    FindEpisodeCard(const MediaItem& item, const MatchTabState& start, ItemDetailsSession& session,
                    MatchLookups lookups, std::optional<QString> unavailable, FindEpisodeCardCalls calls,
                    QWidget* parent = nullptr);

    // The show chosen elsewhere on the tab (a detected version, the
    // no-match search); its seasons are to be loaded again.
    void setCurrentShow(const CurrentShow& show);
    QLineEdit* showNameBox() const { return showName_; }

    void runShowSearch();
    void loadSeasons();
    void loadSeasonEpisodes(int season);
    void selectSeason(int season);

private:
    void useSearchResult(const Json& result);
    void applyCurrentShowEpisode(std::optional<int> seasonOverride);
    void showSearchArea();
    void showCurrentShow();
    void showSeasons();
    void showEpisodeList();
    QLineEdit* sessionBox(QString& field, const QString& name);

    ItemDetailsSession& session_;
    MatchLookups lookups_;
    std::optional<QString> unavailable_;
    FindEpisodeCardCalls calls_;
    ManualSearchKind searchKind_;

    std::optional<CurrentShow> show_;
    int selectedSeason_ = 1;
    int seasonCount_ = 0;
    bool seasonsLoaded_ = false;
    bool loadingEpisodes_ = false;
    std::vector<SeasonEpisodeRecord> episodes_;
    std::optional<QString> episodesError_;
    std::vector<Json> searchResults_;
    QStringList triedLanguages_;
    bool searchRunning_ = false;
    bool searchShown_ = false;
    quint64 searchGeneration_ = 0;
    quint64 loadGeneration_ = 0;

    QLabel* showTag_;
    QLineEdit* showName_;
    QLineEdit* year_;
    QWidget* searchArea_;
    QWidget* showBar_;
    QLabel* showIcon_;
    ElidedLabel* showText_;
    QWidget* seasonsArea_;
    QWidget* episodeList_ = nullptr;
    QLabel* episodeCaption_ = nullptr;
    QString filter_;
    QPushButton* applyCurrent_;
};

}  // namespace vlx

#pragma once

#include "app/core/json_fields.h"
#include "app/db/tables/media_items.h"
#include "app/yard/details/match_tab_state.h"
#include "app/yard/enrichment/enrichment_parts.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class FindEpisodeCard;
class ItemDetailsSession;

// What the Match tab's choices ask the pane to do.
struct MatchTabCalls {
    // A detected version: the show with the season and episode boxes (after
    // asking for related files), or the film.
    std::function<void(const Json& candidate)> chooseCandidate;
    std::function<void(YardItemType type)> chooseType;
    // An episode of the current show; `offerRelated` asks for related files first.
    std::function<void(const Json& candidate, int season, int episode, bool offerRelated)> applyEpisode;
    std::function<void()> acceptContentAnalysis;
    std::function<void()> closeContentAnalysis;
};

// What the Match tab shows beside the item.
struct MatchTabInputs {
    bool onlineMode = true;
    bool tvdbLookups = false;
    // A match of the item is being applied.
    bool applying = false;
    std::optional<ContentAnalysisResult> contentAnalysis;
    MatchLookups lookups;
};

// Where the user confirms what a Switching Yard file is: what the content
// analysis found, why its look-up failed, its type when the analysis could
// not tell, the show or film among its candidates (or a search for the show
// when there are none), the episode, and how the match was reached.
class ItemMatchTab : public QWidget {
    Q_OBJECT
public:
    ItemMatchTab(const MediaItem& item, ItemDetailsSession& session, MatchTabInputs inputs, MatchTabCalls calls,
                 QWidget* parent = nullptr);

private:
    void addVersionCard(const MediaItem& item, bool tv, const MatchTabInputs& inputs, const MatchTabState& start);

    MatchTabCalls calls_;
    std::vector<Json> candidates_;
    FindEpisodeCard* findEpisode_ = nullptr;
};

}  // namespace vlx

#pragma once

#include "app/db/tables/media_items.h"
#include "app/library/metadata/metadata_json.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;

namespace vlx {

class ItemDetailsSession;

// What the Match tab's choices ask the pane to do.
struct MatchTabCalls {
    std::function<void(const Json& candidate)> chooseCandidate;
    std::function<void(const QString& type)> chooseType;
    // The season and episode boxes applied to this file with its current show.
    std::function<void()> applyCurrentNumbers;
};

// Where the user confirms what a Switching Yard file is: why its look-up
// failed, its type when the analysis could not tell, the show or film among
// its candidates, the hand-set season and episode, and how the match was
// reached.
class ItemMatchTab : public QWidget {
    Q_OBJECT
public:
    ItemMatchTab(const MediaItem& item, ItemDetailsSession& session, bool onlineMode, bool tvdbLookups,
                 MatchTabCalls calls, QWidget* parent = nullptr);

private:
    void addVersionSection(const MediaItem& item, bool tv);
    void addNumbersSection(const MediaItem& item, ItemDetailsSession& session, bool onlineMode, bool tvdbLookups);

    MatchTabCalls calls_;
    std::vector<Json> candidates_;
};

}  // namespace vlx

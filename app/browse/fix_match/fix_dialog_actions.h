#pragma once

#include "app/browse/fix_match/fix_dialog_model.h"

#include <functional>
#include <map>
#include <optional>

namespace vlx {

class Clock;
class LibraryDatabase;
class SettingsStore;

// Moves one episode's file into the folder of another library show and
// re-files its row under that show. Blocking: called on a worker thread.
struct EpisodeMoveToShow {
    qint64 episodeId = 0;
    QString showName;
    QString showFilePath;  // a file of that show: its folder is where the episode goes
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
};
struct EpisodeMoveAnswer {
    bool moved = false;
    // Why nothing moved; or, when the file moved, why its row kept the old show.
    QString message;
    // The move's Track Record entry was written, so it can be undone.
    bool recorded = true;
};
using MoveEpisodeToShow = std::function<EpisodeMoveAnswer(const EpisodeMoveToShow& move)>;

// What an action of the Fix match dialog did: the result the dialog closes
// with (none: nothing to do, the dialog stays open) and the chosen names the
// fix dropped. A failure is the sentence shown after "Could not apply the
// change: ".
struct FixActionOutcome {
    std::optional<FixResult> result;
    QStringList namesDropped;
};
using FixActionResult = Result<FixActionOutcome>;

// What the actions work with. Every action blocks on the database: run it on
// a worker thread.
struct FixActionServices {
    LibraryDatabase& database;
    const Clock& clock;
    SettingsStore* settings = nullptr;    // the move to Home media is refused without it
    MoveEpisodeToShow moveEpisodeToShow;  // "another show" is refused without it
};

// The episode ids the dialog acts on: the group's, or the single episode's.
std::vector<qint64> targetEpisodeIds(const FixMatchInputs& inputs);
// The files the dialog's target covers.
QStringList targetPaths(const FixMatchInputs& inputs);

// The chosen search candidate becomes the target's match (a show group, a
// film, or home videos joining TV or Movies).
FixActionResult applyChosenResult(const FixActionServices& services, const FixMatchInputs& inputs,
                                  const MatchCandidate& candidate, bool homeVideosAsTv);

// What the episode pane holds.
struct EpisodeChoice {
    QString show;  // typed or picked; empty or the episode's own: the show stays
    std::optional<int> season;
    std::optional<int> episode;
};
// The episode takes the chosen numbers and, when another library show was
// picked, that show and its series ids. Both numbers are needed.
FixActionResult applyEpisodeChoice(const FixActionServices& services, const FixMatchInputs& inputs,
                                   const EpisodeChoice& choice, const std::map<QString, LibraryEpisode>& showsByName);

// The current match is right: the target's rows become user matches.
FixActionResult confirmMatch(const FixActionServices& services, const FixMatchInputs& inputs);

// The answer of the "Not a show" side. `otherShow` is the picked show's name
// (otherShow only), looked up in `showsByName`.
FixActionResult applyNotAShow(const FixActionServices& services, const FixMatchInputs& inputs, NotAShowOption option,
                              const std::optional<QString>& otherShow,
                              const std::map<QString, LibraryEpisode>& showsByName);

}  // namespace vlx

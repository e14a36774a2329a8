#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/verify/episode_fix.h"

#include <functional>
#include <memory>

class QWidget;

namespace vlx {

struct EpisodeFixServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runner;  // the disk and database steps run there
    // The naming preset as it stands when "Accept fix" is pressed; the
    // defaults without one.
    std::function<EpisodeFixNaming()> naming;
    // The confirmation; the dialog unless a caller answers otherwise.
    std::function<bool(QWidget* parent, const EpisodeFixConfirmation&)> confirm = askEpisodeFixDialog;

    static bool askEpisodeFixDialog(QWidget* parent, const EpisodeFixConfirmation& lines);
};

// "Accept fix" on an episode's card: renames the file to the detected
// episode after the clash check and the user's yes, and tells the user how
// it went in notices on `screen`. `accepted` runs when the card's decision
// becomes "accepted": at once for a row without a show name (nothing is
// renamed, and a notice says so), else after the rename. Nothing happens on
// the screen, and nothing more is started, once it is gone; a rename already
// under way still finishes. Call on the screen's thread.
void acceptEpisodeFix(QWidget* screen, const EpisodeFixServices& services, const LibraryEpisode& row,
                      const EpisodeVerificationResult& result, std::function<void()> accepted);

}  // namespace vlx

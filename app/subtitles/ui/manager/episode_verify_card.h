#pragma once

#include "app/subtitles/ui/verify/episode_fix_action.h"

#include <QFrame>

namespace vlx {

class EpisodeVerifyState;

// One episode of the "Episode verify" list: its name, the stored result as
// the claimed and detected episode with the confidence, and the decisions
// ("Accept fix", "Confirmed correct", "Run deep check", "Ignore", or the
// decision's badge with "Undo") with "Details". Shows the state as it is when
// made; the tab makes it again after each change.
class EpisodeVerifyCard : public QFrame {
    Q_OBJECT
public:
    EpisodeVerifyCard(EpisodeVerifyState& state, const LibraryEpisode& row, const EpisodeFixServices& fix,
                      QWidget* screen, QWidget* parent = nullptr);

private:
    void addComparison(const EpisodeVerificationResult& result, QVBoxLayout* column);
    void addActions(const EpisodeVerificationResult& result, QVBoxLayout* column);

    EpisodeVerifyState& state_;
    LibraryEpisode row_;
    const EpisodeFixServices& fix_;
    QWidget* screen_;
};

// "Episode verification details": the numbers, confidence, method and reason
// and the verifier's whole log.
void showEpisodeVerifyDetails(QWidget* parent, const LibraryEpisode& row, const EpisodeVerificationResult& result);

}  // namespace vlx

/*
 * The action is stored before the signal goes out, so a directly connected slot can already take
 * it.
 */
#include "app/subtitles/manager/pending_manager_action.h"

#include <utility>

namespace vlx {

void PendingSubtitleManagerAction::request(SubtitleManagerAction action) {
    action_ = action;
    Q_EMIT requested();
}

std::optional<SubtitleManagerAction> PendingSubtitleManagerAction::take() {
    return std::exchange(action_, std::nullopt);
}

}  // namespace vlx

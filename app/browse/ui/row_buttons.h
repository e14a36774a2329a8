#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/ui_kit/hit_region_delegate.h"

#include <map>
#include <utility>
#include <vector>

namespace vlx {

// The buttons along a painted row, told apart by `Button`. A button whose
// action this build cannot carry out is drawn dimmed, its tooltip says why,
// and a click on it asks for nothing.
template <typename Button>
class RowButtons {
public:
    void setUnavailable(Button button, const QString& reason) { unavailable_[button] = reason; }
    [[nodiscard]] bool isUnavailable(Button button) const { return unavailable_.contains(button); }

    // The placed buttons as hit regions, in their order: `tooltipOf(button)`
    // says what each does, `actionOf(button, rect)` what its click asks for.
    template <typename Tooltip, typename Action>
    void addRegions(ItemHits& hits, const std::vector<std::pair<Button, QRectF>>& placed, Tooltip tooltipOf,
                    Action actionOf) const {
        for (const auto& [button, rect] : placed) {
            const auto reason = unavailable_.find(button);
            if (reason == unavailable_.end())
                hits.regions.push_back({rect, actionOf(button, rect), tooltipOf(button)});
            else
                hits.regions.push_back({rect, {}, labelWithReason(tooltipOf(button), reason->second), false});
        }
    }

private:
    std::map<Button, QString> unavailable_;
};

}  // namespace vlx

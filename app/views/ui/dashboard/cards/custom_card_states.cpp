#include "app/views/ui/dashboard/cards/custom_card_states.h"

#include "app/naming/compliance/compliance_state.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QTimer>

namespace vlx {
namespace {

CategoryBarChart* newCardChart() {
    auto* chart = new CategoryBarChart();
    new RestyleHook(chart, [chart] { chart->setFixedHeight(px(responsiveScaleOf(chart).scaleByWidth(220))); });
    return chart;
}

}  // namespace

CategoryBarChart* ChartCardCharts::take(const QString& cardId) {
    Kept& kept = charts_[cardId];
    if (kept.takenThisRedraw) return newCardChart();
    if (kept.chart) {
        // Out of the previous card's layout before it joins the new card's.
        kept.chart->setParent(nullptr);
    } else {
        kept.chart = newCardChart();
    }
    kept.takenThisRedraw = true;
    // A redraw builds every card in one pass of the event loop; the next pass
    // belongs to the next redraw.
    QTimer::singleShot(0, this, [this, cardId] {
        const auto found = charts_.find(cardId);
        if (found != charts_.end()) found->second.takenThisRedraw = false;
    });
    return kept.chart;
}

void ComplianceRedraw::watch(ComplianceState* compliance, const std::function<void()>& redraw) {
    if (watching_ || compliance == nullptr || !redraw) return;
    watching_ = true;
    connect(compliance, &ComplianceState::changed, this, [redraw] { redraw(); });
}

}  // namespace vlx

#include "app/views/dashboard/timeline/chart_axis.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace vlx {

double niceAxisStep(double peak) {
    if (!(peak > 0) || !std::isfinite(peak)) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(peak / 5)));
    const double ratio = peak / 5 / magnitude;
    double multiplier = 10;
    if (ratio < 1.5) {
        multiplier = 1;
    } else if (ratio < 3) {
        multiplier = 2;
    } else if (ratio < 7) {
        multiplier = 5;
    }
    return multiplier * magnitude;
}

double countAxisStep(double peak) {
    return std::max(1.0, niceAxisStep(peak));
}

double axisTop(double peak, double step) {
    if (!(peak > 0) || !std::isfinite(peak) || !(step > 0) || !std::isfinite(step)) return step;
    const double top = std::ceil(peak / step) * step;
    return top == peak ? top + step : top;
}

std::vector<AxisTick> valueAxisTicks(double top, double step, const std::function<QString(qint64)>& format) {
    std::vector<AxisTick> ticks;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(top)) return ticks;
    // Counting steps instead of adding them keeps rounding from dropping the top label.
    const auto steps = static_cast<qint64>(std::llround(top / step));
    std::vector<QString> texts;
    for (qint64 i = 0; i <= steps; ++i) {
        const double value = static_cast<double>(i) * step;
        ticks.push_back({value, {}});
        texts.push_back(format(static_cast<qint64>(std::trunc(value))));
    }
    makeTextsUnique(texts);
    for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i].label = texts[i];
    return ticks;
}

void makeTextsUnique(std::vector<QString>& texts) {
    QSet<QString> seen;
    for (QString& text : texts) {
        while (seen.contains(text)) text += QChar(0x200B);
        seen.insert(text);
    }
}

}  // namespace vlx

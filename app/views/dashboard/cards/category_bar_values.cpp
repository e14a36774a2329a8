/*
 * Supplies the numbers and texts for a bar chart: how many bars fit, where the axis ends, where
 * its labels sit and how values and categories read. The functions are independent and stateless;
 * barAxisTop yields a positive finite top, which is what barAxisTicks needs to produce more than a
 * single 0.
 */
#include "app/views/dashboard/cards/category_bar_values.h"

#include <algorithm>
#include <cmath>

namespace vlx {

int shownBarCount(int entryCount, int barLimit) {
    // The outer maximum turns a negative limit or count into 0.
    return std::max(0, std::min(entryCount, barLimit));
}

double barAxisTop(std::optional<double> topValue, const std::vector<double>& shownValues) {
    double top = 0;
    // A given top that is not finite leaves 0 here and ends as 1; the shown values are not
    // consulted then.
    if (topValue && std::isfinite(*topValue)) {
        top = *topValue;
    } else if (!topValue) {
        double tallest = 0;
        for (const double value : shownValues) {
            if (std::isfinite(value)) tallest = std::max(tallest, value);
        }
        top = std::ceil(tallest * 1.15);
    }
    return (top > 0 && std::isfinite(top)) ? top : 1.0;
}

std::vector<double> barAxisTicks(double top) {
    if (!std::isfinite(top) || top <= 0) return {0.0};
    // Labels show whole numbers, so a step below 1 would only repeat them.
    const double rough = std::max(top / 5.0, 1.0);
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    const double residual = rough / magnitude;
    // Rounds the step up to 1, 2, 5 or 10 times a power of ten. A top of 602 gives a rough step of
    // 120.4, magnitude 100 and residual 1.204, so the step is 200 and the ticks are 0, 200, 400
    // and 600.
    const double step = magnitude * (residual <= 1 ? 1 : residual <= 2 ? 2 : residual <= 5 ? 5 : 10);
    std::vector<double> ticks;
    // Multiplying avoids the error that repeated adding would build up, and the tiny tolerance
    // keeps a tick that falls on the top itself.
    for (int i = 0; i * step <= top * (1 + 1e-9); ++i) ticks.push_back(i * step);
    return ticks;
}

QString compactAxisValue(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    const double magnitude = std::abs(value);
    if (magnitude >= 1e9) return QString::number(value / 1e9, 'f', 1) + QLatin1Char('B');
    if (magnitude >= 1e6) return QString::number(value / 1e6, 'f', 1) + QLatin1Char('M');
    if (magnitude >= 1e3) return QString::number(value / 1e3, 'f', 1) + QLatin1Char('k');
    return QString::number(static_cast<int>(std::trunc(value)));
}

QString cutCategoryLabel(const QString& label) {
    if (label.size() <= 14) return label;
    return label.left(12) + QChar(0x2026);
}

QStringList distinctAxisTexts(const QStringList& texts) {
    QStringList distinct;
    distinct.reserve(texts.size());
    for (const QString& text : texts) {
        // A third "A" gets two suffixes, since one is already taken by the second.
        QString candidate = text;
        while (distinct.contains(candidate)) candidate += QChar(0x200B);
        distinct.push_back(candidate);
    }
    return distinct;
}

QString barTooltipText(const QString& label, double value) {
    // The bound keeps the cast to qint64 in range; larger values take the two-decimal form.
    const bool whole = std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15;
    const QString valueText = whole ? QString::number(static_cast<qint64>(value)) : QString::number(value, 'f', 2);
    return label + QLatin1Char('\n') + valueText;
}

QString leftOutBarsNote(int leftOut) {
    if (leftOut <= 0) return {};
    return QStringLiteral("+ %1 more").arg(leftOut);
}

int barWidthFor(int shownBars) {
    return shownBars < 9 ? 16 : 10;
}

}  // namespace vlx

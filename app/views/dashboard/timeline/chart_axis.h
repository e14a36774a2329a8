#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace vlx {

// The step between value-axis labels for a chart whose largest value is
// `peak`: 1, 2 or 5 times a power of ten, giving about five steps. A peak
// that is not above 0, not a number or infinite gives 1.
double niceAxisStep(double peak);

// The step of an axis of whole counts: as `niceAxisStep`, but never below 1,
// so neighbouring labels never repeat the same count.
double countAxisStep(double peak);

// The top of a value axis whose bottom is 0: the first multiple of `step` at
// or above `peak`, one step higher when the peak lies on it, so the tallest
// bar never touches the top. A peak that is not above 0 gives one step.
double axisTop(double peak, double step);

// One label of a value axis.
struct AxisTick {
    double value = 0;
    QString label;
};

// The labels from 0 to `top` at every `step`, each the text `format` gives
// for the whole-number part of its value. Texts are made unique (an
// invisible suffix) where two would read the same, as a chart axis needs.
std::vector<AxisTick> valueAxisTicks(double top, double step, const std::function<QString(qint64)>& format);

// Appends zero-width spaces to repeated texts so that every text of the list
// differs from the others while reading the same.
void makeTextsUnique(std::vector<QString>& texts);

}  // namespace vlx

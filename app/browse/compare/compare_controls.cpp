/*
 * Turns typed offsets, nudge amounts and slider moves into milliseconds, and decides when the
 * analysis starts. `PositionScrub` keeps one shown position fed from two sources, the slider and
 * the players, and `scrubbing_` decides which one counts. `onChange` takes hold of the position,
 * `onChangeEnd` seeks and starts the settle timer, and the timer's timeout lets `followPlayers`
 * through again.
 */
#include "app/browse/compare/compare_controls.h"

#include <QRegularExpression>

#include <cmath>

namespace vlx {

namespace {

constexpr int kScrubSettleMs = 400;

}  // namespace

std::optional<qint64> parseOffsetText(const QString& text) {
    QString compact = text.trimmed().toLower();
    compact.replace(QStringLiteral("−"), QStringLiteral("-"));
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    if (compact.isEmpty()) return std::nullopt;
    double scale = 1;
    // "ms" has to be tested before "s", since "300ms" ends in both. "-1.5 s" becomes "-1.5" with
    // scale 1000, which gives -1500.
    if (compact.endsWith(QLatin1String("ms"))) {
        compact.chop(2);
    } else if (compact.endsWith(QLatin1Char('s'))) {
        compact.chop(1);
        scale = 1000;
    }
    bool ok = false;
    const double value = compact.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return std::llround(value * scale);
}

OffsetTextOutcome applyOffsetText(const QString& text, qint64 currentOffsetMs) {
    const auto parsed = parseOffsetText(text);
    // The comparison is made on the parsed value: "0.25 s" with a current offset of 250 sets
    // nothing and puts "250" back in the field.
    if (parsed && *parsed != currentOffsetMs) return {parsed, std::nullopt};
    return {std::nullopt, QString::number(currentOffsetMs)};
}

std::array<SideNudge, 6> sideNudges() {
    return {SideNudge{QStringLiteral("−1 s"), -1000},  SideNudge{QStringLiteral("−100 ms"), -100},
            SideNudge{QStringLiteral("−10 ms"), -10},  SideNudge{QStringLiteral("+10 ms"), 10},
            SideNudge{QStringLiteral("+100 ms"), 100}, SideNudge{QStringLiteral("+1 s"), 1000}};
}

QString sideNudgeTooltip(QChar side, double amountMs) {
    return QString(side) + QLatin1Char(' ') + (amountMs >= 0 ? QStringLiteral("+") : QString()) +
           QString::number(wholeMilliseconds(amountMs)) + QStringLiteral(" ms");
}

qint64 wholeMilliseconds(double amountMs) {
    return std::llround(amountMs);
}

bool analysisSwitchStartsRun(bool switchedOn, const CompareAnalysis& analysis) {
    // An audio note or a pixel summary on side A is taken as the trace of an earlier run, and an
    // error text counts as well.
    return switchedOn && analysis.audioNoteA.isEmpty() && analysis.pixelSummaryA.isEmpty();
}

bool canDeleteSide(const PlayerFile& file) {
    return file.item().has_value();
}

PositionScrub::PositionScrub(Seek seek, QObject* parent) : QObject(parent), seek_(std::move(seek)) {
    scrubTimer_.setSingleShot(true);
    scrubTimer_.setInterval(kScrubSettleMs);
    connect(&scrubTimer_, &QTimer::timeout, this, [this] {
        scrubbing_ = false;
        Q_EMIT changed();
    });
}

qint64 PositionScrub::sliderMaximum(qint64 durationAMs, qint64 durationBMs) {
    return std::max<qint64>({durationAMs, durationBMs, 1});
}

void PositionScrub::onChange(double valueMs) {
    // A new drag within the settle time must stop the timer, or its timeout would release the
    // slider in the middle of the drag.
    scrubTimer_.stop();
    scrubbing_ = true;
    positionMs_ = valueMs;
    Q_EMIT changed();
}

void PositionScrub::onChangeEnd(double valueMs) {
    positionMs_ = valueMs;
    seekFromSlider(valueMs);
}

void PositionScrub::seekFromSlider(double valueMs) {
    // NaN is caught by name because every comparison with it is false, and rounding it gives no
    // defined number.
    const double target = std::isnan(valueMs) || valueMs < 0 ? 0 : valueMs;
    positionMs_ = target;
    seek_(std::llround(target));
    scrubTimer_.start();
    Q_EMIT changed();
}

void PositionScrub::followPlayers(qint64 playersPositionMs) {
    if (scrubbing_) return;
    positionMs_ = static_cast<double>(playersPositionMs);
    Q_EMIT changed();
}

}  // namespace vlx

#pragma once

#include "app/browse/compare/compare_analysis.h"
#include "app/browse/compare/player_file.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

namespace vlx {

// The rules behind the Compare files dialog's controls, apart from the widgets.

// An offset typed into the "B offset:" field, in whole milliseconds: "250",
// "-1.5 s", "−40" (a minus sign), "300ms"; blanks are ignored. None for text
// that is no number ("2,5").
std::optional<qint64> parseOffsetText(const QString& text);

// What pressing Enter in the offset field (or leaving it) does: set the
// offset to a new value, or, when the text gives none or the current one,
// show the current offset again.
struct OffsetTextOutcome {
    std::optional<qint64> newOffsetMs;
    std::optional<QString> fieldText;
};
OffsetTextOutcome applyOffsetText(const QString& text, qint64 currentOffsetMs);

// A per-side nudge button of the sync row.
struct SideNudge {
    QString label;
    double amountMs;
};
// The nudges of side A: −1 s, −100 ms, −10 ms, +10 ms, +100 ms, +1 s.
std::array<SideNudge, 6> sideNudges();
// "A +10 ms", "B -1000 ms".
QString sideNudgeTooltip(QChar side, double amountMs);

// A nudge amount as the whole milliseconds the controller takes.
qint64 wholeMilliseconds(double amountMs);

// Whether switching the analysis on measures at once: only until a run has
// left something to show.
bool analysisSwitchStartsRun(bool switchedOn, const CompareAnalysis& analysis);

// "Delete A"/"Delete B" act only on a Switching Yard item's file.
bool canDeleteSide(const PlayerFile& file);
// How the dialog closed: with the wish to delete side A or side B, or neither.
enum class CompareDeleteChoice { none, deleteA, deleteB };

// The position slider: a drag moves only the shown position; the release
// seeks the players once, and the shown position keeps away from the players'
// own for 400 ms while the seek takes effect.
class PositionScrub : public QObject {
    Q_OBJECT
public:
    using Seek = std::function<void(qint64 positionMs)>;
    explicit PositionScrub(Seek seek, QObject* parent = nullptr);

    double positionMs() const { return positionMs_; }
    bool scrubbing() const { return scrubbing_; }

    // The slider's top: the longer duration, at least 1.
    static qint64 sliderMaximum(qint64 durationAMs, qint64 durationBMs);

    void onChange(double valueMs);
    void onChangeEnd(double valueMs);
    // The players' position, shown while no drag holds the slider.
    void followPlayers(qint64 playersPositionMs);

Q_SIGNALS:
    void changed();

private:
    void seekFromSlider(double valueMs);

    Seek seek_;
    QTimer scrubTimer_;
    double positionMs_ = 0;
    bool scrubbing_ = false;
};

}  // namespace vlx

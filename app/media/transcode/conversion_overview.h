#pragma once

#include "app/media/transcode/transcode_estimate.h"

#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vlx {

// The library conversion overview under the Analysis header: per kind how
// many files would shrink, and the files themselves, filtered and sorted.
// Pure: the screen only places these answers.

enum class ConversionSort { saving, size, name };

struct ConversionKindTotals {
    QString kind;  // "movie", "tv", "home" or "photo"
    int files = 0;
    int worth = 0;
    qint64 savings = 0;  // over the files worth converting

    friend bool operator==(const ConversionKindTotals&, const ConversionKindTotals&) = default;
};

struct ConversionFilter {
    std::optional<QString> kind;  // none: every kind
    bool showEverything = false;
    ConversionSort sort = ConversionSort::saving;
    QString name;  // trimmed

    friend bool operator==(const ConversionFilter&, const ConversionFilter&) = default;
};

inline const std::array<QString, 4> kConversionKinds{QStringLiteral("movie"), QStringLiteral("tv"),
                                                     QStringLiteral("home"), QStringLiteral("photo")};

QString conversionKindLabel(const QString& kind);
std::array<ConversionKindTotals, 4> conversionKindTotals(const std::vector<TranscodeEstimate>& candidates);
// The rows to show, as indexes into `candidates`.
std::vector<std::size_t> visibleConversionCandidates(const std::vector<TranscodeEstimate>& candidates,
                                                     const ConversionFilter& filter);
// The candidates of the kind filter (all kinds without one) not worth
// converting, whatever the name filter.
int littleToGainCount(const std::vector<TranscodeEstimate>& candidates, const std::optional<QString>& kind);
QString showEverythingLabel(bool on, int littleToGain);

// A kind card: its large number, its title and its line of counts.
struct KindCardText {
    QString number;
    QString title;
    QString line;
};
KindCardText kindCardText(const ConversionKindTotals& totals, bool analysisRunning);
// The single row shown when nothing is visible.
QString conversionEmptyText(const ConversionFilter& filter, const std::array<ConversionKindTotals, 4>& totals,
                            int littleToGain, bool analysisRunning);
// Whether that row waits on the analysis (a busy mark beside it) rather than
// saying that nothing would shrink (a done mark).
bool conversionEmptyStillChecking(const ConversionFilter& filter, const std::array<ConversionKindTotals, 4>& totals,
                                  bool analysisRunning);

// The parts of one row.
QString candidateDetailsLine(const TranscodeEstimate& estimate);
// "Recommended: Space Saver (HEVC)" for a video worth converting; else none.
std::optional<QString> recommendedLine(const TranscodeEstimate& estimate);
// "→ HEVC ~1.20 GB" (no "~" once measured); none when not worth converting.
std::optional<QString> targetSizeLine(const TranscodeEstimate& estimate);
// "usually 1.00 GB–1.40 GB" for an estimate with its range; none otherwise.
std::optional<QString> usualRangeLine(const TranscodeEstimate& estimate);
// "-47%", or "—" when not worth converting.
QString savingBadgeText(const TranscodeEstimate& estimate);

// The photo bar above the rows: how many of the shown photos are ticked. A
// ticked photo that a filter hides is neither counted nor converted.
struct PhotoSelectionCount {
    int selected = 0;
    int visible = 0;
};
PhotoSelectionCount photoSelectionCount(const std::vector<TranscodeEstimate>& candidates,
                                        const std::vector<std::size_t>& visible, const QSet<QString>& selectedPaths);
// "2 of 5 photos selected", or "Select photos to convert" with none ticked.
QString photoSelectionLabel(PhotoSelectionCount count);
// "Convert 2 photos…", or "Convert photos…" (shown disabled) with none ticked.
QString convertPhotosButtonText(int selected);
inline const QString kPhotoSelectionHint =
    QStringLiteral("Tick photos to make web images, thumbnails or icons from them, or to shrink them in place.");

}  // namespace vlx

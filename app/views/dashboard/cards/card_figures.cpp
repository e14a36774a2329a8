/*
 * Works out the texts, tones, bars and chips that dashboard cards show, from figures already
 * gathered and without drawing anything. Stat cards go through statFigure, which picks one figure
 * by its kind. Bar charts and chip clouds share a path: distribution picks the breakdown,
 * countedLargestFirst filters and sorts it, and the caller shapes the result. No function keeps
 * state between calls, and an unrecognised kind or source gives a placeholder or an empty list
 * instead of an error.
 */
#include "app/views/dashboard/cards/card_figures.h"

#include "app/naming/compliance/compliance_result.h"
#include "app/views/dashboard/compliance/compliance_figures.h"

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

const QString kDash = QStringLiteral("—");

QString wholeNumber(qint64 value) {
    return QString::number(value);
}

StatFigure complianceFigure(const std::optional<ComplianceOverview>& compliance) {
    const std::optional<double> percent = compliancePercent(compliance);
    // Without a percentage there is nothing to grade, and returning here is what makes the
    // dereference of percent further down valid.
    if (!percent) return {kDash, QStringLiteral("Run naming compliance first"), FigureTone::Muted};
    FigureTone tone = FigureTone::Success;
    switch (complianceHealth(percent)) {
        case ComplianceHealth::critical:
            tone = FigureTone::Error;
            break;
        case ComplianceHealth::warning:
            tone = FigureTone::Warning;
            break;
        // The percentage is known to be present here, so notChecked does not occur; it is listed
        // to cover every enumerator, and healthy keeps the Success tone set above.
        case ComplianceHealth::notChecked:
        case ComplianceHealth::healthy:
            break;
    }
    return {percentOneDecimal(*percent) + QLatin1Char('%'), QStringLiteral("Files matching your naming rules"), tone};
}

StatFigure integrityPercent(const StatsSummary& summary) {
    const qint64 ok = summary.integrityBreakdown.value(QStringLiteral("OK"));
    const qint64 flagged = integrityFlagged(summary);
    // Only OK and the flagged states count as scanned, so entries in the breakdown under another
    // name do not lower the percentage.
    const qint64 scanned = ok + flagged;
    // Also keeps the division below from having a zero divisor.
    if (scanned <= 0) return {kDash, QStringLiteral("Run integrity scan first"), FigureTone::Muted};
    const double percent = static_cast<double>(ok) / scanned * 100.0;
    // The text is rounded but the tone is not: 1999 OK and 1 flagged is 99.95, shown as "100%",
    // yet the tone is Warning because one file is flagged.
    return {QString::number(percent, 'f', 0) + QLatin1Char('%'), QStringLiteral("Files with integrity OK"),
            flagged == 0 ? FigureTone::Success : FigureTone::Warning};
}

// The breakdown a card draws for `source`; `offered` lists the sources the
// card type reads from the summary as they are.
std::vector<Breakdown::Entry> distribution(const QString& source, const StatsSummary& summary,
                                           std::initializer_list<QLatin1String> offered) {
    // The source must match and also be in the caller's list, so a chart asked for "hdrFormat"
    // gets nothing although the summary has that breakdown.
    const auto offers = [&](QLatin1String id) {
        return source == id && std::find(offered.begin(), offered.end(), id) != offered.end();
    };
    if (offers(QLatin1String("resolution"))) return summary.resolutionBreakdown.entries();
    if (offers(QLatin1String("codec"))) return summary.codecBreakdown.entries();
    if (offers(QLatin1String("audioCodec"))) return summary.audioCodecBreakdown.entries();
    if (offers(QLatin1String("qualityVerdict"))) return summary.qualityVerdictBreakdown.entries();
    if (offers(QLatin1String("hdrFormat"))) return summary.hdrFormatBreakdown.entries();
    if (offers(QLatin1String("matchStatus"))) return summary.matchStatusBreakdown.entries();
    // Folds the separate integrity states into two entries. OK is placed first, so it also stays
    // first when both counts are equal.
    if (offers(QLatin1String("integrity"))) {
        return {{QStringLiteral("OK"), summary.integrityBreakdown.value(QStringLiteral("OK"))},
                {QStringLiteral("Issues"), integrityFlagged(summary)}};
    }
    return {};
}

std::vector<Breakdown::Entry> countedLargestFirst(std::vector<Breakdown::Entry> entries) {
    // Dropping the empty entries first means that a non-empty result always starts with a positive
    // largest count.
    std::erase_if(entries, [](const Breakdown::Entry& entry) { return entry.second <= 0; });
    // The sort has to be stable so that equal counts keep the order of the breakdown.
    std::stable_sort(entries.begin(), entries.end(), compareEntriesByValueDescending<Breakdown::Entry>);
    return entries;
}

}  // namespace

// The single definition of a flagged file, shared by the integrity percentage, the flagged count
// and the "Issues" bar, so that the three agree.
qint64 integrityFlagged(const StatsSummary& summary) {
    const Breakdown& integrity = summary.integrityBreakdown;
    return integrity.value(QStringLiteral("HashMismatch")) + integrity.value(QStringLiteral("StructuralError")) +
           integrity.value(QStringLiteral("FileNotFound"));
}

qint64 openMatchIssues(const StatsSummary& summary) {
    return summary.matchIssuesSummary.value(QStringLiteral("open"));
}

// Compares the kind with each known name in turn. The compliance result matters only to
// "compliancePct", and byteText is called only for "totalSize".
StatFigure statFigure(const QString& kind, const DashboardFigures& figures,
                      const std::optional<ComplianceOverview>& compliance, const ByteSizeText& byteText) {
    const StatsSummary& summary = figures.summary;
    if (kind == QLatin1String("totalFiles")) {
        // The episode count here comes from the summary, whereas "totalEpisodes" reads the one
        // held beside it in the figures.
        return {wholeNumber(summary.episodeCount + summary.movieCount), QStringLiteral("Indexed episodes + movies"),
                FigureTone::Accent};
    }
    if (kind == QLatin1String("totalEpisodes")) {
        return {wholeNumber(figures.episodeCount), QStringLiteral("Episodes across all series"), FigureTone::Accent};
    }
    if (kind == QLatin1String("totalMovies")) {
        return {wholeNumber(summary.movieCount), QStringLiteral("Movie files"), FigureTone::Accent};
    }
    if (kind == QLatin1String("totalSize")) {
        return {byteText(summary.episodeTotalBytes + summary.movieTotalBytes), QStringLiteral("Total on-disk size"),
                FigureTone::Accent};
    }
    if (kind == QLatin1String("compliancePct")) return complianceFigure(compliance);
    if (kind == QLatin1String("integrityPct")) return integrityPercent(summary);
    if (kind == QLatin1String("flaggedFiles")) {
        const qint64 flagged = integrityFlagged(summary);
        return {wholeNumber(flagged),
                flagged == 0 ? QStringLiteral("Library is clean") : QStringLiteral("Files with integrity issues"),
                flagged == 0 ? FigureTone::Success : FigureTone::Error};
    }
    if (kind == QLatin1String("matchIssues")) {
        const qint64 open = summary.matchIssuesSummary.value(QStringLiteral("open"));
        return {wholeNumber(open),
                open == 0 ? QStringLiteral("No server mismatches") : QStringLiteral("Open server match issues"),
                open == 0 ? FigureTone::Success : FigureTone::Warning};
    }
    return {kDash, QStringLiteral("Unknown stat"), FigureTone::Muted};
}

std::vector<Breakdown::Entry> chartCardBars(const QString& source, const StatsSummary& summary) {
    std::vector<Breakdown::Entry> bars = countedLargestFirst(
        distribution(source, summary,
                     {QLatin1String("resolution"), QLatin1String("codec"), QLatin1String("audioCodec"),
                      QLatin1String("qualityVerdict"), QLatin1String("integrity")}));
    // Cutting after the sort means the smallest bars are the ones left out.
    if (bars.size() > 12) bars.resize(12);
    return bars;
}

double chartCardAxisTop(const std::vector<Breakdown::Entry>& bars) {
    qint64 largest = 0;
    for (const Breakdown::Entry& bar : bars) largest = std::max(largest, bar.second);
    // The extra tenth leaves room above the tallest bar: 523 gives 575.3, rounded up to 576. No
    // bars give 0.
    return std::ceil(static_cast<double>(largest) * 1.1);
}

std::vector<CloudChip> chipCloudChips(const QString& source, const StatsSummary& summary) {
    const std::vector<Breakdown::Entry> entries = countedLargestFirst(
        distribution(source, summary,
                     {QLatin1String("resolution"), QLatin1String("codec"), QLatin1String("audioCodec"),
                      QLatin1String("hdrFormat"), QLatin1String("matchStatus")}));
    // The entries are sorted, so the first one holds the largest count.
    const qint64 largest = entries.empty() ? 0 : entries.front().second;
    std::vector<CloudChip> chips;
    for (const auto& [label, count] : entries) {
        // The share is relative to the largest entry, not to the total, so the first chip always
        // has a share of 1.
        const double share = largest < 1 ? 0.0 : static_cast<double>(count) / static_cast<double>(largest);
        // Adds up to 4 to the base font size of 10. With counts 200 and 50, the first chip gets
        // size 14 and opacity 0.45; the second has a share of 0.25, so size 11 and opacity 0.1875.
        const double weight = std::clamp(4.0 * share, 0.0, 4.0);
        chips.push_back({label + QStringLiteral(" · ") + wholeNumber(count), largest < 1 ? 0.15 : share * 0.35 + 0.1,
                         10.0 + weight});
    }
    return chips;
}

}  // namespace vlx

/*
 * Turns a list of transcode estimates into the counts, row order and wording of a conversion
 * screen. The filter step returns indexes into the caller's vector rather than copies, and the
 * photo count reads the same vector through them, so the vector must stay unchanged while those
 * indexes are in use. The row texts each take one estimate, and the card and empty-list texts work
 * from the per-kind totals. Nothing is stored between calls: a changed filter or estimate means
 * asking again.
 */
#include "app/media/transcode/conversion_overview.h"

#include "app/core/formatters.h"
#include "app/media/transcode/codec_vocabulary.h"

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

// Totals, filtering, sorting and row texts go through this one test, so a file counted as worth
// converting is also shown and worded as such.
bool worthConverting(const TranscodeEstimate& estimate) {
    return !estimate.notWorthwhile;
}

QString sizeText(qint64 bytes) {
    return formatBytesOrDash(static_cast<double>(bytes));
}

// A kind other than the first three gets the photo sentence, matching the fallback of
// conversionKindLabel.
QString emptyKindText(const QString& kind) {
    if (kind == u"movie") return QStringLiteral("No films in your library folders.");
    if (kind == u"tv") return QStringLiteral("No TV episodes in your library folders.");
    if (kind == u"home") return QStringLiteral("No home videos yet. Add a Home media folder to list them.");
    return QStringLiteral("No photos yet. Add a Home media folder to list them.");
}

}  // namespace

QString conversionKindLabel(const QString& kind) {
    if (kind == u"movie") return QStringLiteral("Movies");
    if (kind == u"tv") return QStringLiteral("TV");
    if (kind == u"home") return QStringLiteral("Home videos");
    return QStringLiteral("Photos");
}

// The result keeps the order of kConversionKinds, with zero counts for a kind without files. An
// estimate whose kind is not among the four is counted nowhere.
std::array<ConversionKindTotals, 4> conversionKindTotals(const std::vector<TranscodeEstimate>& candidates) {
    std::array<ConversionKindTotals, 4> totals;
    // The kinds must be filled in before the counting loop, which finds its entry by comparing
    // them.
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i].kind = kConversionKinds[i];
    for (const TranscodeEstimate& estimate : candidates) {
        for (ConversionKindTotals& kind : totals) {
            if (kind.kind != estimate.kind) continue;
            ++kind.files;
            if (worthConverting(estimate)) {
                ++kind.worth;
                kind.savings += estimate.estimatedSavingsBytes;
            }
        }
    }
    return totals;
}

std::vector<std::size_t> visibleConversionCandidates(const std::vector<TranscodeEstimate>& candidates,
                                                     const ConversionFilter& filter) {
    // Choosing the photo kind lists photos with little to gain as well. Without a kind filter the
    // comparison is false, so such photos stay hidden unless everything is shown.
    const bool showAll = filter.showEverything || filter.kind == u"photo";
    // Both sides are lower-cased, so "ALIEN" finds "Alien.mkv". An empty name lets each file
    // through.
    const QString name = filter.name.toLower();
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const TranscodeEstimate& e = candidates[i];
        if (filter.kind && e.kind != *filter.kind) continue;
        if (!showAll && !worthConverting(e)) continue;
        if (!name.isEmpty() && !e.fileName.toLower().contains(name)) continue;
        rows.push_back(i);
    }
    // The sorts move indexes only. Being stable, they leave rows that compare equal in candidate
    // order, so the list does not shuffle between calls.
    const auto at = [&](std::size_t i) -> const TranscodeEstimate& { return candidates[i]; };
    switch (filter.sort) {
        case ConversionSort::saving:
            std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
                // Files worth converting come first whatever their saving. A 100 GB file that
                // would shrink by 5 GB is not worthwhile, so it sorts below a 1 GB file that would
                // shrink by 400 MB. Size decides only within each group.
                if (worthConverting(at(a)) != worthConverting(at(b))) return worthConverting(at(a));
                return at(a).estimatedSavingsBytes > at(b).estimatedSavingsBytes;
            });
            break;
        case ConversionSort::size:
            std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
                return at(a).currentSizeBytes > at(b).currentSizeBytes;
            });
            break;
        case ConversionSort::name:
            std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
                return at(a).fileName.toLower() < at(b).fileName.toLower();
            });
            break;
    }
    return rows;
}

int littleToGainCount(const std::vector<TranscodeEstimate>& candidates, const std::optional<QString>& kind) {
    return static_cast<int>(std::count_if(candidates.begin(), candidates.end(), [&](const TranscodeEstimate& e) {
        return (!kind || e.kind == *kind) && !worthConverting(e);
    }));
}

QString showEverythingLabel(bool on, int littleToGain) {
    if (on) return QStringLiteral("Showing everything");
    return QStringLiteral("Show everything (%1 more with little to gain)").arg(littleToGain);
}

// The large number is the file count for photos but the worthwhile count for the other kinds. With
// 40 films of which 12 are worth converting, the card reads "12", "Movies worth converting" and
// "of 40 checked", followed by the saving.
KindCardText kindCardText(const ConversionKindTotals& totals, bool analysisRunning) {
    const bool photos = totals.kind == u"photo";
    KindCardText text;
    text.number = QString::number(photos ? totals.files : totals.worth);
    text.title =
        photos ? QStringLiteral("Photos") : conversionKindLabel(totals.kind) + QStringLiteral(" worth converting");
    // Zero files can mean that the analysis has not reached this kind yet, so the folder is called
    // empty only once it has stopped.
    if (totals.files == 0) {
        text.line = analysisRunning ? QStringLiteral("Still checking your library.") : emptyKindText(totals.kind);
    } else if (photos) {
        text.line = QStringLiteral("%1 photo%2 · %3 would shrink")
                        .arg(totals.files)
                        .arg(totals.files == 1 ? QString() : QStringLiteral("s"))
                        .arg(totals.worth);
        if (totals.worth >= 1) text.line += QStringLiteral(" by ") + sizeText(totals.savings);
    } else {
        text.line = QStringLiteral("of %1 checked").arg(totals.files);
        if (totals.worth >= 1) text.line += QStringLiteral(" · saves ") + sizeText(totals.savings);
    }
    return text;
}

namespace {

// No kind filter counts as having files, even when the totals are all zero. A false result
// therefore means that the filter names a kind, which conversionEmptyText relies on.
bool kindHasFiles(const ConversionFilter& filter, const std::array<ConversionKindTotals, 4>& totals) {
    return !filter.kind || std::any_of(totals.begin(), totals.end(), [&](const ConversionKindTotals& t) {
        return t.kind == *filter.kind && t.files > 0;
    });
}

}  // namespace

bool conversionEmptyStillChecking(const ConversionFilter& filter, const std::array<ConversionKindTotals, 4>& totals,
                                  bool analysisRunning) {
    // A name search may still gain matches while the analysis runs. Without one, a single counted
    // file of the kind is enough to end the waiting state, even if the analysis goes on.
    return analysisRunning && (!filter.name.isEmpty() || !kindHasFiles(filter, totals));
}

QString conversionEmptyText(const ConversionFilter& filter, const std::array<ConversionKindTotals, 4>& totals,
                            int littleToGain, bool analysisRunning) {
    // The name is tested first, because with a search typed in, the missing match explains the
    // empty list better than the savings do.
    if (!filter.name.isEmpty()) {
        return analysisRunning
                   ? QStringLiteral("No files match \"%1\" yet. Still checking your library.").arg(filter.name)
                   : QStringLiteral("No files match \"%1\".").arg(filter.name);
    }
    if (kindHasFiles(filter, totals)) {
        // The second argument carries both the plural and the verb: 1 gives "1 file was checked",
        // 3 gives "3 files were checked".
        return QStringLiteral(
                   "Nothing here would shrink enough to be worth converting. %1 file%2 checked; turn on "
                   "\"Show everything\" to see each one and why.")
            .arg(littleToGain)
            .arg(littleToGain == 1 ? QStringLiteral(" was") : QStringLiteral("s were"));
    }
    if (analysisRunning) return QStringLiteral("Still checking your library. Files appear here as they are measured.");
    // The kind can be dereferenced because kindHasFiles returned false, which it does only with a
    // kind set.
    return emptyKindText(*filter.kind);
}

QString candidateDetailsLine(const TranscodeEstimate& e) {
    // An unknown codec shows as "?" for photos and videos alike. An unknown resolution shows as
    // "?" for a video but is left out for a photo.
    const QString codec = e.currentCodec ? e.currentCodec->toUpper() : QStringLiteral("?");
    if (e.kind == u"photo") {
        QStringList parts{codec};
        // The stored "4000x3000" becomes "4000 × 3000". The text is copied first because replace
        // changes the string it is called on.
        if (e.currentResolution) parts << QString(*e.currentResolution).replace(u'x', QStringLiteral(" × "));
        return parts.join(QStringLiteral(" • "));
    }
    QString line =
        QStringList{conversionKindLabel(e.kind), codec, e.currentResolution.value_or(QStringLiteral("?"))}.join(
            QStringLiteral(" • "));
    if (e.isHdr && e.hdrFormat) line += QStringLiteral(" • ") + *e.hdrFormat;
    return line;
}

std::optional<QString> recommendedLine(const TranscodeEstimate& e) {
    if (!worthConverting(e) || e.kind == u"photo" || !e.recommendedTargetCodec) return std::nullopt;
    return QStringLiteral("Recommended: %1 (%2)").arg(e.recommendedProfileName, codecLabel(e.recommendedTargetCodec));
}

std::optional<QString> targetSizeLine(const TranscodeEstimate& e) {
    if (!worthConverting(e)) return std::nullopt;
    const QString target =
        e.kind == u"photo" ? QStringLiteral("as JPEG") : QStringLiteral("→ ") + codecLabel(e.recommendedTargetCodec);
    // The presence of a measured saving marks the whole estimate as measured. If the measured size
    // itself is absent, the estimated size is shown, still without the "~".
    const bool measured = e.measuredSavingsBytes.has_value();
    const qint64 bytes =
        measured ? e.measuredTargetSizeBytes.value_or(e.estimatedTargetSizeBytes) : e.estimatedTargetSizeBytes;
    return target + QLatin1Char(' ') + (measured ? QString() : QStringLiteral("~")) + sizeText(bytes);
}

std::optional<QString> usualRangeLine(const TranscodeEstimate& e) {
    // estimateTranscode fills the minimum and maximum for measured files too, so the measurement
    // has to be tested here to keep the range off those rows.
    if (!worthConverting(e) || e.measuredSavingsBytes || !e.estimatedTargetMinBytes || !e.estimatedTargetMaxBytes) {
        return std::nullopt;
    }
    return QStringLiteral("usually %1–%2")
        .arg(sizeText(*e.estimatedTargetMinBytes), sizeText(*e.estimatedTargetMaxBytes));
}

QString savingBadgeText(const TranscodeEstimate& e) {
    if (!worthConverting(e)) return QStringLiteral("—");
    // A measured percentage wins over the estimated one. Rounding is to the nearest whole number,
    // so 46.6 reads "-47%".
    const double percent = e.measuredSavingsBytes ? e.measuredSavingsPercent.value_or(e.estimatedSavingsPercent)
                                                  : e.estimatedSavingsPercent;
    return QStringLiteral("-%1%").arg(std::lround(percent));
}

// The indexes must come from this same candidates vector, as they are not range-checked. Ticks are
// looked up by file path, so they survive re-sorting and filtering, and a hidden photo counts
// again once it reappears.
PhotoSelectionCount photoSelectionCount(const std::vector<TranscodeEstimate>& candidates,
                                        const std::vector<std::size_t>& visible, const QSet<QString>& selectedPaths) {
    PhotoSelectionCount count;
    for (const std::size_t index : visible) {
        const TranscodeEstimate& candidate = candidates[index];
        if (candidate.kind != u"photo") continue;
        ++count.visible;
        if (selectedPaths.contains(candidate.filePath)) ++count.selected;
    }
    return count;
}

QString photoSelectionLabel(PhotoSelectionCount count) {
    if (count.selected == 0) return QStringLiteral("Select photos to convert");
    return QStringLiteral("%1 of %2 photos selected").arg(count.selected).arg(count.visible);
}

QString convertPhotosButtonText(int selected) {
    if (selected == 0) return QStringLiteral("Convert photos…");
    // One selected photo gives "Convert 1 photo…", without the plural.
    return QStringLiteral("Convert %1 photo%2…").arg(selected).arg(selected == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx

/*
 * Supplies the wording and badge colours for showing an HDR analysis. The functions keep no state
 * between calls and depend on their arguments alone, apart from a constant label table. The advice
 * text and the test for offering the SDR actions both single out HLG, so they have to change
 * together: the advice names the two actions that the test switches on.
 */
#include "app/media/transcode/hdr/hdr_info_texts.h"

#include <QRegularExpression>

namespace vlx {

namespace {

// The word is escaped, so its characters are matched literally. Digits and letters are both word
// characters, so "hdr10" is not found inside "hdr10plus".
bool hasWord(const QString& text, const QString& word) {
    const QRegularExpression pattern(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

}  // namespace

std::optional<QString> hdrBadgeColour(const std::optional<QString>& hdrFormat) {
    const QString format = hdrFormat.value_or(QStringLiteral("none"));
    // The order decides when a text names several kinds: one with both "dolbyvision" and "hdr10"
    // gets the Dolby Vision colour.
    if (hasWord(format, QStringLiteral("dolbyvision"))) return QStringLiteral("#8B5CF6");
    // "hdr10+" needs a plain substring search, since a word boundary cannot follow a "+" at the
    // end of the text. This test must precede the one for "hdr10", which would also match
    // "hdr10+", as "+" ends the word.
    if (hasWord(format, QStringLiteral("hdr10plus")) || format.toLower().contains(QLatin1String("hdr10+"))) {
        return QStringLiteral("#EF4444");
    }
    if (hasWord(format, QStringLiteral("hdr10"))) return QStringLiteral("#F59E0B");
    if (hasWord(format, QStringLiteral("hlg"))) return QStringLiteral("#10B981");
    return std::nullopt;
}

QString colourSpaceLabel(const QString& value) {
    static const std::vector<std::pair<QStringList, QString>> labels{
        {{QStringLiteral("bt2020")}, QStringLiteral("BT.2020 (wide gamut)")},
        {{QStringLiteral("bt2020nc")}, QStringLiteral("BT.2020 (non-constant luminance)")},
        {{QStringLiteral("bt709")}, QStringLiteral("BT.709 (standard HD)")},
        {{QStringLiteral("smpte2084")}, QStringLiteral("PQ (HDR10)")},
        {{QStringLiteral("arib-std-b67")}, QStringLiteral("HLG (hybrid log-gamma)")},
        {{QStringLiteral("smpte170m"), QStringLiteral("bt601")}, QStringLiteral("BT.601 (standard definition)")},
    };
    // Matching ignores case and outer blanks, so " BT709 " finds the bt709 label. Whole tags are
    // compared, which keeps bt2020 and bt2020nc apart.
    const QString lower = value.trimmed().toLower();
    for (const auto& [values, label] : labels) {
        if (values.contains(lower)) return label;
    }
    // For example, "smpte432" is not in the table and comes back as "SMPTE432".
    return value.toUpper();
}

std::vector<std::pair<QString, QString>> hdrAnalysisFacts(const HdrAnalysis& analysis) {
    std::vector<std::pair<QString, QString>> facts;
    if (analysis.dolbyVisionProfile) {
        facts.emplace_back(QStringLiteral("DV profile"),
                           QString::number(*analysis.dolbyVisionProfile) +
                               (analysis.hasHdr10Fallback ? QStringLiteral(" (has HDR10 fallback)")
                                                          : QStringLiteral(" (no fallback!)")));
    }
    if (analysis.colorPrimaries) {
        facts.emplace_back(QStringLiteral("Color primaries"), colourSpaceLabel(*analysis.colorPrimaries));
    }
    if (analysis.colorTransfer) facts.emplace_back(QStringLiteral("Transfer"), colourSpaceLabel(*analysis.colorTransfer));
    // MaxCLL decides whether the line appears. With 1000 and no MaxFALL it reads "1000 / ?"; a
    // MaxFALL alone adds no line.
    if (analysis.maxCll) {
        facts.emplace_back(QStringLiteral("MaxCLL / MaxFALL"),
                           QStringLiteral("%1 / %2").arg(*analysis.maxCll).arg(
                               analysis.maxFall ? QString::number(*analysis.maxFall) : QStringLiteral("?")));
    }
    return facts;
}

// Every kind except HLG gets the general paragraph, plain SDR included, so the text alone does not
// tell whether the actions are available.
QString hdrAnalysisAdvice(const HdrAnalysis& analysis) {
    if (analysis.kind == HdrFormat::hlg) return QStringLiteral("Nothing to do: HLG already looks right on SDR screens.");
    return QStringLiteral(
        "Tone mapping converts the HDR picture to standard range for screens and players that cannot do it "
        "themselves. Plex and Jellyfin tone-map on the fly for such clients, so most libraries need no copy. Use "
        "\"Generate SDR preview\" to judge 10 seconds, or \"Make an SDR copy\" to write a full [SDR] version beside "
        "the original.");
}

// SDR has nothing to convert, and for HLG the advice already says that nothing needs doing.
bool offersSdrActions(const HdrAnalysis& analysis) {
    return analysis.kind != HdrFormat::none && analysis.kind != HdrFormat::hlg;
}

// The number is only printed, so the caller must pass the length the preview was really made with.
QString sdrPreviewReadyText(int lengthSeconds) {
    return QStringLiteral(
               "VLX tone-mapped %1 seconds from the middle of this file to standard dynamic range. On a normal "
               "(non-HDR) screen the original looks grey and washed out; the preview should look like a regular "
               "picture. Compare them side by side to judge it.")
        .arg(lengthSeconds);
}

}  // namespace vlx

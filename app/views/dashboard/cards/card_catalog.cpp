#include "app/views/dashboard/cards/card_catalog.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace vlx {
namespace {

// A text value of the config; a value of another kind counts as absent.
std::optional<QString> configText(const DashboardCard& card, const std::string& key) {
    const auto found = card.config.find(key);
    if (found == card.config.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace

const std::vector<CardTypeOption>& customCardTypes() {
    static const std::vector<CardTypeOption> types = {
        {QStringLiteral("stat"), QStringLiteral("Stat"),
         QStringLiteral("A single big-number metric (totals, percentages, counts).")},
        {QStringLiteral("topN"), QStringLiteral("Top N"),
         QStringLiteral("Top-N list from a registered data source (largest files, …).")},
        {QStringLiteral("chart"), QStringLiteral("Chart"),
         QStringLiteral("Bar chart of a registered data source (resolution, codec, verdict).")},
        {QStringLiteral("chipCloud"), QStringLiteral("Chip cloud"),
         QStringLiteral("Flow of tag chips sized by a distribution (resolutions, codecs, …).")},
    };
    return types;
}

const std::vector<CardCatalogEntry>& cardCatalog(const QString& cardType) {
    static const std::vector<CardCatalogEntry> stat = {
        {QStringLiteral("totalFiles"), QStringLiteral("Total files"), QStringLiteral("Indexed episodes + movies.")},
        {QStringLiteral("totalEpisodes"), QStringLiteral("Total episodes"),
         QStringLiteral("Episode count across all series.")},
        {QStringLiteral("totalMovies"), QStringLiteral("Total movies"), QStringLiteral("Movie file count.")},
        {QStringLiteral("totalSize"), QStringLiteral("Total storage"),
         QStringLiteral("Bytes across every indexed file.")},
        {QStringLiteral("compliancePct"), QStringLiteral("Compliance %"),
         QStringLiteral("Percent of files matching your naming rules.")},
        {QStringLiteral("integrityPct"), QStringLiteral("Integrity %"),
         QStringLiteral("Percent of files with integrity status OK.")},
        {QStringLiteral("flaggedFiles"), QStringLiteral("Integrity flags"),
         QStringLiteral("Files with any integrity issue.")},
        {QStringLiteral("matchIssues"), QStringLiteral("Open match issues"),
         QStringLiteral("Unresolved server match-checker issues.")},
    };
    static const std::vector<CardCatalogEntry> topN = {
        {QStringLiteral("largestFiles"), QStringLiteral("Largest files"),
         QStringLiteral("Episodes & movies sorted by size (desc).")},
        {QStringLiteral("newestEpisodes"), QStringLiteral("Newest episodes"),
         QStringLiteral("Episodes by indexed-at (desc).")},
        {QStringLiteral("oldestEpisodes"), QStringLiteral("Oldest episodes"),
         QStringLiteral("Episodes by indexed-at (asc).")},
        {QStringLiteral("mostRecentMovies"), QStringLiteral("Newest movies"),
         QStringLiteral("Movies by indexed-at (desc).")},
    };
    static const std::vector<CardCatalogEntry> chart = {
        {QStringLiteral("resolution"), QStringLiteral("Resolution breakdown"),
         QStringLiteral("Counts per resolution bucket.")},
        {QStringLiteral("codec"), QStringLiteral("Codec breakdown"), QStringLiteral("Counts per video codec.")},
        {QStringLiteral("audioCodec"), QStringLiteral("Audio codec breakdown"),
         QStringLiteral("Counts per audio codec.")},
        {QStringLiteral("qualityVerdict"), QStringLiteral("Quality verdicts"),
         QStringLiteral("Good / over-compressed / larger-than-needed / unknown.")},
        {QStringLiteral("integrity"), QStringLiteral("Integrity breakdown"),
         QStringLiteral("OK / HashMismatch / StructuralError / FileNotFound.")},
    };
    static const std::vector<CardCatalogEntry> chipCloud = {
        {QStringLiteral("resolution"), QStringLiteral("Resolutions"),
         QStringLiteral("Resolution labels sized by count.")},
        {QStringLiteral("codec"), QStringLiteral("Codecs"), QStringLiteral("Video codec labels sized by count.")},
        {QStringLiteral("audioCodec"), QStringLiteral("Audio codecs"),
         QStringLiteral("Audio codec labels sized by count.")},
        {QStringLiteral("hdrFormat"), QStringLiteral("HDR formats"),
         QStringLiteral("HDR format labels sized by count.")},
        {QStringLiteral("matchStatus"), QStringLiteral("Match statuses"),
         QStringLiteral("Server match-status labels sized by count.")},
    };
    static const std::vector<CardCatalogEntry> none;
    if (cardType == QLatin1String("stat")) return stat;
    if (cardType == QLatin1String("topN")) return topN;
    if (cardType == QLatin1String("chart")) return chart;
    if (cardType == QLatin1String("chipCloud")) return chipCloud;
    return none;
}

QString catalogLabel(const QString& cardType, const QString& id) {
    if (id.isEmpty()) return {};
    for (const CardCatalogEntry& entry : cardCatalog(cardType)) {
        if (entry.id == id) return entry.label;
    }
    return id;
}

QString catalogConfigKey(const QString& cardType) {
    return cardType == QLatin1String("stat") ? QStringLiteral("statKind") : QStringLiteral("source");
}

QString cardCatalogId(const DashboardCard& card) {
    const std::optional<QString> stored = configText(card, catalogConfigKey(card.cardType).toStdString());
    if (stored) return *stored;
    if (card.cardType == QLatin1String("stat")) return QStringLiteral("totalFiles");
    if (card.cardType == QLatin1String("topN")) return QStringLiteral("largestFiles");
    return QStringLiteral("resolution");
}

QString customCardTitle(const DashboardCard& card) {
    return configText(card, "title").value_or(QString());
}

int topListRowCount(const DashboardCard& card) {
    constexpr int fallback = 5;
    const auto found = card.config.find("n");
    if (found == card.config.end() || !found->is_number()) return fallback;
    // Held as a double until it lies in range: a stored 1e300 must not be
    // converted to an int as it is.
    const double whole = std::trunc(found->get<double>());
    if (std::isnan(whole)) return fallback;
    return static_cast<int>(std::clamp(whole, 1.0, 20.0));
}

}  // namespace vlx

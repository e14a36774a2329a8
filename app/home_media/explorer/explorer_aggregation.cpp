/*
 * Sums episodes and films into labelled chart rows and words the figures shown with them. Each
 * item goes through the name filter, gets a group label and is added to that group's running sums;
 * the metric is applied only once both lists have been read. The resulting rows are then sorted
 * and cut to the row limit, and the total, share and colour functions work on such finished rows.
 * The lists of choices are built on first use and shared from then on.
 */
#include "app/home_media/explorer/explorer_aggregation.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// A missing value becomes a group of its own, so the item still counts in the chart.
QString orUnknown(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("Unknown");
}

// The labels every grouping shares between episodes and films.
QString sharedGroupKey(const QString& groupBy, const DashboardFileFacts& row, const std::optional<QString>& name) {
    if (groupBy == u"resolution") return orUnknown(row.resolution);
    if (groupBy == u"videoCodec") return orUnknown(row.videoCodec);
    if (groupBy == u"audioCodec") return orUnknown(row.audioCodec);
    if (groupBy == u"audioChannels")
        return row.audioChannels ? QString::number(*row.audioChannels) : QStringLiteral("Unknown");
    // The flag decides before the format: a row not marked HDR is "SDR" even if it carries a
    // format, and a marked row without one is plain "HDR".
    if (groupBy == u"hdrFormat") {
        if (!row.isHdr) return QStringLiteral("SDR");
        return row.hdrFormat ? *row.hdrFormat : QStringLiteral("HDR");
    }
    if (groupBy == u"qualityVerdict") return row.qualityVerdict;
    if (groupBy == u"showName") return orUnknown(name);
    if (groupBy == u"matchStatus") return row.matchStatus;
    if (groupBy == u"integrityStatus") return row.integrityStatus;
    if (groupBy == u"hasSubtitle") return row.hasSubtitle ? QStringLiteral("Yes") : QStringLiteral("No");
    if (groupBy == u"extension") return row.extension;
    // The year is that of the local date: a file added on 31 December at 23:30 UTC counts for the
    // next year one hour east of UTC.
    if (groupBy == u"yearAdded") {
        if (!row.addedAt) return QStringLiteral("Unknown");
        return QString::number(row.addedAt->toLocalTime().date().year());
    }
    if (groupBy == u"monthAdded") {
        if (!row.addedAt) return QStringLiteral("Unknown");
        const QDate date = row.addedAt->toLocalTime().date();
        // The month is padded to two digits, so March 2026 gives "2026-03".
        return QString::number(date.year()) + u'-' + QString::number(date.month()).rightJustified(2, u'0');
    }
    return QStringLiteral("Unknown");
}

// What one group holds: enough to give every metric without keeping the members.
struct GroupTally {
    QString label;
    qint64 count = 0;
    double bytes = 0;
    double bitrateSum = 0;
    // Counted apart from `count`, so that files without a usable bitrate do not pull the average
    // down.
    qint64 bitrateCount = 0;
};

// Collects groups in the order their labels are first met. `index_` maps a label to its position
// in `groups_`; positions stay right as the vector grows because groups are only appended. The
// settings are held by reference and must outlive the object.
class Tallies {
public:
    explicit Tallies(const ExplorerSettings& settings) : settings_(settings) {}

    template <class Row>
    void add(const Row& row, const std::optional<QString>& name) {
        if (!settings_.searchQuery.isEmpty()) {
            // A hit in either the name or the file name is enough, so an item without a name can
            // still be found by its file.
            const bool inName = name && name->contains(settings_.searchQuery, Qt::CaseInsensitive);
            if (!inName && !row.fileName.contains(settings_.searchQuery, Qt::CaseInsensitive)) return;
        }
        // The row's type picks the episode or the film overload. An empty label is renamed before
        // the lookup, so it shares one group with the items already labelled "Unknown".
        QString label = explorerGroupKey(settings_.groupBy, row);
        if (label.isEmpty()) label = QStringLiteral("Unknown");
        auto found = index_.constFind(label);
        if (found == index_.constEnd()) {
            // The size is read before the group is appended, which makes it the new group's
            // position.
            found = index_.insert(label, static_cast<int>(groups_.size()));
            groups_.push_back({label});
        }
        GroupTally& group = groups_[static_cast<size_t>(*found)];
        ++group.count;
        // A file of unknown size adds no bytes but has been counted above, so it lowers the
        // average size.
        group.bytes += static_cast<double>(row.fileSize.value_or(0));
        // A bitrate below 1 is treated like a missing one.
        if (row.bitrateKbps && *row.bitrateKbps >= 1) {
            group.bitrateSum += static_cast<double>(*row.bitrateKbps);
            ++group.bitrateCount;
        }
    }

    std::vector<ExplorerRow> rows() const {
        std::vector<ExplorerRow> rows;
        rows.reserve(groups_.size());
        for (const GroupTally& group : groups_) {
            const double value = valueOf(group);
            // Under "avgBitrate" a group without one usable bitrate measures 0 and drops out here.
            // Values that are not finite must not reach the sort and the sums.
            if (std::isfinite(value) && value > 0) rows.push_back({group.label, value});
        }
        return rows;
    }

private:
    double valueOf(const GroupTally& group) const {
        const QString& metric = settings_.metric;
        // Units are binary: 1073741824 is 1024³ bytes and 1048576 is 1024². Two files of
        // 2147483648 bytes together make 4 in the total and 2048 in the average.
        if (metric == u"totalSize") return group.bytes / 1073741824.0;
        if (metric == u"avgSize")
            return group.count == 0 ? 0 : group.bytes / static_cast<double>(group.count) / 1048576.0;
        if (metric == u"avgBitrate")
            return group.bitrateCount == 0 ? 0 : group.bitrateSum / static_cast<double>(group.bitrateCount);
        // "count" and any metric not named above end here.
        return static_cast<double>(group.count);
    }

    const ExplorerSettings& settings_;
    QHash<QString, int> index_;
    std::vector<GroupTally> groups_;
};

// Takes value and label in turn. The number of texts must be even, since the loop steps by two and
// reads the text after each value.
std::vector<ExplorerChoice> choices(std::initializer_list<const char*> pairs) {
    std::vector<ExplorerChoice> list;
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        list.push_back({QString::fromUtf8(*it), QString::fromUtf8(*(it + 1))});
    return list;
}

}  // namespace

const std::vector<ExplorerChoice>& explorerGroupChoices() {
    // The values must match the texts `sharedGroupKey` compares with; one it does not know would
    // put every item under "Unknown".
    static const auto list = choices({"resolution", "Resolution", "videoCodec", "Video codec", "audioCodec",
                                      "Audio codec", "audioChannels", "Audio channels", "hdrFormat", "HDR format",
                                      "qualityVerdict", "Quality verdict", "showName", "Show / title", "matchStatus",
                                      "Match status", "integrityStatus", "Integrity", "hasSubtitle", "Has subtitle",
                                      "extension", "File extension", "yearAdded", "Year added", "monthAdded",
                                      "Month added"});
    return list;
}

const std::vector<ExplorerChoice>& explorerMetricChoices() {
    static const auto list = choices({"count", "File count", "totalSize", "Total size (GB)", "avgSize",
                                      "Avg file size (MB)", "avgBitrate", "Avg bitrate (kbps)"});
    return list;
}

const std::vector<ExplorerChoice>& explorerChartChoices() {
    static const auto list = choices({"bar", "Bar chart", "pie", "Pie chart"});
    return list;
}

const std::vector<ExplorerChoice>& explorerContentChoices() {
    static const auto list = choices({"all", "All", "tv", "TV only", "movies", "Movies only"});
    return list;
}

const std::array<quint32, 20>& explorerPalette() {
    static const std::array<quint32, 20> palette = {0x4FC3F7, 0x81C784, 0xFFB74D, 0xE57373, 0x9575CD,
                                                    0x4DB6AC, 0xF06292, 0xAED581, 0x64B5F6, 0xFFD54F,
                                                    0xBA68C8, 0x4DD0E1, 0xFF8A65, 0xA1887F, 0x90A4AE,
                                                    0xDCE775, 0x7986CB, 0x80DEEA, 0xF48FB1, 0xC5E1A5};
    return palette;
}

// A negative row takes the first colour, and row 20 starts the palette again.
quint32 explorerColourOf(int row) {
    const auto& palette = explorerPalette();
    return palette[static_cast<size_t>(std::max(row, 0)) % palette.size()];
}

QString explorerGroupKey(const QString& groupBy, const DashboardEpisode& episode) {
    return sharedGroupKey(groupBy, episode, episode.showName);
}

QString explorerGroupKey(const QString& groupBy, const DashboardFilm& film) {
    return sharedGroupKey(groupBy, film, film.title);
}

std::vector<ExplorerRow> aggregateExplorerRows(const ExplorerSettings& settings,
                                               const std::vector<DashboardEpisode>& episodes,
                                               const std::vector<DashboardFilm>& films) {
    Tallies tallies(settings);
    // Each filter value shuts out only the other kind, so "all" and any unknown value let both
    // lists in.
    if (settings.contentFilter != u"movies") {
        for (const DashboardEpisode& episode : episodes) tallies.add(episode, episode.showName);
    }
    if (settings.contentFilter != u"tv") {
        for (const DashboardFilm& film : films) tallies.add(film, film.title);
    }
    std::vector<ExplorerRow> rows = tallies.rows();
    // Stable, so groups of equal value stay in the order they were first met, episodes ahead of
    // films.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ExplorerRow& a, const ExplorerRow& b) { return a.value > b.value; });
    if (rows.size() <= static_cast<size_t>(kExplorerRowLimit)) return rows;
    // One place is held back for the folded row. With 25 groups, 19 stay and 6 fold into "Other
    // (6)", giving 20 rows; exactly 20 groups are returned unfolded above.
    const auto kept = static_cast<std::ptrdiff_t>(kExplorerRowLimit - 1);
    double folded = 0;
    // Summed before the erase, which removes these rows.
    for (auto it = rows.begin() + kept; it != rows.end(); ++it) folded += it->value;
    const auto foldedCount = static_cast<qint64>(rows.size()) - kept;
    rows.erase(rows.begin() + kept, rows.end());
    // Appended after the sort, so it stays last even when its sum is larger than the rows before
    // it.
    rows.push_back({u"Other (" + QString::number(foldedCount) + u')', folded});
    return rows;
}

QString formatExplorerValue(const QString& metric, double value) {
    if (metric == u"totalSize") return QString::number(value, 'f', 1) + u" GB";
    if (metric == u"avgSize") return QString::number(value, 'f', 0) + u" MB";
    if (metric == u"avgBitrate") return QString::number(value, 'f', 0) + u" kbps";
    // Reached by counts and by unknown metrics, as in `valueOf`.
    if (value >= 1000) return QString::number(value / 1000, 'f', 1) + u'k';
    if (value == std::trunc(value)) return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 1);
}

qint64 explorerTotal(const std::vector<ExplorerRow>& rows) {
    qint64 total = 0;
    // Each row is cut before it is added: 1.9 and 1.9 give 2, not 3.
    for (const ExplorerRow& row : rows) total += static_cast<qint64>(std::trunc(row.value));
    return total;
}

double explorerShareOf(const std::vector<ExplorerRow>& rows, int row) {
    double total = 0;
    for (const ExplorerRow& each : rows) total += each.value;
    // Written as a negation so that a total that is not a number also gives 0. For values 30 and
    // 10, row 1 has a share of 25.
    if (!(total > 0) || row < 0 || static_cast<size_t>(row) >= rows.size()) return 0;
    return rows[static_cast<size_t>(row)].value / total * 100;
}

QString explorerShareLabel(double sharePercent) {
    // Tested before rounding, so 4.9 gets no label although it would round to 5.
    if (sharePercent < 5) return {};
    return QString::number(sharePercent, 'f', 0) + u'%';
}

}  // namespace vlx

#include "app/catalog/scan/show_name_merge.h"
#include "app/core/ascii_digits.h"

#include "app/db/db_session.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <optional>

namespace vlx {
namespace {

QString lettersAndDigits(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || isAsciiDigit(c)) {
            kept += c;
        }
    }
    return kept;
}

int punctuationCount(const QString& name) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9 ]"));
    return static_cast<int>(name.count(other));
}

}  // namespace

QString looseShowKey(const ShowNameStat& stat) {
    return lettersAndDigits(stat.name.toLower());
}

QString folderShowKey(const ShowNameStat& stat) {
    if (stat.sampleFolder.isEmpty()) return {};
    static const QRegularExpression article(QStringLiteral("^(?:the|a|an)\\s+"));
    static const QRegularExpression year(QStringLiteral("[\\s(\\[]*(?:19|20)\\d{2}[)\\]\\s]*$"));
    QString name = stat.name.trimmed().toLower();
    name.remove(article);
    name.remove(year);
    return stat.sampleFolder + QLatin1Char('|') + lettersAndDigits(name);
}

DbResult<std::vector<ShowNameStat>> readShowNameStats(DbSession& session) {
    std::vector<ShowNameStat> stats;
    auto done = session.query(
        "SELECT show_name AS name, COUNT(*) AS cnt, SUM(CASE WHEN match_status = 'Matched' THEN 1 ELSE 0 END) AS "
        "matched, MIN(file_path) AS sample FROM library_episodes WHERE show_name IS NOT NULL AND show_name != '' "
        "GROUP BY show_name",
        {}, [&](const ResultRow& row) {
            ShowNameStat stat;
            stat.name = row.text(0);
            stat.count = static_cast<int>(row.integer(1));
            stat.matched = row.integer(2) > 0;
            const QString sample = row.isNull(3) ? QString() : row.text(3);
            const qsizetype cut = std::max(sample.lastIndexOf(QLatin1Char('/')), sample.lastIndexOf(QLatin1Char('\\')));
            stat.sampleFolder = cut > 0 ? sample.left(cut).toLower() : QString();
            stats.push_back(stat);
            return true;
        });
    if (!done) return tl::make_unexpected(done.error());
    return stats;
}

DbResult<int> mergeShowNameGroups(DbSession& session, const std::vector<ShowNameStat>& stats, const ShowNameKey& key,
                                  int& changedSoFar, int cap) {
    std::vector<QString> order;
    std::map<QString, std::vector<ShowNameStat>> groups;
    for (const ShowNameStat& stat : stats) {
        const QString groupKey = key(stat);
        if (groupKey.isEmpty()) continue;
        auto [entry, fresh] = groups.try_emplace(groupKey);
        if (fresh) order.push_back(groupKey);
        entry->second.push_back(stat);
    }
    int changed = 0;
    for (const QString& groupKey : order) {
        const std::vector<ShowNameStat>& members = groups[groupKey];
        if (members.size() < 2) continue;
        std::vector<ShowNameStat> candidates;
        std::copy_if(members.begin(), members.end(), std::back_inserter(candidates),
                     [](const ShowNameStat& stat) { return !stat.name.trimmed().isEmpty(); });
        if (candidates.empty()) continue;
        std::sort(candidates.begin(), candidates.end(), [](const ShowNameStat& a, const ShowNameStat& b) {
            if (a.matched != b.matched) return a.matched;
            if (a.count != b.count) return a.count > b.count;
            const int pa = punctuationCount(a.name);
            const int pb = punctuationCount(b.name);
            if (pa != pb) return pa > pb;
            return a.name < b.name;
        });
        const QString keep = candidates.front().name;
        for (const ShowNameStat& member : members) {
            if (member.name == keep) continue;
            if (changedSoFar >= cap) return changed;
            auto count =
                session.write("UPDATE library_episodes SET show_name = ? WHERE show_name = ?", {keep, member.name},
                              {{QStringLiteral("library_episodes"), TableChangeKind::Update}});
            if (!count) return tl::make_unexpected(count.error());
            changed += *count;
            changedSoFar += *count;
        }
    }
    return changed;
}

DbResult<int> consolidateShowNames(DbSession& session) {
    int total = 0;
    // The spellings change only when a merge renames rows, so they are read
    // again only then: each read is a pass over every episode row.
    std::optional<std::vector<ShowNameStat>> stats;
    for (const ShowNameKey& key : {ShowNameKey(folderShowKey), ShowNameKey(looseShowKey)}) {
        if (!stats) {
            auto read = readShowNameStats(session);
            if (!read) return tl::make_unexpected(read.error());
            stats = std::move(*read);
        }
        int runTotal = total;
        auto merged = mergeShowNameGroups(session, *stats, key, runTotal);
        if (!merged) return tl::make_unexpected(merged.error());
        if (*merged > 0) stats.reset();
        total = runTotal;
    }
    if (total > 0) {
        qInfo().noquote() << QStringLiteral(
                                 "consolidateShowNames: merged %1 episode rows onto their matched show spelling")
                                 .arg(total);
    }
    return total;
}

DbResult<int> consolidateChangedShowNames(DbSession& session, SettledShowNames& settled) {
    const quint64 mark = session.rowChangeMark("library_episodes");
    if (settled.episodesMark == mark) return 0;
    auto merged = consolidateShowNames(session);
    if (!merged) return merged;
    // A run that merged rows leaves them for the next one to look at again.
    settled.episodesMark = *merged == 0 ? std::optional<quint64>(mark) : std::nullopt;
    return merged;
}

}  // namespace vlx

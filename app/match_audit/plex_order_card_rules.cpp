#include "app/match_audit/plex_order_card_rules.h"

#include <QLocale>

#include <algorithm>

namespace vlx::match_audit {

bool offersPlexOrderCard(const std::vector<ServerConnectionRow>& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const ServerConnectionRow& row) { return row.serverType == u"plex" && !row.isLocal; });
}

QString plexOrderStatus(const PlexOrderCheckState& state) {
    if (state.running) return state.phase.value_or(QStringLiteral("Checking"));
    if (!state.result) return QStringLiteral("Not checked yet");
    int needLook = 0;
    for (const PlexOrderServerResult& server : state.result->servers)
        for (const PlexOrderFinding& finding : server.findings)
            if (finding.kind != PlexOrderKind::same) ++needLook;
    const QString what = needLook == 0 ? QStringLiteral("Nothing to change")
                                       : QString::number(needLook) +
                                             (needLook == 1 ? u" show needs a look" : u" shows need a look");
    return what + u" · checked " +
           QLocale(QLocale::English).toString(state.result->checkedAt, QStringLiteral("MMM d, yyyy h:mm AP"));
}

QString plexOrderButtonText(const PlexOrderCheckState& state) {
    return state.result ? QStringLiteral("Check again") : QStringLiteral("Check numbering");
}

QString plexOrderingLabel(const QString& ordering) {
    if (ordering == u"tmdbAiring") return QStringLiteral("The Movie Database");
    if (ordering == u"aired") return QStringLiteral("TheTVDB (Aired)");
    if (ordering == u"dvd") return QStringLiteral("TheTVDB (DVD)");
    if (ordering == u"absolute") return QStringLiteral("TheTVDB (Absolute)");
    return ordering;
}

QString formatSeasonEpisode(int season, int episode) {
    return QStringLiteral("S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}

QString plexOrderKindText(const PlexOrderFinding& finding) {
    switch (finding.kind) {
    case PlexOrderKind::same: return QStringLiteral("Plex numbers every compared file the same way.");
    case PlexOrderKind::cannotTell:
        return QStringLiteral("Plex uses TheTVDB order here, so it numbers the show like your files and the check "
                              "cannot compare yet. Switch it to The Movie Database in Plex, run the check again, and "
                              "switch back only if it is listed.");
    case PlexOrderKind::differs:
        return u"Plex numbers " + QString::number(finding.differing) + u" of " + QString::number(finding.compared) +
               u" files differently from your file names. To keep Plex matching your files, edit the show in Plex, "
               u"open Advanced and set Episode ordering to TheTVDB (Aired). Plex stops updating shows on TheTVDB "
               u"order after 3 December 2026.";
    }
    return {};
}

QString plexOrderExampleLine(const PlexOrderExample& example) {
    return u"• " + formatSeasonEpisode(example.fileSeason, example.fileEpisode) + u" in your files is " +
           formatSeasonEpisode(example.plexSeason, example.plexEpisode) + u" in Plex";
}

std::optional<QString> plexNotComparedLine(int notCompared) {
    if (notCompared <= 0) return std::nullopt;
    return QString::number(notCompared) + (notCompared == 1 ? u" file was" : u" files were") +
           u" not compared (not in your VLX library, or no episode number).";
}

std::vector<PlexOrderFinding> listedPlexFindings(const PlexOrderServerResult& server, bool showAll) {
    std::vector<PlexOrderFinding> listed;
    for (const PlexOrderFinding& finding : server.findings)
        if (showAll || finding.kind != PlexOrderKind::same) listed.push_back(finding);
    std::stable_sort(listed.begin(), listed.end(), [](const PlexOrderFinding& a, const PlexOrderFinding& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.show.toLower() < b.show.toLower();
    });
    return listed;
}

QString plexServerSectionHeader(const PlexOrderServerResult& server, std::size_t listed) {
    QString header = server.server + u": " + QString::number(listed) + u" listed";
    if (listed < server.findings.size())
        header += u", " + QString::number(server.findings.size() - listed) + u" with nothing to change hidden";
    return header;
}

bool plexServerSectionStartsOpen(std::size_t listed) { return listed >= 1 && listed <= 20; }

}  // namespace vlx::match_audit

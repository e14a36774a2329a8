#include "app/views/dashboard/next_steps.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace vlx {
namespace {

template <class Row>
bool isUnsureMatch(const Row& row) {
    return row.matchStatus == QLatin1String("Matched") && row.matchSource != QStringLiteral("user") &&
           row.matchConfidence.value_or(100) < 60;
}

QString plural(qint64 n, const char* suffix) {
    return n == 1 ? QString() : QString::fromLatin1(suffix);
}

std::function<void()> toPage(const NextStepActions& actions, const QString& page) {
    if (!actions.goToPage) return {};
    return [go = actions.goToPage, page] { go(page); };
}

}  // namespace

qint64 unsureMatchShows(const std::vector<DashboardEpisode>& episodes) {
    std::set<QString> shows;
    for (const DashboardEpisode& row : episodes) {
        if (row.showName && isUnsureMatch(row)) shows.insert(*row.showName);
    }
    return static_cast<qint64>(shows.size());
}

qint64 unsureMatchFilms(const std::vector<DashboardFilm>& films) {
    return static_cast<qint64>(std::count_if(films.begin(), films.end(), isUnsureMatch<DashboardFilm>));
}

std::vector<NextStepItem> nextStepItems(const NextStepFigures& figures, const NextStepActions& actions) {
    std::vector<NextStepItem> items;
    if (figures.fileAnalysis) items.push_back(*figures.fileAnalysis);
    if (figures.naming && figures.naming->deviationCount > 0) {
        const NamingComplianceCounts& naming = *figures.naming;
        const double percent = naming.checkedFiles < 1 ? 100.0
                                                       : static_cast<double>(naming.compliantFiles) /
                                                             static_cast<double>(naming.checkedFiles) * 100.0;
        items.push_back({QStringLiteral("Fix %1 naming issues").arg(naming.deviationCount),
                         QString::number(percent, 'f', 0) + QStringLiteral("% compliant"),
                         percent >= 50 ? NextStepTone::Warning : NextStepTone::Error, NextStepTopic::Naming,
                         QStringLiteral("Send to Switching Yard"), actions.sendNamingDeviations});
    }
    if (figures.integrityIssues > 0) {
        const qint64 n = figures.integrityIssues;
        items.push_back({QStringLiteral("Resolve %1 integrity issue").arg(n) + plural(n, "s"),
                         QStringLiteral("Corrupted, missing, or changed files detected"), NextStepTone::Error,
                         NextStepTopic::Integrity, QStringLiteral("Open File integrity"), actions.openUnreadableFiles});
    }
    if (figures.filesWithoutSubtitles > 0) {
        items.push_back({QStringLiteral("Add subtitles to %1 files").arg(figures.filesWithoutSubtitles),
                         QStringLiteral("Make them from the audio, or search for existing ones"), NextStepTone::Accent,
                         NextStepTopic::Subtitles, QStringLiteral("Add subtitles"), actions.openSubtitleGeneration});
    }
    if (figures.openMatchIssues > 0) {
        const qint64 n = figures.openMatchIssues;
        items.push_back({QStringLiteral("Fix %1 server match issue").arg(n) + plural(n, "s"),
                         QStringLiteral("Media server metadata differs from local library"), NextStepTone::Warning,
                         NextStepTopic::ServerMatch, QStringLiteral("Open Match Checker"), actions.openMatchChecker});
    }
    const qint64 unsure = figures.unsure.shows + figures.unsure.films;
    if (unsure > 0) {
        const bool films = figures.unsure.shows < 1;
        items.push_back({QStringLiteral("Review %1 unsure match").arg(unsure) + plural(unsure, "es"),
                         QStringLiteral("VLX matched these but the seasons, episodes, year or length did not add "
                                        "up. Confirm each or pick another."),
                         NextStepTone::Orange, NextStepTopic::UnsureMatches,
                         films ? QStringLiteral("Open Movies") : QStringLiteral("Open TV Shows"),
                         toPage(actions, films ? QStringLiteral("Movies") : QStringLiteral("TV Shows"))});
    }
    if (figures.largeFiles > 0) {
        const qint64 n = figures.largeFiles;
        items.push_back(
            {QStringLiteral("Review %1 large file").arg(n) + plural(n, "s") + QStringLiteral(" for transcoding"),
             QStringLiteral("Files over 10 GB that could save space"), NextStepTone::Teal, NextStepTopic::LargeFiles,
             QStringLiteral("Open Shrink & Convert"), toPage(actions, QStringLiteral("Shrink & Convert"))});
    }
    return items;
}

}  // namespace vlx

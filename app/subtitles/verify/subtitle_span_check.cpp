/*
 * Estimates a subtitle's shift by comparing the video's length with the largest time stamp in the
 * subtitle text. The library-wide check runs both queries first, flattens the rows into one list
 * of pairs and then measures these in turn, so the slow ffprobe runs happen outside the database
 * calls. A pair that cannot be measured keeps the estimate 0, which looks the same as a pair that
 * fits.
 */
#include "app/subtitles/verify/subtitle_span_check.h"

#include "app/core/file_name_split.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/video_duration_probe.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace vlx {
namespace {

// The pattern must capture hours, minutes, seconds and fraction as groups 1 to 4. The maximum is
// taken over all matches, not the last match, because events need not be written in time order.
// With a fraction unit of 10, "0:01:02.50" gives 60000 + 2000 + 500 = 62500 ms.
qint64 largestStamp(const QString& text, const QRegularExpression& pattern, qint64 fractionUnitMs) {
    qint64 largest = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qint64 ms = m.captured(1).toLongLong() * 3'600'000 + m.captured(2).toLongLong() * 60'000 +
                          m.captured(3).toLongLong() * 1'000 + m.captured(4).toLongLong() * fractionUnitMs;
        largest = std::max(largest, ms);
    }
    return largest;
}

template <class Rows>
void addPairs(const Rows& rows, std::vector<SubtitleSpanCheck>& pairs) {
    for (const auto& row : rows) {
        if (row.subtitlePath && !row.subtitlePath->isEmpty()) pairs.push_back({row.filePath, *row.subtitlePath, {}});
    }
}

}  // namespace

std::optional<double> lastSubtitleTimestamp(const QString& text, const QString& extension) {
    // Hours may not follow a digit, so "100:00:00,000" is no time at all.
    static const QRegularExpression srtStamp(
        QStringLiteral("(?<![0-9])([0-9]{1,2}):([0-9]{2}):([0-9]{2})[,.]([0-9]{3})"));
    static const QRegularExpression assStamp(QStringLiteral("([0-9]+):([0-9]{2}):([0-9]{2})\\.([0-9]{2})"));
    qint64 largest = 0;
    if (extension == QLatin1String("srt")) {
        largest = largestStamp(text, srtStamp, 1);
    } else if (extension == QLatin1String("ass") || extension == QLatin1String("ssa")) {
        // ASS and SSA write hundredths of a second, so one unit of the fraction is 10 ms.
        largest = largestStamp(text, assStamp, 10);
    } else {
        return std::nullopt;
    }
    // The search starts from 0, so a text without a match and one whose stamps are all zero end
    // alike.
    if (largest <= 0) return std::nullopt;
    return static_cast<double>(largest) / 1000.0;
}

SubtitleSpanEstimate checkSubtitleSpan(const QString& videoPath, const QString& subtitlePath,
                                       const SpanCheckTools& tools) {
    const std::optional<double> duration = probeDurationSeconds(tools.ffmpeg, videoPath, tools.probeTimeLimit);
    if (!duration) return {};
    const QFileInfo subtitle(subtitlePath);
    if (!subtitle.isFile()) return {};
    const Result<DecodedSubtitleText> read = readSubtitleFile(subtitlePath);
    if (!read) return {};
    // The extension is lower-cased because lastSubtitleTimestamp compares it case-sensitively;
    // "FILM.SRT" would otherwise count as an unknown kind.
    const std::optional<double> end = lastSubtitleTimestamp(read->text, fileExtensionOf(subtitle.fileName()).toLower());
    if (!end || *end <= 0.0) return {};
    // A 3600 s video with a last stamp at 3580 s differs by 20 and gives 10; a last stamp at 3610
    // s gives -5. A difference of exactly 5 s still counts as a fit.
    const double difference = *duration - *end;
    if (std::abs(difference) > kSpanToleranceSeconds) return {difference / 2.0};
    return {};
}

Result<std::vector<SubtitleSpanCheck>> checkLibrarySubtitleSpans(LibraryDatabase& database,
                                                                 const SpanCheckTools& tools) {
    auto episodes = database.run([](DbSession& session) {
        return session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE has_subtitle = 1 ORDER BY id");
    });
    if (!episodes) return tl::make_unexpected(episodes.error().message);
    auto movies = database.run([](DbSession& session) {
        return session.select<LibraryMovies>("SELECT * FROM library_movies WHERE has_subtitle = 1 ORDER BY id");
    });
    if (!movies) return tl::make_unexpected(movies.error().message);

    std::vector<SubtitleSpanCheck> pairs;
    addPairs(*episodes, pairs);
    addPairs(*movies, pairs);
    for (SubtitleSpanCheck& pair : pairs) pair.estimate = checkSubtitleSpan(pair.videoPath, pair.subtitlePath, tools);
    return pairs;
}

}  // namespace vlx

/*
 * Builds the XML text of film and episode NFO files by joining strings, and works out the path
 * such a file belongs at, without touching the disk. Texts go through `textLine`, which escapes
 * them, while numbers and lines with attributes use `nfoLine` directly. Optional elements are left
 * out when their value is absent or empty; titles and the show title are written in any case.
 */
#include "app/media/metadata_writer/nfo_documents.h"

#include "app/core/file_name_split.h"
#include "app/core/small_helpers.h"
#include "app/identify/metadata/metadata_text_helpers.h"

#include <QFileInfo>
#include <QStringList>

namespace vlx {
namespace {

// Counts the episodes after the first, so a file can have up to 20 blocks.
constexpr int kMostExtraEpisodes = 19;

const QString kXmlDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");

// Inserts the value as it is, so a caller with free text must escape it first.
QString nfoLine(const QString& before, const QString& value, const QString& after) {
    return before + value + after + u'\n';
}

QString textLine(const QString& element, const QString& value) {
    return nfoLine(QStringLiteral("  <%1>").arg(element), escapeNfoText(value), QStringLiteral("</%1>").arg(element));
}

bool given(const std::optional<QString>& value) {
    return value && !value->isEmpty();
}

}  // namespace

// /tv/Show.S01E01.mkv gives /tv/Show.S01E01.nfo: only the last extension is replaced.
QString nfoPathFor(const QString& mediaPath) {
    const QFileInfo media(mediaPath);
    const QString name = media.fileName();
    return media.path() + u'/' + fileStemOf(name) + QStringLiteral(".nfo");
}

QString movieNfoDocument(const MovieNfo& movie) {
    QString text = kXmlDeclaration + u'\n';
    text += QStringLiteral("<movie>\n");
    text += textLine(QStringLiteral("title"), movie.title);
    if (given(movie.year)) text += textLine(QStringLiteral("year"), *movie.year);
    if (given(movie.plot)) text += textLine(QStringLiteral("plot"), *movie.plot);
    // Decides which identifier gets the default mark. A TMDB id gets it only when there is no TVDB
    // id, so two defaults cannot occur.
    const bool tvdb = given(movie.tvdbId);
    if (tvdb) {
        text += nfoLine(QStringLiteral(R"(  <uniqueid type="tvdb" default="true">)"), escapeNfoText(*movie.tvdbId),
                        QStringLiteral("</uniqueid>"));
    }
    if (given(movie.tmdbId)) {
        // The TVDB id is the default identifier whenever both are present.
        const QString open = tvdb ? QStringLiteral(R"(  <uniqueid type="tmdb">)")
                                  : QStringLiteral(R"(  <uniqueid type="tmdb" default="true">)");
        text += nfoLine(open, escapeNfoText(*movie.tmdbId), QStringLiteral("</uniqueid>"));
    }
    text += QStringLiteral("</movie>\n");
    return text;
}

QString episodeNfoDocument(const EpisodeNfo& episode) {
    const int first = episode.firstEpisode;
    const std::optional<int> last = episode.lastEpisode;
    // Episodes 3 to 5 give 3 blocks. A last episode that is missing, equal to the first or below
    // it gives 1. So does a range that is too wide: 1 to 20 gives 20 blocks, but 1 to 21 falls
    // back to the first episode alone.
    const int count = last && *last > first && *last - first <= kMostExtraEpisodes ? *last - first + 1 : 1;
    const QStringList titles = splitEpisodeTitles(episode.episodeTitle, count);
    QString text = kXmlDeclaration + u'\n';
    for (int i = 0; i < count; ++i) {
        const int number = first + i;
        // `value(i)` returns an empty string past the end of the list, so fewer titles than
        // episodes are fine: the fourth episode then becomes "Episode 4".
        const QString title = titles.value(i).isEmpty() ? QStringLiteral("Episode %1").arg(number) : titles.value(i);
        text += QStringLiteral("<episodedetails>\n");
        text += textLine(QStringLiteral("title"), title);
        text += textLine(QStringLiteral("showtitle"), episode.showTitle);
        text += nfoLine(QStringLiteral("  <season>"), QString::number(episode.season), QStringLiteral("</season>"));
        text += nfoLine(QStringLiteral("  <episode>"), QString::number(number), QStringLiteral("</episode>"));
        if (i == 0 && given(episode.plot)) text += textLine(QStringLiteral("plot"), *episode.plot);
        text += QStringLiteral("</episodedetails>\n");
    }
    return text;
}

}  // namespace vlx

#include "app/browse/movies/film_to_tv_texts.h"

#include "app/catalog/names/path_text.h"
#include "app/core/count_text.h"

namespace vlx {

namespace {

const QString kFilesStay = QStringLiteral("No file moves on disk; only the library lists it differently.");

}  // namespace

RootQuestionText filmIsEpisodeQuestion(const QString& displayTitle) {
    RootQuestionText question;
    question.title = QStringLiteral("Move to TV episodes?");
    question.text =
        QStringLiteral("\u201C%1\u201D leaves Movies and shows up under TV Shows. ").arg(displayTitle) + kFilesStay;
    question.primaryLabel = QStringLiteral("Move to TV episodes");
    return question;
}

RootQuestionText showIsTvQuestion(int count, const QString& folder) {
    RootQuestionText question;
    question.title = QStringLiteral("Reclassify whole show as TV?");
    question.text =
        (count == 1 ? QStringLiteral("1 movie in %1 leaves Movies and shows up under TV Shows. ").arg(folder)
                    : QStringLiteral("%1 movies in %2 leave Movies and show up under TV Shows. ")
                          .arg(groupDigits(count), folder)) +
        kFilesStay;
    question.primaryLabel =
        count == 1 ? QStringLiteral("Move 1 movie") : QStringLiteral("Move %1 movies").arg(groupDigits(count));
    return question;
}

LibraryNoticeText movedToEpisodesNotice(int moved) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::success;
    notice.title = QStringLiteral("Moved to TV episodes");
    if (moved > 1) notice.body = QStringLiteral("%1 movies are TV episodes now.").arg(groupDigits(moved));
    return notice;
}

LibraryNoticeText moveToEpisodesFailedNotice(const QString& error) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = QStringLiteral("Could not move to TV episodes");
    notice.body = QStringLiteral("Nothing was changed. Try again in a moment.");
    notice.errorText = error;
    return notice;
}

QString filmToTvBeforeName(int moved, const QString& fileName) {
    return moved == 1 ? fileName : QStringLiteral("%1 movies").arg(groupDigits(moved));
}

QString filmToTvAfterName(const QString& folder, const std::optional<QString>& showName) {
    if (!folder.isEmpty()) return QStringLiteral("TV show ") + lastPathSegment(folder);
    if (showName && !showName->isEmpty()) return QStringLiteral("TV episode of ") + *showName;
    return QStringLiteral("TV episode");
}

QString filmToTvUnreadableRecord() {
    return QStringLiteral("VLX cannot read which movies this change moved, so it cannot put them back.");
}

QString filmStaysEpisode(const QString& fileName) {
    return QStringLiteral(
               "“%1” stays a TV episode: it was renamed, moved or removed from the library "
               "since.")
        .arg(fileName);
}

QString noFilmPutBack() {
    return QStringLiteral(
        "Nothing was put back: every episode this change made was renamed, moved or removed from "
        "the library since, so each stays as it is.");
}

}  // namespace vlx

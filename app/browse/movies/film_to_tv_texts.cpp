/*
 * Holds the user-facing wording for moving films to the TV episodes and for undoing such a move.
 * The notice functions fill a LibraryNoticeText with a level and title, and the undo functions
 * return plain sentences; none of them touches the library.
 */
#include "app/browse/movies/film_to_tv_texts.h"

#include "app/core/count_text.h"

namespace vlx {

LibraryNoticeText movedToEpisodesNotice() {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::success;
    notice.title = QStringLiteral("Moved to TV episodes");
    return notice;
}

LibraryNoticeText showMovedToEpisodesNotice(int moved) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::success;
    // Only a count of exactly 1 takes the singular, so 0 reads "items".
    notice.title = QStringLiteral("Moved %1 %2 to TV episodes")
                       .arg(groupDigits(moved), moved == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    return notice;
}

LibraryNoticeText moveToEpisodesFailedNotice(const QString& error) {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::error;
    notice.title = QStringLiteral("Could not move to TV episodes");
    // This promise holds only if the caller has rolled back whatever the failed move wrote. The
    // error itself travels separately in errorText.
    notice.body = QStringLiteral("Nothing was changed. Try again in a moment.");
    notice.errorText = error;
    return notice;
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

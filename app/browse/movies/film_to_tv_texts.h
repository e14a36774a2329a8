#pragma once

#include "app/catalog/library_notice_text.h"

#include <QString>

namespace vlx {

// What the user is told when films move to the TV episodes.

// The success notice once "This is a TV episode" moved the film.
LibraryNoticeText movedToEpisodesNotice();
// The success notice once "Reclassify whole show as TV" moved `moved` films:
// "Moved <n> items to TV episodes".
LibraryNoticeText showMovedToEpisodesNotice(int moved);
// The error notice when the move could not be written.
LibraryNoticeText moveToEpisodesFailedNotice(const QString& error);

// The sentences of an undo of a move to TV that could not put every film back.
QString filmToTvUnreadableRecord();
QString filmStaysEpisode(const QString& fileName);
QString noFilmPutBack();

}  // namespace vlx

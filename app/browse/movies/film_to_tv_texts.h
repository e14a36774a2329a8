#pragma once

#include "app/catalog/library_notice_text.h"
#include "app/catalog/roots/root_screen_texts.h"

#include <QString>

#include <optional>

namespace vlx {

// What the user is asked and told when films move to the TV episodes.

// "This is a TV episode": the film shown as `displayTitle` moves.
RootQuestionText filmIsEpisodeQuestion(const QString& displayTitle);
// "Reclassify whole show as TV": the `count` films inside `folder` move.
RootQuestionText showIsTvQuestion(int count, const QString& folder);
// The success notice once `moved` films moved: "Moved to TV episodes".
LibraryNoticeText movedToEpisodesNotice(int moved);
// The error notice when the move could not be written.
LibraryNoticeText moveToEpisodesFailedNotice(const QString& error);

// How the Track Record names a move to TV. Before: the one film's file name,
// or "<n> movies". After: "TV episode of <show>" ("TV episode" without a
// show) for one film, "TV show <folder name>" for a show folder.
QString filmToTvBeforeName(int moved, const QString& fileName);
QString filmToTvAfterName(const QString& folder, const std::optional<QString>& showName);

// The sentences of an undo of a move to TV that could not put every film back.
QString filmToTvUnreadableRecord();
QString filmStaysEpisode(const QString& fileName);
QString noFilmPutBack();

}  // namespace vlx

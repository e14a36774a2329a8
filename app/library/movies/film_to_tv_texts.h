#pragma once

#include "app/library/library_notice_text.h"
#include "app/library/roots/root_screen_texts.h"

#include <QString>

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

}  // namespace vlx

#pragma once

#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/ui/edit_align_dialog.h"

class QWidget;

namespace vlx {

// Opens the Edit & align editor over `view` on the newest generated subtitle
// of this video that waits for review; says so when there is none. After
// "Save & approve" the approval's notice shows over `view` while it still
// exists.
void openReviewEditorForVideo(QWidget* view, const QString& videoPath, const EditAlignEnvironment& environment);

// Shows a review action's notice over `view`, with its "Dismiss".
void showReviewNotice(QWidget* view, const ReviewNotice& notice);

}  // namespace vlx

#pragma once

#include "app/subtitles/files/review/review_rules.h"
#include "app/subtitles/ui/edit_align_dialog.h"

class QWidget;

namespace vlx {

// Shows a review action's notice over `view`, with its "Dismiss".
void showReviewNotice(QWidget* view, const ReviewNotice& notice);

}  // namespace vlx

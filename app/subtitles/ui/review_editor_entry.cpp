/*
 * Maps a review notice to a closable one: an empty detail is passed as none, and anything but
 * success shows as Info.
 */
#include "app/subtitles/ui/review_editor_entry.h"

#include "app/ui_kit/notices.h"

namespace vlx {

void showReviewNotice(QWidget* view, const ReviewNotice& notice) {
    showClosableNotice(view, notice.title,
                       notice.detail.isEmpty() ? std::nullopt : std::optional<QString>(notice.detail),
                       notice.success ? NoticeSeverity::Success : NoticeSeverity::Info);
}

}  // namespace vlx

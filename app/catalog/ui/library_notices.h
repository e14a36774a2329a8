#pragma once

#include "app/catalog/library_notice_text.h"

class QWidget;

namespace vlx {

// Shows a notice of the library screens as a notice bar over the window of
// `view`, only while `view` is shown, and logs its title (what the user was
// told, for support and for the walkthroughs).
void showLibraryNotice(QWidget* view, const LibraryNoticeText& notice);
// The same with `actions` (buttons, say) under the body; the notice takes
// them over.
void showLibraryNotice(QWidget* view, const LibraryNoticeText& notice, QWidget* actions);

}  // namespace vlx

#include "app/library/ui/library_notices.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QWidget>

namespace vlx {

namespace {

NoticeSeverity severityOf(LibraryNoticeLevel level) {
    switch (level) {
        case LibraryNoticeLevel::success:
            return NoticeSeverity::Success;
        case LibraryNoticeLevel::warning:
            return NoticeSeverity::Warning;
        case LibraryNoticeLevel::error:
            return NoticeSeverity::Error;
        case LibraryNoticeLevel::info:
            break;
    }
    return NoticeSeverity::Info;
}

}  // namespace

void showLibraryNotice(QWidget* view, const LibraryNoticeText& notice) {
    if (view == nullptr || !view->isVisible()) return;
    qInfo().noquote() << QStringLiteral("Library: notice \"%1\"").arg(notice.title);
    if (notice.level == LibraryNoticeLevel::error) {
        showTextNotice(view, notice.title, {notice.errorText, notice.duration, notice.body});
        return;
    }
    NoticeSpec spec;
    spec.title = notice.title;
    if (notice.body) spec.content = toneLabel(*notice.body, 12, TextTone::Primary);
    spec.severity = severityOf(notice.level);
    spec.longContent = notice.body.has_value();
    spec.closable = true;
    NoticeHost::of(view)->show(spec, notice.duration);
}

}  // namespace vlx

/*
 * Turns a library notice into what the notice host shows. The overload without actions forwards to
 * the other with none, so the visibility check and the log line exist once. From there errors go
 * through showTextNotice, while the other levels are built here into a NoticeSpec for the host of
 * the view's window.
 */
#include "app/catalog/ui/library_notices.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QVBoxLayout>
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
    showLibraryNotice(view, notice, nullptr);
}

// Owns `actions` from the call on: the two early returns delete it, as no layout has adopted it by
// then.
void showLibraryNotice(QWidget* view, const LibraryNoticeText& notice, QWidget* actions) {
    if (view == nullptr || !view->isVisible()) {
        delete actions;
        return;
    }
    qInfo().noquote() << QStringLiteral("Library: notice \"%1\"").arg(notice.title);
    if (notice.level == LibraryNoticeLevel::error) {
        delete actions;
        showTextNotice(view, notice.title, {notice.errorText, notice.duration, notice.body});
        return;
    }
    NoticeSpec spec;
    spec.title = notice.title;
    if (notice.body) spec.content = toneLabel(*notice.body, 12, TextTone::Primary);
    // The spec has room for one content widget, so the body and the actions are stacked in a
    // wrapper whose layout becomes their parent.
    if (actions != nullptr) {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        if (spec.content != nullptr) layout->addWidget(spec.content);
        layout->addWidget(actions, 0, Qt::AlignLeft);
        spec.content = content;
    }
    spec.severity = severityOf(notice.level);
    spec.longContent = spec.content != nullptr;
    spec.closable = true;
    NoticeHost::of(view)->show(spec, notice.duration);
}

}  // namespace vlx

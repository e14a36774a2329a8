#include "app/subtitles/ui/manager/sync_notice.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace vlx {
namespace {

NoticeSeverity severityOfSyncLevel(SyncNoticeLevel level) {
    switch (level) {
        case SyncNoticeLevel::success:
            return NoticeSeverity::Success;
        case SyncNoticeLevel::warning:
            return NoticeSeverity::Warning;
        case SyncNoticeLevel::error:
            return NoticeSeverity::Error;
        case SyncNoticeLevel::information:
            break;
    }
    return NoticeSeverity::Info;
}

}  // namespace

void showSyncActionNotice(QWidget* context, const SyncActionNotice& notice,
                          const std::function<void()>& openTrackRecord) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    if (notice.text) line->addWidget(toneLabel(*notice.text, 12, TextTone::Secondary, 400, content), 1);
    NoticeSpec spec{notice.title, content, severityOfSyncLevel(notice.level), true, true};
    NoticeBar* bar = NoticeHost::of(context)->show(spec);
    if (notice.link != SyncNoticeLink::openTrackRecord || !openTrackRecord) return;
    QPushButton* link = secondaryButton(QStringLiteral("Open Track Record"), content);
    QPointer<NoticeBar> shown(bar);
    QObject::connect(link, &QPushButton::clicked, content, [shown, openTrackRecord] {
        if (shown) shown->closeButton()->click();
        openTrackRecord();
    });
    line->addWidget(link);
}

}  // namespace vlx

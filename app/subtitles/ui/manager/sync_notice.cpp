/*
 * Turns the outcome of a timing action into a notice bar on the host of the given widget. A notice
 * carries a follow-up button only when it asks for a link and the caller supplied the matching
 * callback; otherwise its text is shown alone.
 */
#include "app/subtitles/ui/manager/sync_notice.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vlx {
namespace {

// Information leaves the switch and shares the final return, which also covers a value outside the
// enum.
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
                          const std::function<void()>& openTrackRecord,
                          const std::function<void()>& adjustManually) {
    // Plain text: it may hold file names.
    QLabel* text = notice.text ? plainLabel(*notice.text) : nullptr;
    if (text) text->setWordWrap(true);
    // Stays empty unless link and callback match, which makes it the test for the plain form
    // below.
    std::function<void()> follow;
    QString linkLabel;
    if (notice.link == SyncNoticeLink::openTrackRecord && openTrackRecord) {
        follow = openTrackRecord;
        linkLabel = QStringLiteral("Open Track Record");
    } else if (notice.link == SyncNoticeLink::adjustManually && adjustManually) {
        follow = adjustManually;
        linkLabel = QStringLiteral("Adjust manually…");
    }
    if (!follow) {
        NoticeHost::of(context)->show(NoticeSpec{notice.title, text, severityOfSyncLevel(notice.level), true, true});
        return;
    }
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    // The text takes the spare width, so the button keeps its own size at the end of the row.
    if (text) line->addWidget(text, 1);
    QPushButton* link = secondaryButton(linkLabel, content);
    line->addWidget(link);
    NoticeBar* bar =
        NoticeHost::of(context)->show(NoticeSpec{notice.title, content, severityOfSyncLevel(notice.level), true, true});
    // The bar colours its content; the text inside it takes that colour too.
    if (text) setTextColour(text, content->palette().color(QPalette::WindowText));
    // The click handler may not assume the bar still exists; this pointer turns null when the bar
    // is destroyed.
    QPointer<NoticeBar> shown(bar);
    QObject::connect(link, &QPushButton::clicked, content, [shown, follow] {
        // The notice is closed before the callback runs, so it does not linger over whatever that
        // opens.
        closeNoticeBar(shown);
        follow();
    });
}

}  // namespace vlx

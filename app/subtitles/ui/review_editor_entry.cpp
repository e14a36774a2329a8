#include "app/subtitles/ui/review_editor_entry.h"

#include "app/db/library_database.h"
#include "app/db/tables/subtitle_review_items.h"
#include "app/ui_kit/notices.h"

#include <QPointer>

namespace vlx {

void showReviewNotice(QWidget* view, const ReviewNotice& notice) {
    showClosableNotice(view, notice.title,
                       notice.detail.isEmpty() ? std::nullopt : std::optional<QString>(notice.detail),
                       notice.success ? NoticeSeverity::Success : NoticeSeverity::Info);
}

void openReviewEditorForVideo(QWidget* view, const QString& videoPath, const EditAlignEnvironment& environment) {
    using Found = Result<std::optional<SubtitleReviewItem>>;
    auto lookup = resultOnRunner<Found>(environment.runInBackground,
                                        [database = environment.database, videoPath](std::stop_token) -> Found {
                                            auto row = database->run([&](DbSession& session) {
                                                return pendingReviewItemForVideo(session, videoPath);
                                            });
                                            if (!row) return tl::make_unexpected(row.error().message);
                                            return *row;
                                        });
    // The view may be covered by a details page it opened; it counts as
    // shown while it exists.
    continueOnThreadOf(view, lookup, [view, environment](const Found& found) {
        if (!found) {
            TextNoticeOptions options;
            options.error = found.error();
            showTextNotice(view, QStringLiteral("Could not open the subtitle editor"), options);
            return;
        }
        if (!*found) {
            showClosableNotice(view, QStringLiteral("No subtitle of this video waits for review"),
                               QStringLiteral("Edit & align opens the subtitles VLX generated, until you approve or "
                                              "reject them."),
                               NoticeSeverity::Info);
            return;
        }
        auto* dialog = new EditAlignDialog(**found, environment, view->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, view, [view = QPointer<QWidget>(view), dialog] {
            if (view && dialog->editResult() == true) {
                showReviewNotice(view, editorApprovalNotice());
            }
        });
        dialog->open();
    });
}

}  // namespace vlx

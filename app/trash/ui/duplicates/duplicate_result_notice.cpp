/*
 * Turns the outcome of a delete request into a notice on the page. duplicateResultNotice()
 * supplies the texts, severity and duration, and the code here picks the form: a refusal becomes a
 * text notice and returns early, anything else gets a content widget filled from top to bottom
 * with the parts that have text.
 */
#include "app/trash/ui/duplicates/duplicate_result_notice.h"

#include "app/trash/duplicates/duplicate_result_texts.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kSmallLines = 3;

// File and folder names in the lines are shown as written, never as markup.
QLabel* line(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* smallText(const QString& text) {
    auto* label = new ElidedLabel(text, kSmallLines);
    label->setFont(fontOfSize(11));
    return label;
}

// The error case leaves the switch instead of returning, so a value outside the enumerators ends
// as Error too and is not shown as a success.
NoticeSeverity severityOf(DuplicateResultSeverity severity) {
    switch (severity) {
        case DuplicateResultSeverity::success:
            return NoticeSeverity::Success;
        case DuplicateResultSeverity::warning:
            return NoticeSeverity::Warning;
        case DuplicateResultSeverity::error:
            break;
    }
    return NoticeSeverity::Error;
}

}  // namespace

void showDuplicateDeleteResult(QWidget* page, const DuplicateDeleteResult& result) {
    const DuplicateResultNotice notice = duplicateResultNotice(result);
    if (notice.refusal) {
        TextNoticeOptions options;
        // error is set only for a non-empty detail; otherwise the option keeps its default.
        if (!notice.detail.isEmpty()) options.error = notice.detail;
        options.next = notice.lines.join(QLatin1Char('\n'));
        options.duration = std::chrono::seconds(notice.seconds);
        showTextNotice(page, notice.title, options);
        return;
    }
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : notice.lines) column->addWidget(line(text));
    // The reasons are tied to the line above them: with an empty keptLine, keptReasons is not
    // shown even if it has text. The unrecorded copies below follow the same rule.
    if (!notice.keptLine.isEmpty()) {
        column->addWidget(line(notice.keptLine));
        column->addWidget(smallText(notice.keptReasons));
    }
    if (!notice.notRecordedLine.isEmpty()) {
        column->addWidget(line(notice.notRecordedLine));
        column->addWidget(smallText(notice.notRecordedReasons));
    }
    if (!notice.detail.isEmpty()) column->addWidget(smallText(notice.detail));
    NoticeHost::of(page)->show({notice.title, content, severityOf(notice.severity), true, true},
                               std::chrono::seconds(notice.seconds));
}

}  // namespace vlx

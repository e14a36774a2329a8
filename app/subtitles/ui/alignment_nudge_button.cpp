/*
 * Builds the row of buttons that move the alignment offset, and guards the opening of the manual
 * alignment. The buttons keep no offset of their own: a click reads the current one through the
 * control and proposes the next. The opener runs only after both files pass the check.
 */
#include "app/subtitles/ui/alignment_nudge_button.h"

#include "app/subtitles/files/subtitle_sync_rules.h"
#include "app/ui_kit/confirm_question.h"

#include <QHBoxLayout>

namespace vlx {

using namespace Qt::StringLiterals;

AlignmentNudgeButton::AlignmentNudgeButton(const QString& label, double step, AlignmentOffsetControl& control,
                                           QWidget* parent)
    : QPushButton(label, parent), step_(step), control_(control) {
    setFlat(true);
    // The offset is read at the click, so changes made elsewhere, such as with the slider, are
    // counted in. The control is held by reference and must outlive any click.
    connect(this, &QPushButton::clicked, this,
            [this] { control_.propose(nudgedAlignmentOffset(control_.offset(), step_)); });
}

void addAlignmentNudgeRow(QHBoxLayout* row, AlignmentOffsetControl& control, std::function<void()> reset,
                          QWidget* parent) {
    row->addWidget(new AlignmentNudgeButton(u"-1 s"_s, -1.0, control, parent));
    row->addWidget(new AlignmentNudgeButton(u"-0.1 s"_s, -0.1, control, parent));
    // The manual alignment dialog looks this button up by its text, so the label cannot change
    // here alone.
    auto* resetButton = new QPushButton(u"Reset"_s, parent);
    resetButton->setFlat(true);
    QObject::connect(resetButton, &QPushButton::clicked, resetButton, std::move(reset));
    row->addWidget(resetButton);
    row->addWidget(new AlignmentNudgeButton(u"+0.1 s"_s, 0.1, control, parent));
    row->addWidget(new AlignmentNudgeButton(u"+1 s"_s, 1.0, control, parent));
}

std::optional<int> openManualAlignment(QWidget* parent, const QString& subtitlePath, const QString& videoPath,
                                       const std::function<std::optional<int>()>& open) {
    if (const auto check = checkManualAlignmentFiles(subtitlePath, videoPath); !check) {
        MessageToRead message;
        message.title = u"Cannot open manual alignment"_s;
        message.text = check.error();
        message.boxName = u"manual-alignment-problem"_s;
        showMessage(parent, message);
        return std::nullopt;
    }
    return open();
}

}  // namespace vlx

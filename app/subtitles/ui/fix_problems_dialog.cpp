/*
 * Turns a cleanup report into a modal question and hands back the answer as a bool. The report's
 * summary lines and shortened samples become plain-text labels in a scrolling body, while the
 * heading and the buttons sit outside it and stay in view. The report is only read here.
 */
#include "app/subtitles/ui/fix_problems_dialog.h"

#include "app/ui_kit/basic_controls.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kSampleCharacters = 90;  // about two lines of the dialog

QLabel* plainText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a cue holding italic tags would be rendered
    // instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString shortSample(const QString& sample) {
    // Line breaks and runs of spaces become single spaces first, so the limit counts what is
    // shown. A text of 90 characters stays whole; one of 91 becomes its first 89 plus the
    // ellipsis, 90 again.
    const QString flat = sample.simplified();
    return flat.size() <= kSampleCharacters ? flat : flat.left(kSampleCharacters - 1) + QStringLiteral("…");
}

}  // namespace

bool askToFixCommonProblems(QWidget* parent, const CueCleanupReport& report) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fix-these-dialog"));
    dialog.setWindowTitle(QStringLiteral("Fix these?"));
    dialog.setMaximumSize(368, 756);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(toneLabel(QStringLiteral("Fix these?"), 16, TextTone::Primary, 600, &dialog));
    auto* body = new QWidget(&dialog);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString& line : cleanupSummaryLines(report)) bodyLayout->addWidget(plainText(QStringLiteral("- ") + line, body));
    if (!report.samples.isEmpty()) {
        bodyLayout->addWidget(toneLabel(QStringLiteral("Lines it would remove:"), 13, TextTone::Primary, 600, body));
        for (const QString& sample : report.samples) {
            bodyLayout->addWidget(plainText(u'"' + shortSample(sample) + u'"', body));
        }
    }
    bodyLayout->addWidget(plainText(
        QStringLiteral("Nothing is written until you save, so this can be undone by cancelling out of the editor."),
        body));
    auto* scroll = new QScrollArea(&dialog);
    // The body follows the viewport's width, so the wrapped labels reflow and a long report
    // scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* leave = secondaryButton(QStringLiteral("Leave it"), &dialog);
    QObject::connect(leave, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* fix = new PrimaryButton(QStringLiteral("Fix them"), &dialog);
    QObject::connect(fix, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(leave);
    buttons->addWidget(fix);
    layout->addLayout(buttons);
    // exec() blocks until an answer, so the dialog can live on the stack. Escape or closing the
    // window rejects too and gives false.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace vlx

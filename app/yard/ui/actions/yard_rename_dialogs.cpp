/*
 * Builds the two dialogs around a rename run: one lists old and new names and waits for an answer,
 * the other lists the files with issues afterwards. Both fill themselves in the constructor from
 * the data they are given and show that snapshot until they close. They share small helpers for
 * the width, for one-line labels and for a list that scrolls once it is too tall. The caller
 * learns the answer from the dialog's result code and reads alsoRemove() while the dialog still
 * exists.
 */
#include "app/yard/ui/actions/yard_rename_dialogs.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/actions/yard_action_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kConfirmationWidth = 560;
constexpr int kResultWidth = 480;

// At most `most` wide and at most 80% of the window's width.
void limitWidth(QDialog* dialog, int most) {
    // With `most` at 560, a window 600 wide gives 480, one 1000 wide gives 560 and one 200 wide
    // gives the floor of 200. `most` must be at least 200, or std::clamp gets crossed bounds.
    const QWidget* window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const int room = window ? window->width() * 4 / 5 : most;
    dialog->setFixedWidth(std::clamp(room, 200, most));
}

QLabel* semiBold(const QString& text) {
    QLabel* label = plainLabel(text);
    label->setWordWrap(true);
    label->setFont(fontOfSize(14, QFont::DemiBold));
    return label;
}

ElidedLabel* oneLine(const QString& text, const QString& name) {
    // The text may be cut to fit the line, so the tooltip holds all of it.
    auto* label = new ElidedLabel(text, 1);
    label->setToolTip(text);
    label->setObjectName(name);
    return label;
}

// As tall as the whole list, up to about half the window (never less than a
// few rows): each name and its new name show without scrolling while they
// fit, and the list scrolls past that.
QWidget* scrollingList(QWidget* content, const QDialog* dialog, int fewest) {
    const QWidget* window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    // Raising the room to `fewest` keeps the bounds of the clamp below in order in a very low
    // window. In a window 700 high the room is 350: content of 500 gets 350, and content of 40
    // gets `fewest`.
    const int room = std::max(fewest, window ? window->height() / 2 : 360);
    auto* pane = new ScrollPane(content);
    // The size hint counts the rows present now, so callers fill the content before they call. The
    // frame is added twice, for top and bottom; without it a list that just fits would have to
    // scroll.
    pane->setFixedHeight(std::clamp(content->sizeHint().height() + 2 * pane->frameWidth(), fewest, room));
    return pane;
}

}  // namespace

YardRenameConfirmation::YardRenameConfirmation(const std::vector<PlannedRename>& plan, int noActionCount,
                                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("yard-rename-confirmation"));
    setWindowTitle(QStringLiteral("Rename files"));
    limitWidth(this, kConfirmationWidth);
    const int count = static_cast<int>(plan.size());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    column->addWidget(semiBold(confirmationHeading(count)));

    const QColor accent = paletteOf(this).accentColor();
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setSpacing(8);
    for (const PlannedRename& entry : plan) {
        rows->addWidget(oneLine(entry.fileName, QStringLiteral("rename-old-%1").arg(entry.id)));
        auto* line = new QHBoxLayout;
        line->addWidget(plainLabel(QStringLiteral("→")));
        ElidedLabel* next = oneLine(entry.finalName.value_or(QString()), QStringLiteral("rename-new-%1").arg(entry.id));
        // The label shows the bare name; when the target path is known, the tooltip tells where
        // the file goes.
        if (entry.targetPath) next->setToolTip(*entry.targetPath);
        setTextColour(next, accent);
        line->addWidget(next, 1);
        rows->addLayout(line);
    }
    // Takes up the spare height when the pane is taller than its few rows, so they stay together
    // at the top.
    rows->addStretch(1);
    column->addWidget(scrollingList(list, this, 80));

    if (const QString kept = keptSubtitlesNote(plan); !kept.isEmpty()) {
        QLabel* note = plainLabel(kept);
        note->setObjectName(QStringLiteral("rename-kept-subtitles"));
        note->setWordWrap(true);
        column->addWidget(note);
    }

    // With a count of 0 the box is not made and alsoRemove_ stays null, which alsoRemove() reads
    // as no.
    if (noActionCount > 0) {
        alsoRemove_ = new QCheckBox(alsoRemoveText(noActionCount), this);
        alsoRemove_->setObjectName(QStringLiteral("rename-also-remove"));
        alsoRemove_->setChecked(true);
        column->addWidget(alsoRemove_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("rename-cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* rename = new PrimaryButton(QStringLiteral("Rename files"), this);
    rename->setObjectName(QStringLiteral("rename-confirm"));
    connect(rename, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(rename);
    column->addLayout(buttons);
}

bool YardRenameConfirmation::alsoRemove() const {
    return alsoRemove_ && alsoRemove_->isChecked();
}

YardRenameResultDialog::YardRenameResultDialog(int count, const std::vector<RenameIssue>& issues, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("yard-rename-result"));
    const int found = static_cast<int>(issues.size());
    setWindowTitle(resultTitle(found));
    limitWidth(this, kResultWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    // `count` stands for the whole run and `found` for the part of it with issues.
    QLabel* summary = semiBold(resultSummary(count, found));
    summary->setObjectName(QStringLiteral("rename-result-summary"));
    column->addWidget(summary);

    const QColor danger = paletteOf(this).errorTextColor();
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setSpacing(6);
    for (int index = 0; index < found; ++index) {
        const RenameIssue& issue = issues[static_cast<std::size_t>(index)];
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(glyphIcon(Glyph::Warning, danger, 16).pixmap(16, 16));
        row->addWidget(icon);
        ElidedLabel* line =
            oneLine(issueLine(issue.fileName, issue.reason), QStringLiteral("rename-issue-%1").arg(index));
        // Replaces the tooltip set by oneLine(), so that the name and the reason stand on separate
        // lines.
        line->setToolTip(issue.fileName + u'\n' + issue.reason);
        row->addWidget(line, 1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    column->addWidget(scrollingList(list, this, 60));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* close = secondaryButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("rename-result-close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    column->addLayout(buttons);
}

}  // namespace vlx

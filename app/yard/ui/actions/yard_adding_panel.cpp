/*
 * Builds a centred card once, then refills its heading and folder rows when the Yard state
 * announces that the adding changed. Data flows one way: redraw() reads the folders and their
 * counts from the state, and the panel keeps no copy of them between calls. A press on "Stop" goes
 * to the intake instead, and the button then stays disabled until a redraw finds no folder left.
 * The constructor ends with a redraw, so a panel made in the middle of an adding starts out right.
 */
#include "app/yard/ui/actions/yard_adding_panel.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/actions/yard_action_texts.h"
#include "app/yard/intake/switching_yard_intake.h"
#include "app/yard/switching_yard_state.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kCardWidth = 560;
constexpr int kCardHeight = 400;

}  // namespace

YardAddingPanel::YardAddingPanel(const YardScreenServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("yard-adding-panel"));
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto* card = new QFrame(this);
    card->setFrameShape(QFrame::StyledPanel);
    // Upper bounds and not a fixed size, so the card can shrink with a small window.
    card->setMaximumSize(kCardWidth, kCardHeight);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->addWidget(new ProgressRing(20, 2.5, card));
    heading_ = toneLabel({}, 15, TextTone::Primary, 600, card);
    heading_->setObjectName(QStringLiteral("yard-adding-heading"));
    head->addWidget(heading_, 1);
    stop_ = secondaryButton(QStringLiteral("Stop"), card);
    stop_->setObjectName(QStringLiteral("yard-adding-stop"));
    connect(stop_, &QPushButton::clicked, this, &YardAddingPanel::stopAdding);
    head->addWidget(stop_);
    column->addLayout(head);
    QLabel* line = toneLabel(
        QStringLiteral("Scanning folders and matching files. New items will appear in the list below when ready."), 13,
        TextTone::Secondary, 400, card);
    line->setWordWrap(true);
    column->addWidget(line);

    list_ = new QWidget;
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    auto* pane = new ScrollPane(list_, card);
    scroll_ = pane;
    column->addWidget(pane);

    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(card, 0);
    centre->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    connect(&services_.state, &SwitchingYardState::addingChanged, this, &YardAddingPanel::redraw);
    redraw();
}

void YardAddingPanel::stopAdding() {
    services_.intake.stopAdding();
    stop_->setText(QStringLiteral("Stopping…"));
    stop_->setEnabled(false);
}

void YardAddingPanel::redraw() {
    const QStringList folders = services_.state.addingFolders();
    // The list and the counts are two separate reads, so a worker may change the state between
    // them; a folder without a count is then drawn as still scanning.
    const QHash<QString, std::optional<int>> counts = services_.state.folderAddedCounts();
    const int count = static_cast<int>(folders.size());
    if (count == 0) {
        // The stopped adding has ended; the next one can be stopped again.
        stop_->setText(QStringLiteral("Stop"));
        stop_->setEnabled(true);
    }
    heading_->setText(addingHeading(count));
    // Taking an item out of a layout deletes neither it nor its widget, so both are deleted here.
    // The closing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AppPalette palette = paletteOf(this);
    for (int index = 0; index < count; ++index) {
        const QString& folder = folders[index];
        // No entry and an entry without a number both give nothing here, which means scanning. A
        // finished folder that added 0 files does have a value and gets the check mark.
        const std::optional<int> added = counts.value(folder);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("yard-adding-folder-%1").arg(index));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        if (added) {
            auto* check = new QLabel;
            check->setPixmap(glyphIcon(Glyph::Check, palette.successColor(), 14).pixmap(14, 14));
            line->addWidget(check);
        } else {
            line->addWidget(new ProgressRing(14, 2, row));
        }
        QLabel* path = plainLabel(shortFolderPath(folder));
        path->setObjectName(QStringLiteral("yard-adding-path"));
        path->setWordWrap(true);
        path->setToolTip(folder);
        line->addWidget(path, 1);
        QLabel* state = added ? toneLabel(folderAddedText(*added), 12, TextTone::Secondary)
                              : toneLabel(QStringLiteral("Scanning…"), 12, TextTone::Muted);
        state->setObjectName(QStringLiteral("yard-adding-count"));
        line->addWidget(state);
        rows_->addWidget(row);
    }
    rows_->addStretch(1);
    // Room for 28 pixels a row, within limits: 2 folders ask for 56 and get 80, 5 get 140, and 9
    // ask for 252 and get 240.
    scroll_->setFixedHeight(std::clamp(count * 28, 80, 240));
}

}  // namespace vlx

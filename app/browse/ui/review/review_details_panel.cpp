/*
 * Builds the side panel for one review item entirely in its constructor: a header, a scrolling
 * body of facts and a wrapping row of action buttons under it. The wording comes from a single
 * reviewDetailsText call on the item, episode and film, so the panel is a snapshot that does not
 * follow later changes. A click goes straight to a callback from ReviewDetailsCalls, which the
 * handlers hold by copy because the constructor's parameter is gone by then. The only thing kept
 * as a member is the item's path.
 */
#include "app/browse/ui/review/review_details_panel.h"

#include "app/browse/review/review_details_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The caption is added even when `rows` is empty, so a section without facts still shows its
// heading; the Media section relies on this and adds a sentence of its own underneath.
QWidget* section(const QString& caption, const std::vector<ReviewDetailRow>& rows, QVBoxLayout* into) {
    into->addWidget(toneLabel(caption, 13, TextTone::Primary, 600));
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(2);
    for (const ReviewDetailRow& row : rows) {
        auto* line = new LabelledValueRow(row.label, row.value, false, false);
        // The name is built from the label, so a row can be looked up by it; two rows with the
        // same label, even in different sections, would share one name.
        line->setObjectName(QStringLiteral("reviewDetail-") + row.label);
        column->addWidget(line);
    }
    into->addWidget(new SelectableTextArea(block));
    return block;
}

}  // namespace

ReviewDetailsPanel::ReviewDetailsPanel(const ReviewItem& item, const std::optional<LibraryEpisode>& episode,
                                       const std::optional<LibraryMovie>& film, ReviewDetailsCalls calls,
                                       QWidget* parent)
    : QWidget(parent), path_(item.path) {
    setObjectName(QStringLiteral("reviewDetailsPanel"));
    // The surrounding layout may give the panel any width from 320 to 440, which is why long texts
    // sit in a scroll area and the buttons in a wrapping row.
    setMinimumWidth(320);
    setMaximumWidth(440);
    const ReviewDetailsText text = reviewDetailsText(item, episode, film);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    // Only the TV section gets the "tv" icon; an item of any other section falls to "movie".
    header->addWidget(
        toneIconLabel(appIcon(item.section == ReviewSection::tv ? QStringLiteral("tv") : QStringLiteral("movie")), 18,
                      TextTone::Secondary));
    auto* names = new QVBoxLayout;
    QLabel* title = toneLabel(text.title, 15, TextTone::Primary, 700);
    title->setObjectName(QStringLiteral("reviewDetailsTitle"));
    names->addWidget(title);
    names->addWidget(toneLabel(text.subtitle, 12, TextTone::Secondary));
    // The stretch of 1 hands all spare width to the names, which pushes the close button to the
    // right edge; its top alignment keeps it level with the title when the names take more height
    // than it does.
    header->addLayout(names, 1);
    auto* close = panelCloseButton([calls] { calls.close(); });
    close->setObjectName(QStringLiteral("reviewDetailsClose"));
    close->setToolTip(QStringLiteral("Close the details"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(toneLabel(QStringLiteral("Why it is here"), 13, TextTone::Primary, 600));
    for (const QString& reason : text.reasons) {
        QLabel* line = toneLabel(reason, 12, TextTone::Primary);
        line->setObjectName(QStringLiteral("reviewDetailsReason"));
        // Replaces the primary tone the label was made with, so the reasons stand out in the
        // warning colour from the plain facts below.
        setTextTone(line, &AppPalette::contrastWarningColor);
        bodyColumn->addWidget(line);
    }
    section(QStringLiteral("The file"), text.file, bodyColumn);
    auto* copy = new QToolButton;
    copy->setObjectName(QStringLiteral("reviewDetailsCopyPath"));
    copy->setText(QStringLiteral("Copy"));
    copy->setToolTip(QStringLiteral("Copy the full path"));
    connect(copy, &QToolButton::clicked, this, [calls] { calls.copyPath(); });
    bodyColumn->addWidget(copy, 0, Qt::AlignLeft);
    section(QStringLiteral("What VLX has"), text.library, bodyColumn);
    section(QStringLiteral("Media"), text.media, bodyColumn);
    // Follows the section call directly, so the sentence lands under the empty Media heading and
    // explains the gap.
    if (text.media.empty())
        bodyColumn->addWidget(
            toneLabel(QStringLiteral("VLX has not read this file's media details yet."), 12, TextTone::Secondary));
    // Takes up the spare height when the facts are shorter than the scroll area; without it the
    // layout would spread the sections apart.
    bodyColumn->addStretch(1);
    auto* scroll = new QScrollArea;
    // Makes the body follow the width of the scroll area instead of staying at its own size hint,
    // so its texts are laid out for the width that is visible.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // Only the scroll area stretches and scrolls; the header above and the buttons below stay in
    // view however long the facts are.
    column->addWidget(scroll, 1);

    auto* actions = new QWidget;
    auto* row = new WrappingRowLayout(actions);
    row->setItemSpacing(6);
    // A doubt about the show splits the fix in two: fixMatch then acts for the show and
    // fixThisFile for this file alone. Without such a doubt there is one button, and it uses
    // fixMatch as well.
    const bool showDoubt = hasShowLevelDoubt(item);
    row->addWidget(actionButton(QStringLiteral("Looks right"), QStringLiteral("reviewDetailsLooksRight"),
                                QStringLiteral("This is right as it stands. It leaves the queue and nothing about it "
                                               "changes."),
                                calls.looksRight, true));
    row->addWidget(actionButton(QStringLiteral("Ignore"), QStringLiteral("reviewDetailsIgnore"),
                                QStringLiteral("Stop asking about this one. It stays in your library unchanged; "
                                               "renaming it outside the Switching Yard brings it back."),
                                calls.ignore));
    QList<QPushButton*> fixButtons;
    if (showDoubt) {
        fixButtons << actionButton(QStringLiteral("Fix the show's match…"), QStringLiteral("reviewDetailsFixShow"),
                                   QStringLiteral("Search for the right show. This changes every episode listed "
                                                  "under %1.")
                                       .arg(item.listedUnder),
                                   calls.fixMatch);
        fixButtons << actionButton(QStringLiteral("Fix this file's match…"), QStringLiteral("reviewDetailsFixFile"),
                                   QStringLiteral("Set the show, season and episode for this file only."),
                                   calls.fixThisFile);
    } else {
        // For an item of the movies section the tooltip reads "Correct what VLX has for this
        // film."; for any other it ends in "this file."
        fixButtons << actionButton(
            QStringLiteral("Fix match…"), QStringLiteral("reviewDetailsFixMatch"),
            QStringLiteral("Correct what VLX has for this %1.")
                .arg(item.section == ReviewSection::movies ? QStringLiteral("film") : QStringLiteral("file")),
            calls.fixMatch);
    }
    // Both fix buttons share one reason. When it is not empty they stay visible but disabled, and
    // the reason replaces the tooltip that says what the button does; the other actions are
    // unaffected.
    for (QPushButton* button : fixButtons) {
        if (!calls.fixMatchUnavailable.isEmpty()) {
            button->setEnabled(false);
            button->setToolTip(calls.fixMatchUnavailable);
        }
        row->addWidget(button);
    }
    row->addWidget(actionButton(QStringLiteral("Send to Switching Yard"), QStringLiteral("reviewDetailsSend"),
                                QStringLiteral("Look this up and rebuild its name in the Switching Yard. It leaves "
                                               "this queue."),
                                calls.sendToYard));
    row->addWidget(actionButton(QStringLiteral("Open folder"), QStringLiteral("reviewDetailsOpenFolder"),
                                QStringLiteral("Open the folder this is in"), calls.openFolder));
    column->addWidget(actions);
}

// `key` becomes the object name and is not shown. An empty `action` gives a button that does
// nothing when clicked, because calling an empty std::function would throw. The primary label
// passes through literalAmpersands since a Qt button reads a single "&" as the mark of a shortcut
// letter.
QPushButton* ReviewDetailsPanel::actionButton(const QString& label, const QString& key, const QString& tooltip,
                                              const std::function<void()>& action, bool primary) {
    QPushButton* button = primary ? new PrimaryButton(literalAmpersands(label)) : secondaryButton(label);
    button->setObjectName(key);
    button->setToolTip(tooltip);
    connect(button, &QPushButton::clicked, this, [action] {
        if (action) action();
    });
    return button;
}

}  // namespace vlx

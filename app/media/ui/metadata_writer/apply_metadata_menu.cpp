/*
 * Fills a tool button's drop-down with two described entries, one that embeds metadata in video
 * files and one that writes NFO sidecars. The two flows share one path: fetch the rows, stop if
 * there are none, ask, check that the page is still shown, then hand the rows to the jobs object
 * and get a future back. A continuation on that future shows the result. The embed flow also
 * counts, before it asks, the files that cannot take tags.
 */
#include "app/media/ui/metadata_writer/apply_metadata_menu.h"

#include "app/core/guarded_continuation.h"
#include "app/media/metadata_writer/metadata_batches.h"
#include "app/media/metadata_writer/metadata_writer_jobs.h"
#include "app/media/metadata_writer/tag_embedding.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace vlx {
namespace {

bool askToRun(QWidget* parent, const QString& title, const QString& text, const QString& accept) {
    return askToConfirm(parent, title, text, QStringLiteral("Cancel"), accept);
}

// Counts the episodes and films together whose file fails acceptsEmbedding: with 3 episodes and 2
// films, one of them refused, the result is 1.
int unsupportedCount(const ApplyMetadataRows& rows) {
    int count = 0;
    for (const LibraryEpisode& episode : rows.episodes) count += acceptsEmbedding(episode.filePath) ? 0 : 1;
    for (const LibraryMovie& film : rows.films) count += acceptsEmbedding(film.filePath) ? 0 : 1;
    return count;
}

// An entry that shows what it does on a line under its text. Choosing it, by
// pointer or keyboard, closes the menu and triggers the action.
QAction* entry(QMenu* menu, const QString& text, const QString& line) {
    auto* action = new QWidgetAction(menu);
    action->setText(text);
    auto* button = new QPushButton;
    button->setFlat(true);
    // Enter and Return press a focused push button only when it is auto-default, and outside a
    // dialog that is off unless set. Without it the keyboard could choose an entry only with
    // Space.
    button->setAutoDefault(true);
    // The button has no text of its own, as the two labels inside draw it, so a screen reader
    // needs the name and the description set here.
    button->setAccessibleName(text);
    button->setAccessibleDescription(line);
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    QLabel* title = toneLabel(text, 13, TextTone::Primary, 600, button, false);
    QLabel* description = toneLabel(line, 11, TextTone::Secondary, 400, button);
    description->setFixedWidth(340);
    // The labels cover most of the button; letting the mouse pass through them leaves hover and
    // clicks to the button.
    for (QLabel* label : {title, description}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(label);
    }
    // A push button works out its size from its own text and icon, both empty here, and not from a
    // layout inside it. The column's hint is at least 364 wide: the description's 340 plus margins
    // of 12 on either side.
    button->setMinimumSize(column->sizeHint());
    new RestyleHook(button, [button] {
        const AppPalette palette = paletteOf(button);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; }"
                                             "QPushButton:hover, QPushButton:focus { background: %1; }")
                                  .arg(cssColor(palette.hoverSurfaceColor())));
    });
    // The menu does not see a click on a widget embedded in it, so the handler closes the menu and
    // triggers the action itself.
    QObject::connect(button, &QPushButton::clicked, action, [menu, action] {
        menu->close();
        action->trigger();
    });
    // The action takes ownership of the button, which was created without a parent.
    action->setDefaultWidget(button);
    menu->addAction(action);
    return action;
}

}  // namespace

ApplyMetadataButton::ApplyMetadataButton(MetadataWriterJobs& jobs, std::function<ApplyMetadataRows()> rows, Ask ask,
                                         QWidget* parent)
    : QToolButton(parent), jobs_(jobs), rows_(std::move(rows)), ask_(ask ? std::move(ask) : Ask(&askToRun)) {
    setText(QStringLiteral("Apply metadata"));
    setObjectName(QStringLiteral("apply-metadata-button"));
    setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the menu is made a child of the button and goes with it.
    auto* menu = new QMenu(this);
    QAction* embed = entry(menu, QStringLiteral("Embed into video files"),
                           QStringLiteral("Writes the title, show, season and episode numbers, description and IDs "
                                          "inside each video file. Plex and Jellyfin read them without a sidecar. "
                                          "Slower, because each file is rewritten."));
    QAction* nfo = entry(menu, QStringLiteral("Generate NFO sidecar files"),
                         QStringLiteral("Writes a small XML file next to each video. Some media servers (Kodi, older "
                                        "Plex setups) read this instead of embedded metadata. Fast \u2014 video files "
                                        "stay untouched."));
    // The menu closes before either flow asks its question.
    connect(embed, &QAction::triggered, this, &ApplyMetadataButton::confirmAndEmbed, Qt::QueuedConnection);
    connect(nfo, &QAction::triggered, this, &ApplyMetadataButton::generateNfoFiles, Qt::QueuedConnection);
    setMenu(menu);
}

// The rows are fetched at the moment of choosing, so the batch works on what the page holds then.
// With 5 rows of which 2 cannot take tags, the question gets both numbers; with 5 of 5, a notice
// replaces the question.
void ApplyMetadataButton::confirmAndEmbed() {
    ApplyMetadataRows rows = rows_();
    const int total = static_cast<int>(rows.episodes.size() + rows.films.size());
    if (total == 0) return;
    const int unsupported = unsupportedCount(rows);
    if (unsupported == total) {
        showClosableNotice(this, QStringLiteral("Nothing to embed"), nothingToEmbedText(total), NoticeSeverity::Warning);
        return;
    }
    // The page can be hidden or destroyed while the question is open. The pointer is therefore
    // taken before asking and tested after the answer, ahead of any use of a member.
    const QPointer<QWidget> page(this);
    if (!ask_(this, QStringLiteral("Embed metadata?"), embedQuestionText(total, unsupported),
              QStringLiteral("Embed")) ||
        !pageStillShown(page)) {
        return;
    }
    // The rows are moved out, so the counts needed for the texts had to be taken earlier.
    // Unsupported files are not filtered out here; the batch receives the full lists.
    QFuture<EmbedBatchCounts> run = jobs_.embed(std::move(rows.episodes), std::move(rows.films));
    if (!run.isValid()) {
        showClosableNotice(this, QStringLiteral("Embedding metadata"),
                           QStringLiteral("Another embed is still running; it shows in the Processing Center."),
                           NoticeSeverity::Warning);
        return;
    }
    continueOnThreadOf(this, run, [this](const EmbedBatchCounts& counts) {
        if (!isVisible()) return;
        showClosableNotice(this, embedResultText(counts), std::nullopt,
                           counts.failed > 0 ? NoticeSeverity::Warning : NoticeSeverity::Success);
    });
}

// Follows the embed flow without the check for unsupported files, since the sidecar is a separate
// file and the video's format does not matter.
void ApplyMetadataButton::generateNfoFiles() {
    ApplyMetadataRows rows = rows_();
    const int total = static_cast<int>(rows.episodes.size() + rows.films.size());
    if (total == 0) return;
    const QPointer<QWidget> page(this);
    if (!ask_(this, QStringLiteral("Generate NFO sidecars?"), nfoQuestionText(total), QStringLiteral("Generate")) ||
        !pageStillShown(page)) {
        return;
    }
    QFuture<NfoBatchCounts> run = jobs_.writeNfo(std::move(rows.episodes), std::move(rows.films));
    if (!run.isValid()) return;
    // Skipped files also turn this notice into a warning, whereas the embed notice looks at
    // failures alone.
    continueOnThreadOf(this, run, [this](const NfoBatchCounts& counts) {
        if (!isVisible()) return;
        showClosableNotice(this, QStringLiteral("NFO files"), nfoResultText(counts),
                           counts.skipped > 0 || counts.failed > 0 ? NoticeSeverity::Warning : NoticeSeverity::Success);
    });
}

// The factory keeps a reference to the jobs and passes it to the buttons it makes, so the jobs
// must outlive them all. The empty `ask` selects the standard dialog.
ApplyMetadataMenu applyMetadataMenu(MetadataWriterJobs& jobs) {
    return [&jobs](QWidget* parent, std::function<ApplyMetadataRows()> rows) -> QWidget* {
        return new ApplyMetadataButton(jobs, std::move(rows), {}, parent);
    };
}

}  // namespace vlx

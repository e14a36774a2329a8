/*
 * Builds one static page and wires it to the state object in both directions. A click on the
 * button goes out to checkSubtitleSpans, and the outcome comes back later through the
 * syncCheckNotice signal, so the page itself stores no result. Every widget is a child of the
 * returned tab, which in turn belongs to the given parent.
 */
#include "app/subtitles/ui/manager/batch_sync_check_tab.h"

#include "app/subtitles/manager/subtitle_manager_state.h"
#include "app/subtitles/ui/manager/sync_notice.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

QWidget* makeBatchSyncCheckTab(SubtitleManagerState& state, QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* column = new QVBoxLayout(tab);
    // This stretch and the one added last share the spare height, which keeps the content
    // vertically centred.
    column->addStretch();
    auto* icon = new QLabel(tab);
    icon->setPixmap(
        tintedPixmap(appIcon(QStringLiteral("sync")), paletteOf(tab).accentColor(), 56, tab->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    const QString texts[] = {
        QStringLiteral("Batch subtitle sync check"),
        QStringLiteral("Automatically check all subtitles in your library for timing issues. Items with detected "
                       "misalignment will be flagged for review or auto-corrected."),
    };
    QLabel* heading = toneLabel(texts[0], 17, TextTone::Primary, 600, tab);
    QLabel* explanation = toneLabel(texts[1], 13, TextTone::Secondary, 400, tab);
    for (QLabel* line : {heading, explanation}) {
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    auto* run = new PrimaryButton(QStringLiteral("Run batch sync check"), tab);
    run->setObjectName(QStringLiteral("subtitle-batch-sync-check"));
    column->addWidget(run, 0, Qt::AlignCenter);
    QLabel* note = toneLabel(QStringLiteral("Requires FFprobe for video duration detection. For speech-level "
                                            "alignment use the \"Audio sync\" tab."),
                             11, TextTone::Muted, 400, tab);
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();

    QObject::connect(run, &QPushButton::clicked, &state, &SubtitleManagerState::checkSubtitleSpans);
    // The tab is the context object, so Qt drops the connection when the tab is destroyed and the
    // lambda cannot run on a dead pointer.
    QObject::connect(&state, &SubtitleManagerState::syncCheckNotice, tab, [tab](const SyncActionNotice& notice) {
        // Tests the window rather than the tab; a notice that arrives while the window is hidden
        // is dropped, not kept for later.
        if (!tab->window()->isVisible()) return;
        showSyncActionNotice(tab, notice);
    });
    return tab;
}

}  // namespace vlx

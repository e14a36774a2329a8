/*
 * A button with a progress ring that starts or stops the library identification. The widget keeps
 * no running flag of its own: refresh derives the ring, label and tooltip from the state of
 * LibraryIdentify, and runs on each stateChanged signal and after a click.
 */
#include "app/identify/ui/find_posters_button.h"

#include "app/catalog/ui/library_notices.h"
#include "app/core/online_mode.h"
#include "app/identify/library_identify.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace vlx {

FindPostersButton::FindPostersButton(LibraryIdentify& identify, SettingsStore& settings, const QString& items,
                                     QWidget* parent)
    : QWidget(parent), identify_(identify), settings_(settings), items_(items) {
    setObjectName(QStringLiteral("find-posters"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ring_ = new ProgressRing(16, 2, this);
    button_ = secondaryButton(QString(), this);
    row->addWidget(ring_);
    row->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, &FindPostersButton::toggle);
    connect(&identify_, &LibraryIdentify::stateChanged, this, &FindPostersButton::refresh);
    // Brings up the right label at once when a run is already under way as the widget is created.
    refresh();
}

void FindPostersButton::refresh() {
    const bool running = identify_.state().running;
    ring_->setVisible(running);
    button_->setText(running ? QStringLiteral("Stop finding posters") : QStringLiteral("Find posters"));
    button_->setToolTip(running ? QStringLiteral("Identifying is running. Click to stop.")
                                : QStringLiteral("Match un-postered %1 to metadata and fetch posters (needs online "
                                                 "mode).")
                                      .arg(items_));
}

// The running state is checked before online mode, so a run can still be stopped after online mode
// was turned off. Starting needs online mode; otherwise a notice appears and nothing starts.
void FindPostersButton::toggle() {
    if (identify_.state().running) {
        identify_.stop();
    } else if (readUseOnlineMode(settings_)) {
        (void)identify_.identifyLibrary(true);
    } else {
        showLibraryNotice(this, libraryNotice(LibraryNoticeLevel::warning,
                                              QStringLiteral("Turn on online mode to fetch posters.")));
    }
    refresh();
}

}  // namespace vlx

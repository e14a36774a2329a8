/*
 * Plays one file in a window of its own: the dialog owns the controller, hands it to a
 * VlxPlayerSurface and sets a header above that surface. Playback starts without a further call,
 * so the dialog only listens, logging the first frame and where seeks land. The size label begins
 * as a dash and is filled through showSize, either straight away or when a worker thread has read
 * the file. Closing runs through done, which pauses before the base class closes the window.
 */
#include "app/media/ui/player/player_dialog.h"

#include "app/core/formatters.h"
#include "app/core/guarded_continuation.h"
#include "app/media/player/vlx_player_controller.h"
#include "app/media/ui/player/vlx_player_surface.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace vlx {

PlayerDialog::PlayerDialog(PlayerDialogRequest request, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), controller_(new VlxPlayerController(this)), size_(nullptr) {
    setObjectName(QStringLiteral("playerDialog"));
    const PlayerSource source{request_.path, request_.label};
    setWindowTitle(sourceDisplayName(source));
    resize(900, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto* header = new QHBoxLayout;
    auto* name = new ElidedLabel(sourceDisplayName(source), 1, this);
    name->setObjectName(QStringLiteral("playerDialogName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    header->addWidget(name, 1);
    size_ = toneLabel(formatBytesOrDash(std::nullopt), 12, TextTone::Secondary, 400, this, false);
    size_->setObjectName(QStringLiteral("playerDialogSize"));
    header->addWidget(size_);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("playerDialogClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);

    VlxPlayerSurfaceSettings settings;
    settings.sources = {source};
    settings.controller = controller_;
    settings.showTransport = true;
    settings.autoLoadSubtitles = true;
    settings.autoplay = true;
    settings.database = request_.database;
    surface_ = new VlxPlayerSurface(std::move(settings), this);
    column->addWidget(surface_, 1);
    const QString shown = sourceDisplayName(source);
    connect(&surface_->tracker(0), &PlayerLoadTracker::changed, this, [this, shown] {
        // The tracker can report changes many times after the picture is up; the flag keeps the
        // log to one line per dialog.
        if (surface_->tracker(0).firstFrameShown() && !firstFrameLogged_) {
            firstFrameLogged_ = true;
            qInfo().noquote() << QStringLiteral("PlayerDialog: %1 shows its first frame").arg(shown);
        }
    });
    if (MpvPlayer* player = surface_->player(0)) {
        connect(player, &MpvPlayer::seekLanded, this, [this, shown] {
            qInfo().noquote() << QStringLiteral("PlayerDialog: %1 landed at %2 ms")
                                     .arg(shown)
                                     .arg(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              surface_->player(0)->position())
                                              .count());
        });
    }

    // This tests whether a size was given, not its value: a known size of 0 is shown as such and
    // starts no file read.
    if (request_.knownSizeBytes) {
        showSize(request_.knownSizeBytes);
    } else if (request_.readSizeFromFile && !isStreamAddress(request_.path)) {
        // The worker gets its own copy of the path, so it never touches the dialog's members from
        // another thread. A missing file or a folder yields no size and the label keeps its dash.
        continueOnThreadOf(this, QtConcurrent::run([path = request_.path]() -> std::optional<qint64> {
                               const QFileInfo info(path);
                               if (!info.isFile()) return std::nullopt;
                               return info.size();
                           }),
                           [this](const std::optional<qint64>& bytes) { showSize(bytes); });
    }
}

PlayerDialog::~PlayerDialog() = default;

void PlayerDialog::showSize(std::optional<qint64> bytes) {
    size_->setText(formatBytesOrDash(bytes ? std::optional<double>(static_cast<double>(*bytes)) : std::nullopt));
}

// QDialog::reject, which the close button calls, ends here too, so the pause belongs here and not
// in the button's handler.
void PlayerDialog::done(int result) {
    // The sound stops now, not when the surface goes with the dialog.
    if (controller_->isBound()) (void)controller_->pause();
    QDialog::done(result);
}

PlayerDialog* openPlayerDialog(QWidget* parent, PlayerDialogRequest request) {
    auto* dialog = new PlayerDialog(std::move(request), parent);
    // Set before the dialog opens, so closing also deletes it. The returned pointer is therefore
    // good only until then; a caller that keeps it longer needs a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace vlx

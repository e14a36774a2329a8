/*
 * Shows one picture of a path list at a time and lets the user step and zoom. index_ picks the
 * path; showCurrent clears the old picture, puts a text in its place and starts a background
 * decode, whose result is kept in picture_ and drawn by drawPicture. Buttons and arrow keys meet
 * in step, the wheel and the reset button in setZoom. Because results can arrive late, each
 * carries its path and is matched against the current one before use.
 */
#include "app/library/ui/home_media/picture_viewer.h"

#include "app/library/home_media/home_media_browsing.h"
#include "app/ui_kit/basic_controls.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace vlx {
namespace {

constexpr int kPictureLimit = 4096;
constexpr double kMostZoom = 8.0;

// Why a picture was not drawn, once the disk was asked.
QString messageFor(const QString& path) {
    // The format is judged first, from the path, so an unsupported format gets its own text
    // whether or not the file exists.
    if (pictureRouteOf(QStringLiteral("Image"), path) == PictureRoute::none) return pictureFormatNotShownText();
    return QFileInfo::exists(path) ? pictureNotReadText() : pictureNotFoundText();
}

// One decode result on its way to the UI thread. The path tells which picture it answers for; the
// message is set only when there is no picture.
struct Decoded {
    QString path;
    std::optional<QImage> picture;
    QString message;
};

}  // namespace

QString pictureFormatNotShownText() {
    return QStringLiteral("This picture format cannot be shown in VLX yet.");
}
QString pictureNotShownText() {
    return QStringLiteral("This picture could not be shown.");
}
QString pictureNotReadText() {
    return QStringLiteral("This picture could not be read. The file may be damaged, or not be a picture at all.");
}
QString pictureNotFoundText() {
    return QStringLiteral("This picture could not be found. It may have been moved, or its drive may not be connected.");
}

std::optional<QImage> decodePictureWithin(const QString& path, int limit) {
    QImageReader reader(path);
    // Applies the orientation stored in the file. The limit is the same for both sides, so a
    // quarter turn after scaling still fits.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > limit || size.height() > limit))
        reader.setScaledSize(size.scaled(limit, limit, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return picture;
}

PictureViewerDialog::PictureViewerDialog(QStringList paths, QHash<QString, QString> names, int start,
                                         BackgroundRunner decode, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)), names_(std::move(names)), calls_(this, std::move(decode)) {
    setObjectName(QStringLiteral("pictureViewer"));
    setWindowTitle(QStringLiteral("Picture"));
    // With three paths a start of 9 becomes 2. The inner max keeps the upper bound at 0 for an
    // empty list, since clamp needs a range that is not reversed.
    index_ = std::clamp(start, 0, std::max(0, static_cast<int>(paths_.size()) - 1));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    title_ = toneLabel({}, 13, TextTone::Primary, 600, this, false);
    head->addWidget(title_, 1);
    position_ = toneLabel({}, 11, TextTone::Secondary, 400, this, false);
    position_->setObjectName(QStringLiteral("photo-viewer-position"));
    position_->setVisible(paths_.size() > 1);
    head->addWidget(position_);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("photo-viewer-close"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);
    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignCenter);
    canvas_ = new QLabel(area_);
    canvas_->setObjectName(QStringLiteral("photo-viewer-picture"));
    canvas_->setAlignment(Qt::AlignCenter);
    canvas_->setWordWrap(true);
    area_->setWidget(canvas_);
    area_->setWidgetResizable(true);
    area_->viewport()->installEventFilter(this);
    layout->addWidget(area_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // A single picture gets no step buttons, but the arrow keys still reach step, which therefore
    // checks the count itself.
    if (paths_.size() > 1) {
        QPushButton* previous = secondaryButton(QStringLiteral("Previous"), this);
        connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
        buttons->addWidget(previous);
        QPushButton* next = secondaryButton(QStringLiteral("Next"), this);
        connect(next, &QPushButton::clicked, this, [this] { step(1); });
        buttons->addWidget(next);
    }
    QPushButton* reset = secondaryButton(QStringLiteral("Reset zoom"), this);
    connect(reset, &QPushButton::clicked, this, [this] { setZoom(1.0); });
    buttons->addWidget(reset);
    QPushButton* done = secondaryButton(QStringLiteral("Close"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    resize(900, 700);
    setFocusPolicy(Qt::StrongFocus);
    showCurrent();
}

// Before a decode has finished this returns the placeholder text, so a message here is final only
// after pictureSettled.
QString PictureViewerDialog::shownMessage() const {
    return picture_ ? QString() : canvas_->text();
}

void PictureViewerDialog::step(int by) {
    const int count = static_cast<int>(paths_.size());
    if (count < 2) return;
    // The remainder of a negative number is negative in C++, hence the added count: from index 0
    // of 3, a step of -1 gives -1, then 2, the last picture.
    index_ = ((index_ + by) % count + count) % count;
    // Set directly rather than through setZoom, which would redraw the picture being left.
    zoom_ = 1.0;
    showCurrent();
}

void PictureViewerDialog::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 1.0, kMostZoom);
    drawPicture();
}

// Starts the current picture afresh; it has to run after every change of index_. With an empty
// list it does nothing, and no signal follows.
void PictureViewerDialog::showCurrent() {
    if (paths_.isEmpty()) return;
    const QString path = paths_[index_];
    title_->setText(names_.value(path, QFileInfo(path).fileName()));
    position_->setText(QString::number(index_ + 1) + u" of " + QString::number(paths_.size()));
    // Dropping the old picture makes drawPicture a no-op until the new one arrives, so zooming
    // meanwhile cannot bring the old one back.
    picture_.reset();
    canvas_->setPixmap({});
    canvas_->setText(pictureNotShownText());
    // A format without a route is settled at once, without touching the disk.
    if (pictureRouteOf(QStringLiteral("Image"), path) == PictureRoute::none) {
        canvas_->setText(pictureFormatNotShownText());
        Q_EMIT pictureSettled();
        return;
    }
    calls_.run<Decoded>(
        [path](std::stop_token) {
            Decoded decoded{path, decodePictureWithin(path, kPictureLimit), {}};
            if (!decoded.picture) decoded.message = messageFor(path);
            return decoded;
        },
        [this](const Decoded& decoded) {
            // The user may have stepped on since this decode began. Comparing paths instead of
            // indexes still accepts a result after stepping away and back to the same picture.
            if (paths_.value(index_) != decoded.path) return;
            picture_ = decoded.picture;
            if (!picture_) canvas_->setText(decoded.message);
            drawPicture();
            Q_EMIT pictureSettled();
        });
}

void PictureViewerDialog::drawPicture() {
    // A zoom chosen while decoding is only remembered in zoom_ and takes effect when the picture
    // arrives.
    if (!picture_) return;
    const QSize room = area_->viewport()->size() * zoom_;
    canvas_->setText({});
    canvas_->setPixmap(QPixmap::fromImage(picture_->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PictureViewerDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right) {
        step(1);
    } else if (event->key() == Qt::Key_Left) {
        step(-1);
    } else {
        // The rest goes to QDialog, which closes the dialog on Escape.
        QDialog::keyPressEvent(event);
    }
}

bool PictureViewerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Wheel) {
        const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
        setZoom(turn > 0 ? zoom_ * 1.25 : zoom_ / 1.25);
        // Stops the scroll area from scrolling while the wheel zooms.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vlx

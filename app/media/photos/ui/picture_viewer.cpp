/*
 * Pages through a list of pictures in a dialog and lets the shown one be zoomed and dragged. The
 * dialog keeps the index; each change of it goes through showCurrent, which updates the header and
 * hands the path to the picture widget. That widget clears its state, decodes on a worker thread
 * and takes the answer back on its own thread. Zoom and pan are applied while painting, so the
 * decoded image itself stays unchanged.
 */
#include "app/media/photos/ui/picture_viewer.h"

#include "app/core/guarded_continuation.h"
#include "app/media/photos/picture_caches.h"
#include "app/media/photos/ui/picture_decode.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {
namespace {

constexpr double kLargestZoom = 8;

}  // namespace

// The remainder in C++ keeps the sign of the dividend, so count is added before the second
// remainder: from 0 by -1 among 5, -1 becomes 4. An empty list gives 0 and avoids a division by
// zero.
int pagedIndex(int index, int delta, int count) {
    if (count <= 0) return 0;
    return ((index + delta) % count + count) % count;
}

ViewerPicture::ViewerPicture(PictureCaches& caches, std::stop_token stop, QWidget* parent)
    : QWidget(parent), caches_(caches), stop_(std::move(stop)) {
    setObjectName(QStringLiteral("photo-viewer-picture"));
    setMinimumSize(200, 150);
}

void ViewerPicture::showPicture(const QString& path) {
    path_ = path;
    picture_ = {};
    message_.clear();
    // While the picture is null, this flag tells the painter whether to draw the loading text or
    // the failure sentence.
    loading_ = true;
    resetZoom();
    PictureCaches* caches = &caches_;
    continueOnThreadOf(this, QtConcurrent::run([caches, path, stop = stop_] {
                           return decodePictureWithin(*caches, QStringLiteral("Image"), path, 4096, stop);
                       }),
                       [this](const DecodedPicture& decoded) {
                           // Paging on does not end the earlier decode, as all of them share one
                           // stop token. It runs to its end, and its answer goes no further than
                           // here, without a settled signal.
                           if (decoded.path != path_) return;
                           picture_ = decoded.image;
                           message_ = decoded.message;
                           loading_ = false;
                           const QString name = QFileInfo(decoded.path).fileName();
                           if (picture_.isNull())
                               qInfo().noquote() << u"ViewerPicture: " + name + u" not shown: " + message_;
                           else
                               qInfo().noquote() << QStringLiteral("ViewerPicture: %1 shown at %2 × %3")
                                                        .arg(name).arg(picture_.width()).arg(picture_.height());
                           update();
                           Q_EMIT settled();
                       });
}

void ViewerPicture::resetZoom() { setView(1, {}); }

// Sends no viewChanged, unlike the wheel and the drag, so a pane that takes over another's view
// does not answer with a signal of its own.
void ViewerPicture::setView(double zoom, QPointF pan) {
    zoom_ = std::clamp(zoom, 1.0, kLargestZoom);
    // Clamping returns exactly 1 at the lower bound, so the comparison holds. Back at that zoom
    // the pan is dropped and the picture is centred again.
    pan_ = zoom_ == 1 ? QPointF() : pan;
    update();
}

void ViewerPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.setPen(paletteOf(this).textSecondaryColor());
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                         loading_ ? QStringLiteral("Loading…") : message_);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    if (fitted.width() > picture_.width()) fitted = QSizeF(picture_.size());
    fitted *= zoom_;
    // The picture's centre stays at the widget's centre plus the pan, so zooming works around the
    // picture's centre and not the pointer. In a 1000 × 800 widget, 2000 × 1000 fits as 1000 ×
    // 500; at zoom 2 it is 2000 × 1000 and starts at (-500, -100) plus the pan.
    const QPointF topLeft = QPointF(width() - fitted.width(), height() - fitted.height()) / 2 + pan_;
    painter.drawImage(QRectF(topLeft, fitted), picture_);
}

void ViewerPicture::wheelEvent(QWheelEvent* event) {
    // The two steps are inverses, so one notch up and one down lead back to the same zoom, except
    // where the clamp cuts in: ten notches up from 1 would give about 9.3 and stop at 8.
    const double step = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    setView(zoom_ * step, pan_);
    Q_EMIT viewChanged(zoom_, pan_);
}

void ViewerPicture::mousePressEvent(QMouseEvent* event) { dragFrom_ = event->position(); }

// Mouse tracking is not switched on here, so moves arrive while a button is held. Each adds the
// distance since the last one, which is why the starting point moves along.
void ViewerPicture::mouseMoveEvent(QMouseEvent* event) {
    if (zoom_ <= 1) return;
    pan_ += event->position() - dragFrom_;
    dragFrom_ = event->position();
    update();
    Q_EMIT viewChanged(zoom_, pan_);
}

// The first index is brought into range: 7 among 3 pictures becomes 2. An empty list gives 0,
// which showCurrent never uses to read the list.
PictureViewer::PictureViewer(PictureCaches& caches, QStringList paths, QMap<QString, QString> labels, int first,
                             std::stop_token stop, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)), labels_(std::move(labels)),
      index_(std::clamp(first, 0, std::max(0, int(paths_.size()) - 1))) {
    setObjectName(QStringLiteral("photo-viewer"));
    if (parent != nullptr) {
        const QSize window = parent->window()->size();
        resize(int(window.width() * 0.92), int(window.height() * 0.92));
    }
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    title_ = toneLabel(QString(), 14, TextTone::Primary, 600, this, false);
    counter_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    counter_->setObjectName(QStringLiteral("photo-viewer-counter"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("photo-viewer-close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(title_, 1);
    header->addWidget(counter_);
    header->addWidget(close);
    layout->addLayout(header);
    picture_ = new ViewerPicture(caches, std::move(stop), this);
    layout->addWidget(picture_, 1);
    auto* buttons = new QHBoxLayout;
    previous_ = secondaryButton(QStringLiteral("Previous"), this);
    next_ = secondaryButton(QStringLiteral("Next"), this);
    QPushButton* reset = secondaryButton(QStringLiteral("Reset zoom"), this);
    QPushButton* done = secondaryButton(QStringLiteral("Close"), this);
    connect(previous_, &QPushButton::clicked, this, [this] { page(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { page(1); });
    connect(reset, &QPushButton::clicked, picture_, &ViewerPicture::resetZoom);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : {previous_, next_, reset}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
    previous_->setVisible(paths_.size() > 1);
    next_->setVisible(paths_.size() > 1);
    // Comes last, as it fills the title, the counter and the picture widget made above.
    showCurrent();
}

void PictureViewer::page(int delta) {
    // With a single picture the arrow keys would otherwise wrap to the same one, decode it again
    // and lose the zoom.
    if (paths_.size() <= 1) return;
    index_ = pagedIndex(index_, delta, int(paths_.size()));
    showCurrent();
}

void PictureViewer::showCurrent() {
    if (paths_.isEmpty()) return;
    const QString& path = paths_[index_];
    title_->setText(labels_.value(path, QFileInfo(path).fileName()));
    counter_->setVisible(paths_.size() > 1);
    counter_->setText(QStringLiteral("%1 of %2").arg(index_ + 1).arg(paths_.size()));
    picture_->showPicture(path);
}

void PictureViewer::keyPressEvent(QKeyEvent* event) {
    // Repeats of a held key go to the dialog's own handling, so holding an arrow moves one picture
    // and does not start a decode for each repeat.
    if (event->isAutoRepeat()) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Right:
            page(1);
            return;
        case Qt::Key_Left:
            page(-1);
            return;
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

}  // namespace vlx

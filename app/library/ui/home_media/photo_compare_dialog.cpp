/*
 * Shows two photos side by side under one shared zoom and records which of them the user wants
 * gone. The constructor fills both panes, builds their widgets, then starts one background read
 * per pane; each result lands in its own pane and triggers a redraw. The wheel over either picture
 * and the reset button both go through setZoom, so the two sides cannot drift apart. A remove
 * button only stores that pane's item and accepts the dialog; taking the photo out or deleting its
 * file is left to the caller.
 */
#include "app/library/ui/home_media/photo_compare_dialog.h"

#include "app/core/formatters.h"
#include "app/library/roots/library_display_helpers.h"
#include "app/library/ui/home_media/picture_viewer.h"
#include "app/ui_kit/basic_controls.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace vlx {
namespace {

// What the background read hands back for one pane. The message is filled only when the picture is
// empty. The pixels travel as a QImage because a QPixmap belongs to the UI thread.
struct ReadPicture {
    std::optional<QImage> picture;
    QString message;
    QString dimensions;
};

}  // namespace

PhotoCompareDialog::PhotoCompareDialog(LibraryMediaItem a, LibraryMediaItem b, BackgroundRunner decode,
                                       QWidget* parent)
    : QDialog(parent), calls_(this, std::move(decode)) {
    setObjectName(QStringLiteral("photoCompare"));
    setWindowTitle(QStringLiteral("Compare photos"));
    // The items must be in place before buildPane runs, which reads the name, path and facts from
    // them.
    panes_[0].item = std::move(a);
    panes_[1].item = std::move(b);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(toneLabel(QStringLiteral("Compare photos"), 14, TextTone::Primary, 600, this, false), 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("photo-compare-close"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);
    auto* sides = new QHBoxLayout;
    sides->setSpacing(12);
    sides->addWidget(buildPane(0, QStringLiteral("A")), 1);
    sides->addWidget(buildPane(1, QStringLiteral("B")), 1);
    layout->addLayout(sides, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* reset = secondaryButton(QStringLiteral("Reset zoom"), this);
    connect(reset, &QPushButton::clicked, this, [this] { setZoom(1.0); });
    buttons->addWidget(reset);
    QPushButton* done = secondaryButton(QStringLiteral("Close"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    resize(1100, 760);

    for (int i = 0; i < 2; ++i) {
        const QString path = panes_[static_cast<size_t>(i)].item.filePath;
        calls_.run<ReadPicture>(
            [path](std::stop_token) {
                // This part touches no widget and no member: it works on its own copy of the path
                // and returns its findings by value.
                ReadPicture read;
                const QSize size = QImageReader(path).size();
                // A size that cannot be read leaves the text empty, which the pane shows as "Not
                // known".
                if (size.isValid()) read.dimensions = QString::number(size.width()) + u" × " + QString::number(size.height());
                read.picture = decodePictureWithin(path, 4096);
                if (!read.picture)
                    read.message = QFileInfo::exists(path) ? pictureNotReadText() : pictureNotFoundText();
                return read;
            },
            [this, i](const ReadPicture& read) {
                Pane& pane = panes_[static_cast<size_t>(i)];
                pane.picture = read.picture;
                // A stored resolution wins over the one just read from the file.
                if (pane.dimensions.isEmpty()) pane.dimensions = read.dimensions;
                pane.dimensionsValue->setText(pane.dimensions.isEmpty() ? QStringLiteral("Not known") : pane.dimensions);
                if (!pane.picture) pane.canvas->setText(read.message);
                // A failed read settles its pane too. The pane that finishes second finds both
                // flags set, so the signal goes out once.
                pane.settled = true;
                drawPictures();
                if (panes_[0].settled && panes_[1].settled) Q_EMIT picturesSettled();
            });
    }
}

QWidget* PhotoCompareDialog::buildPane(int index, const QString& label) {
    Pane& pane = panes_[static_cast<size_t>(index)];
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* name = toneLabel(label + u": " + pane.item.fileName, 12, TextTone::Primary, 400, box, false);
    name->setToolTip(pane.item.filePath);
    column->addWidget(name);
    pane.area = new QScrollArea(box);
    pane.area->setAlignment(Qt::AlignCenter);
    pane.area->setWidgetResizable(true);
    pane.canvas = new QLabel(pictureNotShownText(), pane.area);
    pane.canvas->setAlignment(Qt::AlignCenter);
    pane.canvas->setWordWrap(true);
    pane.area->setWidget(pane.canvas);
    // Wheel events reach the viewport rather than the scroll area itself, so the filter has to sit
    // there.
    pane.area->viewport()->installEventFilter(this);
    column->addWidget(pane.area, 1);
    auto* facts = new QFormLayout;
    // A stored resolution is used as it is; otherwise the file's header is read.
    pane.dimensions = pane.item.resolution.value_or(QString());
    pane.dimensionsValue = toneLabel(pane.dimensions.isEmpty() ? QStringLiteral("Not known") : pane.dimensions, 11,
                                     TextTone::Primary, 400, box, false);
    facts->addRow(QStringLiteral("Dimensions"), pane.dimensionsValue);
    facts->addRow(QStringLiteral("File size"),
                  toneLabel(pane.item.fileSize ? formatByteCount(*pane.item.fileSize) : QStringLiteral("Not known"), 11,
                            TextTone::Primary, 400, box, false));
    // The date is cut off only after the change to local time: a photo taken at 23:30 UTC shows
    // the next day at UTC+2.
    facts->addRow(QStringLiteral("Date taken"),
                  toneLabel(pane.item.dateTaken ? formatYmd(pane.item.dateTaken->toLocalTime().date())
                                                : QStringLiteral("Not recorded"),
                            11, TextTone::Primary, 400, box, false));
    facts->addRow(QStringLiteral("Path"), toneLabel(pane.item.filePath, 11, TextTone::Primary, 400, box));
    column->addLayout(facts);
    QPushButton* remove = secondaryButton(u"Remove or delete " + label + u"…", box);
    remove->setObjectName(u"photo-compare-remove-" + label);
    remove->setToolTip(QStringLiteral("Keeps the other photo. Asks whether to take this one out of the library or "
                                      "delete its file."));
    connect(remove, &QPushButton::clicked, this, [this, index] {
        // Set before accept(), so the choice is ready for whoever reacts to the dialog closing.
        // Both close buttons use reject() and leave it empty.
        chosen_ = panes_[static_cast<size_t>(index)].item;
        accept();
    });
    column->addWidget(remove, 0, Qt::AlignLeft);
    return box;
}

// An index outside 0 and 1 is pulled to the nearest pane: -1 reads the first, 5 the second.
QString PhotoCompareDialog::dimensionsOf(int pane) const {
    return panes_[static_cast<size_t>(std::clamp(pane, 0, 1))].dimensions;
}

void PhotoCompareDialog::setZoom(double zoom) {
    // At 1.0 the whole photo fits its pane, so there is no smaller step. From 1.0 the ninth wheel
    // step gives about 7.45 and the tenth, about 9.31, is cut to 8.
    zoom_ = std::clamp(zoom, 1.0, 8.0);
    drawPictures();
}

void PhotoCompareDialog::drawPictures() {
    for (Pane& pane : panes_) {
        if (!pane.picture) continue;
        // With a 500 × 400 viewport and zoom 2 the room is 1000 × 800, and a 4000 × 3000 photo is
        // drawn at 1000 × 750. Scaling starts from the kept picture each time, so repeated zooming
        // does not blur it further.
        const QSize room = pane.area->viewport()->size() * zoom_;
        pane.canvas->setText({});
        pane.canvas->setPixmap(QPixmap::fromImage(pane.picture->scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

bool PhotoCompareDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel &&
        (watched == panes_[0].area->viewport() || watched == panes_[1].area->viewport())) {
        const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
        setZoom(turn > 0 ? zoom_ * 1.25 : zoom_ / 1.25);
        // Consuming the event keeps the scroll area from also scrolling on the same turn.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vlx

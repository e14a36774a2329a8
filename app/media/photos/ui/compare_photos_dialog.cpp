/*
 * Builds the whole comparison in the constructor: buildPane makes each side, the two pictures are
 * linked so that zoom and pan follow each other, and then both files are shown. A remove button
 * stores its pane's row and accepts the dialog, while the close buttons reject it and leave
 * chosen() empty, so the opener can tell the two endings apart. A size the library does not hold
 * is read from the file's header on a worker thread and filled in later.
 */
#include "app/media/photos/ui/compare_photos_dialog.h"

#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/formatters.h"
#include "app/core/guarded_continuation.h"
#include "app/media/photos/picture_facts.h"
#include "app/media/photos/ui/picture_viewer.h"
#include "app/ui_kit/basic_controls.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {

ComparePhotosDialog::ComparePhotosDialog(PictureCaches& caches, LibraryMediaItem a, LibraryMediaItem b,
                                         std::stop_token stop, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("photo-compare"));
    setWindowTitle(QStringLiteral("Compare photos"));
    // Without a parent the dialog keeps the size Qt gives it.
    if (parent != nullptr) {
        const QSize window = parent->window()->size();
        resize(int(window.width() * 0.94), int(window.height() * 0.94));
    }
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Compare photos"), 15, TextTone::Primary, 700, this), 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("photo-compare-close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);
    auto* panes = new QHBoxLayout;
    // buildPane sets a_ and b_ through its reference parameter, so the connections and showPicture
    // calls below have to come after both panes exist.
    panes->addWidget(buildPane(QStringLiteral("A"), a, a_, caches, stop), 1);
    panes->addWidget(buildPane(QStringLiteral("B"), b, b_, caches, stop), 1);
    layout->addLayout(panes, 1);
    // Linked in both directions, so this relies on setView not answering each call with a fresh
    // viewChanged.
    connect(a_, &ViewerPicture::viewChanged, b_, &ViewerPicture::setView);
    connect(b_, &ViewerPicture::viewChanged, a_, &ViewerPicture::setView);
    auto* buttons = new QHBoxLayout;
    QPushButton* reset = secondaryButton(QStringLiteral("Reset zoom"), this);
    connect(reset, &QPushButton::clicked, this, [this] {
        a_->resetZoom();
        b_->resetZoom();
    });
    QPushButton* done = secondaryButton(QStringLiteral("Close"), this);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(done);
    layout->addLayout(buttons);
    // Called once the panes are linked, so a view change during loading reaches the other side as
    // well.
    a_->showPicture(a.filePath);
    b_->showPicture(b.filePath);
}

// `picture` is an output: it refers to a_ or b_ and receives the new viewer, which the pane owns
// as its Qt parent. The label also ends the object names, as in "photo-compare-remove-A", which
// keeps the two sides' widgets apart.
QWidget* ComparePhotosDialog::buildPane(const QString& label, const LibraryMediaItem& row, ViewerPicture*& picture,
                                        PictureCaches& caches, std::stop_token stop) {
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    QLabel* name = toneLabel(label + QStringLiteral(": ") + QFileInfo(row.filePath).fileName(), 13, TextTone::Primary,
                             600, pane);
    name->setToolTip(row.filePath);
    column->addWidget(name);
    picture = new ViewerPicture(caches, std::move(stop), pane);
    column->addWidget(picture, 1);
    auto* facts = new QFormLayout;
    QLabel* dimensions = toneLabel(QStringLiteral("Not known"), 11, TextTone::Secondary, 400, pane);
    dimensions->setObjectName(QStringLiteral("photo-compare-dimensions-") + label);
    // The library's stored text wins, and the file is opened only when that is missing or blank.
    // The worker gets its own copy of the path, since `row` is a reference that may be gone by the
    // time it runs.
    if (row.resolution && !row.resolution->trimmed().isEmpty()) {
        dimensions->setText(*row.resolution);
    } else {
        // From the header alone, so a HEIC or TIFF photo gets its size as well.
        continueOnThreadOf(dimensions, QtConcurrent::run([path = row.filePath] { return readPictureFacts(path); }),
                           [dimensions](const PictureFacts& facts) {
                               // With just one side known the label stays at "Not known".
                               if (facts.width && facts.height)
                                   dimensions->setText(QStringLiteral("%1 × %2").arg(*facts.width).arg(*facts.height));
                           });
    }
    facts->addRow(QStringLiteral("Dimensions"), dimensions);
    facts->addRow(QStringLiteral("File size"),
                  toneLabel(row.fileSize ? formatByteCount(*row.fileSize) : QStringLiteral("Not known"), 11,
                            TextTone::Secondary, 400, pane));
    // Converted to local time before the date is cut off: a photo taken at 23:30 UTC shows the
    // next day in a zone two hours ahead.
    facts->addRow(QStringLiteral("Date taken"),
                  toneLabel(row.dateTaken ? formatYmd(row.dateTaken->toLocalTime().date()) : QStringLiteral("Not recorded"),
                            11, TextTone::Secondary, 400, pane));
    facts->addRow(QStringLiteral("Path"), toneLabel(row.filePath, 11, TextTone::Secondary, 400, pane));
    column->addLayout(facts);
    QPushButton* remove = secondaryButton(QStringLiteral("Remove or delete %1…").arg(label), pane);
    remove->setObjectName(QStringLiteral("photo-compare-remove-") + label);
    remove->setToolTip(QStringLiteral("Keeps the other photo. Asks whether to take this one out of the library or "
                                      "delete its file."));
    // The row is captured by value because the constructor's parameters it refers to are gone when
    // the button is clicked.
    connect(remove, &QPushButton::clicked, this, [this, row] {
        // Set before accept(), so that code run by the dialog's closing signals already finds the
        // row.
        chosen_ = row;
        accept();
    });
    column->addWidget(remove, 0, Qt::AlignLeft);
    return pane;
}

}  // namespace vlx

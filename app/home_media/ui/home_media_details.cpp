/*
 * Fills the side panel with one media item at a time. showItem builds a fresh body widget aside,
 * lets addField append the captions and values to it, has startPreview insert a clickable picture
 * block where the file has one, and hands the finished body to the scroll area at the end. The
 * event filter turns a mouse release on that block into a request carrying the path last shown.
 * addField and startPreview write into body_ and column_, so both must be set before either runs.
 */
#include "app/home_media/ui/home_media_details.h"

#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/formatters.h"
#include "app/home_media/home_media_browsing.h"
#include "app/home_media/ui/home_media_model.h"
#include "app/home_media/ui/home_media_thumbnails.h"
#include "app/home_media/ui/home_media_viewers.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>


namespace vlx {
namespace {

// The date is taken in local time, so 23:30 UTC reads as the next day one hour east of it. No time
// gives an empty string, which addField then leaves out.
QString ymdOf(const std::optional<QDateTime>& at) { return at ? formatYmd(at->toLocalTime().date()) : QString(); }

// A magnifying glass: a ring and its handle.
QIcon zoomIcon() {
    return QIcon(gridGlyphPixmap(24, 2.0, [](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        // The ring's line crosses the diagonal at 10 + 6.5 * 0.707, about 14.6, so a handle
        // starting at 15 joins it without entering the ring.
        painter.drawLine(QPointF(15, 15), QPointF(21, 21));
    }));
}

}  // namespace

HomeMediaDetails::HomeMediaDetails(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("homeMediaDetails"));
    setFixedWidth(300);
    // The body follows the viewport's width; with the horizontal bar switched off, a wider body
    // could not be scrolled into view.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The old body stays in place until setWidget at the end, which deletes it together with the old
// preview block and labels.
void HomeMediaDetails::showItem(const LibraryMediaItem& item) {
    shownPath_ = item.filePath;
    fields_.clear();
    body_ = new QWidget(this);
    column_ = new QVBoxLayout(body_);
    auto* header = new QHBoxLayout;
    QWidget* thumbnail = homeMediaTileHook()(item.mediaType, item.filePath, 40, [] {});
    // The hook may give no widget; the icon of the item's kind then fills the same 40 by 40 place.
    if (thumbnail == nullptr) thumbnail = toneIconLabel(homeMediaKindIcon(item.mediaType), 40, TextTone::Secondary);
    thumbnail->setParent(body_);
    thumbnail->setFixedSize(40, 40);
    header->addWidget(thumbnail);
    header->addSpacing(8);
    QLabel* name = toneLabel(displayNameOrFileStem(item), 14, TextTone::Primary, 700, body_);
    name->setObjectName(QStringLiteral("homeMediaDetailsName"));
    // Room for two lines of the name: at a line spacing of 18 that is 40 pixels.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    header->addWidget(name, 1);
    auto* close = panelCloseButton([this] { Q_EMIT closeRequested(); }, body_);
    close->setObjectName(QStringLiteral("homeMediaDetailsClose"));
    header->addWidget(close, 0, Qt::AlignTop);
    column_->addLayout(header);
    // The old block dies with the old body, so the pointer is cleared here; an item without a
    // preview would otherwise leave it dangling for eventFilter to compare with.
    previewBlock_ = nullptr;
    if (pictureRouteOf(item.mediaType, item.filePath) != PictureRoute::none) startPreview(item);

    addField(QStringLiteral("Type"), item.mediaType == u"HomeVideo" ? QStringLiteral("Home video") : item.mediaType);
    addField(QStringLiteral("File"), item.fileName);
    addField(QStringLiteral("Folder"), homeMediaFolderOf(item));
    addField(QStringLiteral("Path"), item.displayPath.value_or(QString()).isEmpty() ? item.filePath : *item.displayPath);
    if (item.isMissing)
        addField(QStringLiteral("Status"), QStringLiteral("Missing — VLX could not find it where it was indexed"));
    // The test is for a known size, so an empty file of 0 bytes still gets its row.
    if (item.fileSize) addField(QStringLiteral("Size"), formatByteCount(*item.fileSize));
    addField(QStringLiteral("Resolution"), item.resolution.value_or(QString()));
    addField(QStringLiteral("Duration"), item.duration.value_or(QString()));
    addField(QStringLiteral("Date taken"), ymdOf(item.dateTaken));
    addField(QStringLiteral("Artist"), item.artist.value_or(QString()));
    addField(QStringLiteral("Album"), item.album.value_or(QString()));
    addField(QStringLiteral("Genre"), item.genre.value_or(QString()));
    addField(QStringLiteral("Why it is here"), item.description.value_or(QString()));
    addField(QStringLiteral("Added"), ymdOf(item.addedAt));
    column_->addStretch(1);
    // The layout has to be on the body before this call, or the scroll area would not show its
    // contents properly.
    setWidget(body_);
}

// An empty value adds neither a row nor an entry to fields_, so fieldsText matches what is on
// screen. Callers can therefore pass optional values as empty strings without testing them first.
void HomeMediaDetails::addField(const QString& caption, const QString& value) {
    if (value.isEmpty()) return;
    column_->addSpacing(8);
    column_->addWidget(toneLabel(caption, 10, TextTone::Secondary, 600, body_));
    column_->addSpacing(2);
    QLabel* shown = toneLabel(value, 11, TextTone::Primary, 400, body_);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column_->addWidget(shown);
    fields_ << caption + u": " + value;
}

QString HomeMediaDetails::fieldsText() const {
    return fields_.join(u'\n');
}

void HomeMediaDetails::startPreview(const LibraryMediaItem& item) {
    previewBlock_ = new QWidget(body_);
    previewBlock_->setObjectName(QStringLiteral("homeMediaPreview"));
    previewBlock_->setCursor(Qt::PointingHandCursor);
    previewBlock_->installEventFilter(this);
    auto* block = new QVBoxLayout(previewBlock_);
    block->setContentsMargins(0, 0, 0, 0);
    // The picture, its ring and its failure sentence are the photos area's preview.
    QPointer<HomeMediaDetails> self(this);
    // The callback may run after the panel is gone; the QPointer is then null and no signal is
    // sent.
    QWidget* preview = homeMediaPreviewHook()(previewBlock_, item.mediaType, item.filePath, [self](bool shown) {
        if (self) Q_EMIT self->previewSettled(shown);
    });
    if (preview != nullptr) {
        // Mouse events pass through the picture to previewBlock_, the one widget the event filter
        // watches.
        preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        block->addWidget(preview);
    }
    block->addSpacing(4);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(4);
    QLabel* zoom = toneIconLabel(zoomIcon(), 12, TextTone::Accent, previewBlock_);
    zoom->setObjectName(QStringLiteral("homeMediaZoomIcon"));
    hint->addWidget(zoom);
    QLabel* full = toneLabel(QStringLiteral("Click to view full size"), 10, TextTone::Accent, 400, previewBlock_);
    hint->addWidget(full, 1);
    for (QLabel* label : {zoom, full}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    block->addLayout(hint);
    column_->addWidget(previewBlock_);
}

// A release of whichever button counts. It is consumed here, while events for other widgets or of
// other types go on to the scroll area.
bool HomeMediaDetails::eventFilter(QObject* watched, QEvent* event) {
    if (watched == previewBlock_ && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT fullSizeRequested(shownPath_);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace vlx

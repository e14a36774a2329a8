/*
 * Builds the pieces of the details page as self-contained widgets: headings, fact rows and the
 * track list. Content is fixed when a piece is built, while fonts, colours and most spacing are
 * set inside RestyleHook callbacks, which read the palette and scale each time they run. Nothing
 * here changes the data of a piece afterwards, so newer details need new widgets. The track list
 * turns the inventory into rows through trackListRows and hands each to trackRow; both list
 * builders fall back to a single muted sentence when there is nothing to show.
 */
#include "app/browse/ui/media_details/media_details_sections.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Looks the palette up on each call, so a hook that calls this gets the current colour and not one
// captured when the widget was built.
QColor roleColour(const QWidget* widget, PaletteRole role) {
    return paletteOf(widget).colorOf(role);
}

// A speaker with two sound waves, drawn like the kit's own glyphs.
QPixmap audioGlyph(const QColor& colour, int size, qreal ratio) {
    return gridGlyphPixmap(size, ratio, [&colour](QPainter& p) {
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath speaker;
        speaker.moveTo(4, 9);
        speaker.lineTo(8, 9);
        speaker.lineTo(13, 4.5);
        speaker.lineTo(13, 19.5);
        speaker.lineTo(8, 15);
        speaker.lineTo(4, 15);
        speaker.closeSubpath();
        p.drawPath(speaker);
        // Qt counts arc angles in sixteenths of a degree: starting at -60 and spanning 120 leaves
        // the right-hand part of each ellipse, from -60 to +60 degrees. Both ellipses are centred
        // on y = 12, as is the speaker (4.5 to 19.5), so the waves line up with it.
        p.drawArc(QRectF(12, 8, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(11, 4.5, 10, 15), -60 * 16, 120 * 16);
    });
}

// The line under a fact: the user palette's border, else the theme's, tinted
// towards the accent.
class FactDivider : public QFrame {
public:
    explicit FactDivider(QWidget* parent) : QFrame(parent) {
        setFixedHeight(1);
        setAutoFillBackground(true);
        new RestyleHook(this, [this] {
            // Starts from the widget's own palette and replaces just Window, the role that
            // autoFillBackground paints with.
            QPalette colours = palette();
            colours.setColor(QPalette::Window, roleColour(this, PaletteRole::Border));
            setPalette(colours);
        });
    }
};

}  // namespace

QLabel* scaledTextLabel(const QString& text, double size, PaletteRole role, int weight, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setWordWrap(true);
    new RestyleHook(label, [label, size, role, weight] {
        // The size stays in design units in the capture and is multiplied afresh on each run, so
        // scaling never accumulates: 13 at a factor of 1.5 gives 19.5, and back at 1 gives 13
        // again.
        label->setFont(fontOfSize(size * scaleFactorOf(label), weight));
        setTextColour(label, roleColour(label, role));
    });
    return label;
}

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    return scaledTextLabel(text, 13, PaletteRole::TextPrimary, 600, parent);
}

QWidget* detailsRows(const std::vector<FilmFact>& facts, QWidget* parent) {
    auto* rows = new QWidget(parent);
    rows->setObjectName(QStringLiteral("media-details-facts"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without facts the caller still gets a widget with the same object name, holding one sentence
    // in place of rows.
    if (facts.empty()) {
        column->addWidget(scaledTextLabel(QStringLiteral("Nothing has been read from this file yet."), 12,
                                          PaletteRole::TextMuted, 400, rows));
        return rows;
    }
    for (const FilmFact& fact : facts) {
        auto* row = new QWidget(rows);
        auto* line = new QHBoxLayout(row);
        auto* label = plainLabel(fact.label, row);
        label->setWordWrap(true);
        auto* value = plainLabel(fact.value, row);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The label has stretch 0 and keeps the fixed width set in the hook, while the value has
        // stretch 1 and takes the rest. Top alignment keeps the label level with the value's first
        // line when the value wraps.
        line->addWidget(label, 0, Qt::AlignTop);
        line->addWidget(value, 1, Qt::AlignTop);
        column->addWidget(row);
        // The divider is a sibling of the row and not part of it, so the row's padding does not
        // inset it; the last fact gets one too.
        column->addWidget(new FactDivider(rows));
        new RestyleHook(row, [row, line, label, value] {
            const ResponsiveScale scale = responsiveScaleOf(row);
            const QFont font = fontOfSize(scale.scaleByBlend(11));
            const int pad = px(scale.scaledSpacing(4));
            line->setContentsMargins(0, pad, 0, pad);
            label->setFixedWidth(px(scale.scaleByWidth(120)));
            label->setFont(font);
            value->setFont(font);
            // The muted role is the user palette's label colour when it sets
            // one, else #6B6B6B (light) or #808080 (dark).
            setTextColour(label, roleColour(row, PaletteRole::TextMuted));
            setTextColour(value, roleColour(row, PaletteRole::TextPrimary));
        });
    }
    return rows;
}

QWidget* trackRow(TrackListRow::Icon icon, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QLabel(row);
    mark->setObjectName(icon == TrackListRow::Icon::audio ? QStringLiteral("track-audio-icon")
                                                          : QStringLiteral("track-subtitle-icon"));
    line->addWidget(mark, 0, Qt::AlignTop);
    auto* words = plainLabel(text, row);
    words->setWordWrap(true);
    words->setObjectName(QStringLiteral("track-line"));
    line->addWidget(words, 1);
    new RestyleHook(row, [row, line, mark, words, icon] {
        const ResponsiveScale scale = responsiveScaleOf(row);
        const int side = px(scale.scaleByBlend(12));
        const QColor muted = roleColour(row, PaletteRole::TextMuted);
        const qreal ratio = row->devicePixelRatioF();
        // The pixmap has its colour, size and pixel ratio baked in, so it has to be drawn again in
        // the hook; a new palette alone would not change it.
        mark->setPixmap(icon == TrackListRow::Icon::audio
                            ? audioGlyph(muted, side, ratio)
                            : tintedPixmap(appIcon(QStringLiteral("subtitles")), muted, side, ratio));
        line->setSpacing(px(scale.scaledSpacing(6)));
        line->setContentsMargins(0, 0, 0, px(scale.scaledSpacing(3)));
        words->setFont(fontOfSize(11 * scaleFactorOf(row)));
        setTextColour(words, roleColour(row, PaletteRole::TextPrimary));
    });
    return row;
}

QString trackListNotReadText() {
    return QStringLiteral(
        "No track list has been read for this file yet. The quality probe fills this in when it reaches the file.");
}

QWidget* trackList(const std::optional<TrackInventory>& tracks, QWidget* parent) {
    auto* list = new QWidget(parent);
    list->setObjectName(QStringLiteral("media-details-tracks"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::optional<std::vector<TrackListRow>> rows = trackListRows(tracks);
    // An absent result is not the same as an empty one: absent gives the not-read sentence, while
    // a present but empty vector would leave the widget without rows.
    if (!rows) {
        column->addWidget(scaledTextLabel(trackListNotReadText(), 12, PaletteRole::TextMuted, 400, list));
        return list;
    }
    for (const TrackListRow& row : *rows) column->addWidget(trackRow(row.icon, row.text, list));
    return list;
}

}  // namespace vlx

#include "app/identify/ui/identify_status_line.h"

#include "app/identify/library_identify.h"
#include "app/identify/metadata/circuit_breaker.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kStatusLineWidth = 260;
constexpr int kStatusLineLines = 4;

}  // namespace

IdentifyStatusLine::IdentifyStatusLine(LibraryIdentify& identify, QWidget* parent)
    : QWidget(parent), identify_(identify), icon_(new QLabel(this)), text_(new ElidedLabel(QString(), kStatusLineLines, this)) {
    setObjectName(QStringLiteral("identify-status-line"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        icon_->setPixmap(glyphPixmap(Glyph::Warning, palette.cautionIconColor(), 14, devicePixelRatioF()));
        text_->setFont(fontOfSize(11));
        // On the page's own background, where the warning text colour (made
        // for the warning fill) would be dark on dark.
        setTextColour(text_, palette.cautionIconColor());
        fitText();
    });
    connect(&identify_, &LibraryIdentify::stateChanged, this, &IdentifyStatusLine::refresh);
    refresh();
}

QString IdentifyStatusLine::text() const {
    return text_->fullText();
}

QString IdentifyStatusLine::shownText() const {
    return text_->text();
}

// A short text keeps one line; a long one wraps at the line's width and is
// cut with an ellipsis on its last line.
void IdentifyStatusLine::fitText() {
    const QFontMetrics metrics(text_->font());
    const int widest = px(kStatusLineWidth * scaleFactorOf(this));
    const int width = std::min(widest, metrics.horizontalAdvance(text_->fullText()) + metrics.averageCharWidth());
    text_->setFixedSize(width, text_->heightForWidth(width));
}

void IdentifyStatusLine::refresh() {
    const LibraryIdentifyState state = identify_.state();
    const QString line = identifyStatusLineText(state.running, state.phase, state.notice.value_or(QString()));
    if (line == text_->fullText()) return;
    text_->setFullText(line);
    text_->setToolTip(line);
    fitText();
    setVisible(!line.isEmpty());
    // The walkthroughs wait for this line.
    if (!line.isEmpty()) qInfo().noquote() << QStringLiteral("IdentifyStatusLine: ") + line;
}

}  // namespace vlx

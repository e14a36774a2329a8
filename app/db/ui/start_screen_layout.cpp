/*
 * Supplies the scrolling, centred column and the text labels from which the start-up screens are
 * built.
 */
#include "app/db/ui/start_screen_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kColumnWidth = 560;
constexpr int kPadding = 32;

}  // namespace

QVBoxLayout* startScreenColumn(QWidget* host) {
    auto* scroll = new QScrollArea(host);
    // Lets the page follow the viewport's width, so labels wrap instead of keeping a fixed width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* page = new QWidget(scroll);
    auto* centring = new QHBoxLayout(page);
    auto* column = new QWidget(page);
    column->setMaximumWidth(kColumnWidth);
    centring->addStretch();
    // Only the column has a stretch factor, so it grows first; past its maximum the side stretches
    // share the rest equally. With 32 px padding, text gets at most 496 of the 560 px.
    centring->addWidget(column, 1);
    centring->addStretch();
    scroll->setWidget(page);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(12);
    return layout;
}

QLabel* startScreenLabel(const QString& text, int pixelSize, QWidget* parent, bool semiBold) {
    auto* label = new QLabel(text, parent);
    // Markup characters in a message are shown literally, not interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    if (semiBold) font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

}  // namespace vlx

/*
 * Turns scaled lengths, fonts and colours into the values that Qt widgets and style sheets take.
 * Pixel sizes pass through px(), so fonts and spaced text round the same way.
 */
#include "app/ui_kit/kit_style.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace vlx {

int px(double length) {
    // Rounds halves away from zero, then clamps: 2.5 gives 3 and -4.2 gives 0.
    return std::max(0, static_cast<int>(std::lround(length)));
}

QFont fontOfSize(double pixelSize, int weight) {
    QFont font = QApplication::font();
    // Qt needs a pixel size above zero; 0.3 rounds to 0, so it becomes 1.
    font.setPixelSize(std::max(1, px(pixelSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QString cssColor(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'f', 3));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void setSpacedText(QLabel* label, const QString& text, const QColor& colour, double pixelSize, int lineHeightPercent) {
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    // The text goes in last: a "%1" typed in it would otherwise be filled by a later arg(). name()
    // leaves out the colour's opacity.
    label->setText(QStringLiteral("<p style=\"margin:0; white-space:pre-wrap; color:%1; font-size:%2px; "
                                  "line-height:%3%;\">%4</p>")
                       .arg(colour.name())
                       .arg(std::max(1, px(pixelSize)))
                       .arg(lineHeightPercent)
                       .arg(text.toHtmlEscaped()));
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Widgets differ in the role they draw text with, so all three are set.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

}  // namespace vlx

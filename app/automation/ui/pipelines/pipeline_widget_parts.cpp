/*
 * Builds the small buttons and text lines the cards share; the line helpers all go through
 * cardLine, so size and text format are set in one place.
 */
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"

#include <QLabel>
#include <QToolButton>

namespace vlx {

QToolButton* flatTextButton(const QString& text, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setObjectName(name);
    // Focus comes by Tab and by click, so a clicked button holds the focus.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

QLabel* cardLine(const QString& text, TextTone tone, QWidget* parent, int weight) {
    QLabel* label = toneLabel(text, 12, tone, weight, parent);
    // Names and messages may contain "<" or "&"; they must show as typed, not as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* cardWarningLine(const QString& text, QWidget* parent) {
    return cardLine(text, TextTone::Warning, parent);
}

QLabel* toneLine(const QString& text, TextTone tone, const QString& name, QWidget* parent) {
    QLabel* label = cardLine(text, tone, parent);
    label->setObjectName(name);
    return label;
}

QLabel* toneLine(const QString& text, PaletteColour colour, const QString& name, QWidget* parent) {
    QLabel* label = toneLine(text, TextTone::Secondary, name, parent);
    // Replaces the Secondary tone the line was just made with.
    setTextTone(label, std::move(colour));
    return label;
}

}  // namespace vlx

#include "app/automation/ui/pipelines/pipeline_widget_parts.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QToolButton>

namespace vlx {

QToolButton* flatTextButton(const QString& text, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(true);
    return button;
}

QLabel* cardLine(const QString& text, TextTone tone, QWidget* parent, int weight) {
    QLabel* label = toneLabel(text, 12, tone, weight, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* cardWarningLine(const QString& text, QWidget* parent) {
    QLabel* label = cardLine(text, TextTone::Secondary, parent);
    new RestyleHook(label, [label] { setTextColour(label, paletteOf(label).warningTextColor()); });
    return label;
}

QLabel* colouredLine(const QString& text, const QColor& colour, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

}  // namespace vlx

/*
 * Builds the small widgets that the sections and type fields put together, and the check line that
 * judges their text. The builder functions return widgets without a parent, which a caller takes
 * over by adding them to a layout. RuleCheckLine keeps the last verdict's tone, so a restyle can
 * colour the line again without checking the text again.
 */
#include "app/naming/ui/rule_editors/rule_field_widgets.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vlx {

QLineEdit* monospaceBox(const QString& objectName, const QString& placeholder, const QString& text) {
    auto* box = new QLineEdit(text);
    box->setObjectName(objectName);
    box->setPlaceholderText(placeholder);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return box;
}

void showBoxText(QLineEdit* box, const QString& text) {
    // setText moves the cursor to the end, which would disturb typing in the middle when an edit
    // is shown back.
    if (box->text() != text) box->setText(text);
}

QWidget* labelledField(const QString& label, QWidget* field) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(toneLabel(label, 12, TextTone::Secondary, 500));
    column->addWidget(field);
    return holder;
}

RuleCheckLine::RuleCheckLine(const QString& objectName, CheckMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    hide();
    new RestyleHook(this, [this] { restyle(); });
}

void RuleCheckLine::showCheckOf(const QString& text) {
    const std::optional<CheckLineText> line = checkLineFor(text, mode_);
    if (!line) {
        // The tone goes together with the text, so tone() never reports a verdict that is no
        // longer shown.
        tone_.reset();
        clear();
        hide();
        return;
    }
    tone_ = line->tone;
    setText(line->text);
    restyle();
    show();
}

void RuleCheckLine::restyle() {
    setFont(fontOfSize(11));
    // The font is set even without a verdict; a colour needs a tone to choose by.
    if (!tone_) return;
    const AppPalette palette = paletteOf(this);
    switch (*tone_) {
        case CheckTone::Valid:
            setTextColour(this, palette.successColor());
            break;
        case CheckTone::Warning:
            setTextColour(this, palette.warningTextColor());
            break;
        case CheckTone::Error:
            setTextColour(this, palette.errorTextColor());
            break;
    }
}

}  // namespace vlx

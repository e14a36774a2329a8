#include "app/safety/ui/security_page_blocks.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vlx {
namespace {

void showNotice(QWidget* context, NoticeSeverity severity, const QString& title, const QString& text) {
    if (context == nullptr) return;
    NoticeSpec spec;
    spec.title = title;
    if (!text.isEmpty()) {
        QLabel* label = plainLabel(text);
        label->setWordWrap(true);
        spec.content = label;
        spec.longContent = true;
    }
    spec.severity = severity;
    spec.closable = true;
    NoticeHost::of(context)->show(spec);
}

const char kToneProperty[] = "vlxMessageTone";

void restyleMessageBox(PaintedPanel* box) {
    const AppPalette palette = paletteOf(box);
    const NoticeLook look = noticeLook(static_cast<NoticeSeverity>(box->property(kToneProperty).toInt()), palette);
    box->setFill(look.fill);
    box->setBorder(look.text.lighter(110), 1);
    if (auto* icon = box->findChild<QLabel*>(QStringLiteral("message-box-icon"))) {
        icon->setPixmap(glyphPixmap(look.glyph, look.text, 18, box->devicePixelRatioF()));
    }
    if (QLabel* label = messageBoxText(box)) setTextColour(label, look.text);
}

}  // namespace

PaintedPanel* messageBox(const QString& objectName, NoticeSeverity tone, const QString& text) {
    auto* box = new PaintedPanel;
    box->setObjectName(objectName);
    box->setRadius(8);
    box->setProperty(kToneProperty, static_cast<int>(tone));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("message-box-icon"));
    icon->setFixedSize(18, 18);
    row->addWidget(icon, 0, Qt::AlignTop);
    QLabel* label = plainLabel(text);
    label->setObjectName(objectName + QStringLiteral("-text"));
    label->setWordWrap(true);
    row->addWidget(label, 1);
    new RestyleHook(box, [box] { restyleMessageBox(box); });
    return box;
}

void setMessageBoxTone(PaintedPanel* box, NoticeSeverity tone) {
    box->setProperty(kToneProperty, static_cast<int>(tone));
    restyleMessageBox(box);
}

QLabel* messageBoxText(PaintedPanel* box) {
    return box->findChild<QLabel*>(box->objectName() + QStringLiteral("-text"));
}

QLabel* sectionHeading(const QString& text) {
    return toneLabel(text, 15, TextTone::Primary, 600);
}

QLabel* sectionLine(const QString& text) {
    return toneLabel(text, 12, TextTone::Secondary);
}

void showSuccessNotice(QWidget* context, const QString& message) {
    showNotice(context, NoticeSeverity::Success, QStringLiteral("Success"), message);
}

void showRuleChangedNotice(QWidget* context, const QString& title) {
    if (context == nullptr || !context->isVisible()) return;
    showNotice(context, NoticeSeverity::Success, title, {});
}

void showWarningNotice(QWidget* context, const QString& title) {
    showNotice(context, NoticeSeverity::Warning, title, {});
}

void showErrorNotice(QWidget* context, const QString& title, const QString& text) {
    showNotice(context, NoticeSeverity::Error, title, text);
}

}  // namespace vlx

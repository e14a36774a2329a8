#include "app/ui_kit/clipboard_copy.h"

#include "app/ui_kit/notices.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

namespace vlx {

void copyToClipboardWithNotice(QWidget* context, const QString& text, const QString& label) {
    QApplication::clipboard()->setText(text);
    // The confirmation waits for the next turn of the event loop, so a view
    // that closed meanwhile (or was destroyed) shows nothing.
    QTimer::singleShot(0, context, [context, label] {
        if (!context->isVisible()) return;
        NoticeSpec spec;
        spec.title = QStringLiteral("Copied ") + label;
        spec.severity = NoticeSeverity::Success;
        NoticeHost::of(context)->show(spec, std::chrono::milliseconds(3500));
    });
}

}  // namespace vlx

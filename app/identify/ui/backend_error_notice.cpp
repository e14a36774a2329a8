/*
 * Builds a warning notice from a hosted-service error and shows it through the NoticeHost of the
 * given widget. showBackendErrorOver receives the prepared notice in a callback, trims it when the
 * screen already shows the same sentence, and passes it to showBackendErrorNotice, which lays out
 * the optional text and copy button.
 */
#include "app/identify/ui/backend_error_notice.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

QPointer<NoticeBar> showBackendErrorNotice(QWidget* context, const BackendErrorNotice& notice) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (!notice.body.isEmpty()) {
        QLabel* body = plainLabel(notice.body);
        body->setObjectName(QStringLiteral("vlxBackendErrorBody"));
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(body);
    }
    if (!notice.copyText.isEmpty()) {
        QPushButton* copy = secondaryButton(QStringLiteral("Copy details for support"));
        copy->setObjectName(QStringLiteral("vlxBackendErrorCopy"));
        // The text is captured by value because the click comes after this function has returned,
        // when `notice` may be gone.
        QObject::connect(copy, &QPushButton::clicked, copy,
                         [text = notice.copyText] { QGuiApplication::clipboard()->setText(text); });
        column->addWidget(copy, 0, Qt::AlignLeft);
    }
    NoticeSpec spec;
    spec.title = notice.title;
    spec.content = content;
    spec.severity = NoticeSeverity::Warning;
    spec.longContent = true;
    spec.closable = true;
    return NoticeHost::of(context)->show(spec, notice.displayTime);
}

QPointer<NoticeBar> showBackendErrorOver(QWidget* context, const BackendError& envelope,
                                         const std::optional<QString>& shownOnScreen) {
    // Stays null when showBackendError does not call the presenter.
    QPointer<NoticeBar> shown;
    showBackendError(envelope, [context, &shown, &shownOnScreen](const BackendErrorNotice& notice) {
        // An unset `shownOnScreen` equals no message, so the full notice appears.
        if (shownOnScreen != notice.message) {
            shown = showBackendErrorNotice(context, notice);
            return;
        }
        BackendErrorNotice withoutMessage = notice;
        // Only the body changes; title, copy text and display time carry over. An empty support
        // text leaves the body label out.
        withoutMessage.body = notice.supportText;
        shown = showBackendErrorNotice(context, withoutMessage);
    });
    return shown;
}

}  // namespace vlx

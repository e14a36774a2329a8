#include "app/views/ui/dashboard/compliance/compliance_rename_action.h"

#include "app/core/guarded_continuation.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"
#include "app/views/dashboard/compliance/compliance_figures.h"
#include "app/views/dashboard/dashboard_services.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPromise>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace vlx {

namespace {

using RenameAnswer = Result<ComplianceRenameResult>;

void showResult(QWidget* view, const DashboardServices& services, const ComplianceRenameResult& result) {
    const bool nothing = result.message.has_value();
    NoticeSpec spec;
    spec.title = nothing ? QStringLiteral("Nothing was renamed")
                         : QStringLiteral("Renamed %1 file%2").arg(result.renamed).arg(pluralS(result.renamed));
    spec.severity = !nothing && result.notRenamed.isEmpty() && result.keptSubtitles.isEmpty() ? NoticeSeverity::Success
                                                                                              : NoticeSeverity::Warning;
    spec.closable = true;
    spec.longContent = true;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(nothing ? *result.message : complianceRenameNotes(result).join(u' '));
    text->setObjectName(QStringLiteral("complianceRenameNotes"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    column->addWidget(text);
    if (result.renamed > 0 && services.openTrackRecord) {
        auto* viewRecord = new LinkButton(QStringLiteral("View"), content);
        const DashboardServices* held = &services;
        QObject::connect(viewRecord, &QPushButton::clicked, viewRecord, [held] { held->openTrackRecord(); });
        column->addWidget(viewRecord, 0, Qt::AlignLeft);
    }
    spec.content = content;
    NoticeHost::of(view)->show(spec, std::chrono::seconds(10));
}

void startRename(QWidget* view, const DashboardServices& services, const QList<ComplianceFinding>& findings,
                 const std::function<void(bool)>& running) {
    if (running) running(true);
    auto promise = std::make_shared<QPromise<RenameAnswer>>();
    QFuture<RenameAnswer> answer = promise->future();
    promise->start();
    const DashboardServices* held = &services;
    services.runInBackground([held, findings, promise](std::stop_token) {
        try {
            promise->addResult(RenameAnswer(held->renameComplianceFindings(findings)));
        } catch (const std::exception& error) {
            promise->addResult(RenameAnswer(tl::make_unexpected(QString::fromUtf8(error.what()))));
        }
        promise->finish();
    });
    QPointer<QWidget> shown(view);
    continueOnThreadOf(view, answer, [shown, held, running](const RenameAnswer& renamed) {
        if (running) running(false);
        if (!shown || !shown->isVisible()) return;
        if (!renamed) {
            // Opened, not exec'd: a redraw of the section may come meanwhile.
            auto* box = new QMessageBox(
                QMessageBox::Warning, QStringLiteral("Could not rename the files"),
                renamed.error() + QStringLiteral("\n\nNothing past the error was renamed. Try again, or "
                                                 "send them to the Switching Yard."),
                QMessageBox::Close, shown);
            box->setTextFormat(Qt::PlainText);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
            return;
        }
        showResult(shown, *held, *renamed);
    });
}

}  // namespace

void runComplianceRename(QWidget* view, const DashboardServices& services, const QList<ComplianceFinding>& findings,
                         std::function<void(bool running)> running) {
    if (findings.isEmpty() || !services.renameComplianceFindings || !services.runInBackground) return;
    const qsizetype count = findings.size();
    ConfirmQuestion question;
    question.title = QStringLiteral("Rename %1 file%2?").arg(count).arg(pluralS(count));
    question.text = QStringLiteral(
        "Each file gets the name your naming rules give it, in the folder it is in now. Subtitles beside it are "
        "renamed with it. The rename appears in Track Record and can be undone there as one action.");
    question.accept = QStringLiteral("Rename");
    question.boxName = QStringLiteral("ChecksQuestion");
    QPointer<QWidget> shown(view);
    const DashboardServices* held = &services;
    openConfirmQuestion(view, question, [shown, held, findings, running = std::move(running)] {
        if (shown && shown->isVisible()) startRename(shown, *held, findings, running);
    });
}

}  // namespace vlx

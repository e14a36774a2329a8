// The Match Checker page's "Rename the file": an issue's file gets the name
// the scan suggested, in its own folder, after the user agreed.

#include "app/library/scan/path_access_guard.h"
#include "app/library/ui/match_checker/match_checker_view.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QDebug>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace vlx {

using match_audit::IssueRenameCheck;
using match_audit::IssueRenameOutcome;
using match_audit::IssueRenamePlan;
using match_audit::IssueRenameStatus;

namespace {

const QString kFileGoneTitle = QStringLiteral("This file is no longer on this computer");
const QString kFileGoneNext = QStringLiteral("Scan servers again to clear it, or choose Ignore.");

bool confirmFileRename(QWidget* parent, const QString& current, const QString& newName) {
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, QStringLiteral("Rename file"),
                                                u"Current: " + current.toHtmlEscaped() + u"<br><b>New: " +
                                                    newName.toHtmlEscaped() + u"</b>",
                                                QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::RichText);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* rename = box->addButton(QStringLiteral("Rename"), QMessageBox::AcceptRole);
    box->setDefaultButton(cancel);
    box->exec();
    if (!box) return false;
    const bool confirmed = box->clickedButton() == rename;
    delete box;
    return confirmed;
}

void tellNameTaken(QWidget* page, const QString& newName) {
    showTextNotice(page,
                   u"Another file is already called \"" + newName + u"\" in that folder, so nothing was renamed.",
                   {std::nullopt, std::chrono::milliseconds(8000),
                    QStringLiteral("Rename or move that file first, then try again.")});
}

void tellRenameOutcome(QWidget* page, const IssueRenamePlan& plan, const IssueRenameOutcome& outcome) {
    switch (outcome.status) {
        case IssueRenameStatus::renamed: {
            const QString title = u"Renamed to " + plan.newName;
            qInfo().noquote() << u"MatchCheckerView: notice \"" + title + u'"';
            if (outcome.recorded) {
                NoticeHost::of(page)->show({title, nullptr, NoticeSeverity::Success, true, true});
            } else {
                NoticeHost::of(page)->show(
                    {title,
                     toneLabel(QStringLiteral("The change could not be saved to Track Record, so it cannot be "
                                              "undone from inside the app."),
                               12, TextTone::Secondary),
                     NoticeSeverity::Warning, true, true});
            }
            return;
        }
        case IssueRenameStatus::taken: tellNameTaken(page, plan.newName); return;
        case IssueRenameStatus::failed:
            showTextNotice(page, QStringLiteral("Could not rename this file"),
                           {outcome.error, std::chrono::milliseconds(8000),
                            outcome.oldPathGone
                                ? u"This file is no longer on this computer. " + kFileGoneNext
                                : QStringLiteral("Check the file is not open in another program, then try again.")});
            return;
    }
}

}  // namespace

void MatchCheckerView::renameIssueFile(const ServerMatchIssue& issue, std::function<void()> done) {
    if (!services_.renameFile) return done();
    const PathAccessGuard* guard = services_.accessGuard ? services_.accessGuard : &pathAccessGuardInstance();
    calls_.run<IssueRenamePlan>(
        [issue, guard](std::stop_token) { return match_audit::planIssueRename(issue, *guard); },
        [this, issue, done](const IssueRenamePlan& plan) {
            switch (plan.check) {
                case IssueRenameCheck::fileGone:
                    showTextNotice(this, kFileGoneTitle, {std::nullopt, std::chrono::milliseconds(8000), kFileGoneNext});
                    return done();
                case IssueRenameCheck::outsideAllowed:
                    showTextNotice(this, QStringLiteral("File is outside allowed directories"));
                    return done();
                case IssueRenameCheck::noName: return done();
                case IssueRenameCheck::taken: tellNameTaken(this, plan.newName); return done();
                case IssueRenameCheck::ready: break;
            }
            const auto confirm = services_.confirmRename ? services_.confirmRename : &confirmFileRename;
            if (!confirm(this, QFileInfo(plan.file).fileName(), plan.newName)) return done();
            calls_.run<IssueRenameOutcome>(
                [rename = *services_.renameFile, issue, plan](std::stop_token) { return rename.rename(issue, plan); },
                [this, plan, done](const IssueRenameOutcome& outcome) {
                    done();
                    tellRenameOutcome(this, plan, outcome);
                });
        });
}

}  // namespace vlx

/*
 * Lays out the settings page for media servers and runs the guarded edit and removal of a saved
 * one. The page passes user actions to its ServerIntegrationsState and rebuilds only the server
 * list when that state reports a change, so the add form stays in place. Edits and removals ask
 * for the app lock first, then put their own question, and only then change the state. The edit
 * flow, the dialogs and the notice function are free functions, so that the health banner can use
 * them too.
 */
#include "app/servers/ui/server_integrations_page.h"

#include "app/servers/ui/add_server_form.h"
#include "app/servers/ui/connected_servers_section.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::servers {
namespace {

// There is no default case, so a compiler can warn when a new level is not handled. The error
// level leaves the switch and shares the final return with any value outside the enum.
NoticeSeverity noticeSeverityOf(ServerNoticeLevel level) {
    switch (level) {
        case ServerNoticeLevel::info:
            return NoticeSeverity::Info;
        case ServerNoticeLevel::success:
            return NoticeSeverity::Success;
        case ServerNoticeLevel::warning:
            return NoticeSeverity::Warning;
        case ServerNoticeLevel::error:
            break;
    }
    return NoticeSeverity::Error;
}

}  // namespace

bool confirmServerRemoval(QWidget* over, const ServerConnectionRow& row) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Remove server?");
    question.text = serverRemovalQuestion(row);
    question.cancel = QStringLiteral("Keep");
    question.accept = QStringLiteral("Remove");
    question.tone = QuestionTone::warning;
    question.destructive = true;
    return askToConfirm(over, question);
}

std::optional<EditServerResult> askServerEdit(QWidget* over, const ServerConnectionRow& row,
                                              const std::optional<ServerFailure>& problem, EditServerTest test) {
    EditServerDialog dialog(row, problem, std::move(test), over);
    // exec() runs a nested event loop, so signals and deletions go on while the dialog is open.
    // Callers have to check their own objects again afterwards.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.result();
}

void showServerNotice(QWidget* page, const ServerNotice& notice) {
    // A notice for a hidden page is dropped, not kept for later. Several views can each have their
    // own state and pass their notices here, and only a visible one speaks.
    if (page == nullptr || !page->isVisible()) return;
    QWidget* detail = notice.detail ? toneLabel(*notice.detail, 13, TextTone::Primary) : nullptr;
    NoticeHost::of(page)->show({notice.text, detail, noticeSeverityOf(notice.level), detail != nullptr, true});
}

ServerIntegrationsPage::ServerIntegrationsPage(ServerIntegrationsServices services,
                                               ServerIntegrationsQuestions questions, QWidget* parent)
    : QWidget(parent),
      questions_(std::move(questions)),
      state_(new ServerIntegrationsState(std::move(services), this)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(toneIconLabel(appIcon(QStringLiteral("server")), 24, TextTone::Primary), 0, Qt::AlignVCenter);
    header->addWidget(toneLabel(QStringLiteral("Server Integrations"), 20, TextTone::Primary, 600), 1);
    column->addLayout(header);
    column->addWidget(toneLabel(QStringLiteral("Connect Plex or Jellyfin endpoints. Tokens are stored in "
                                               "OS-keychain-backed secure storage."),
                                13, TextTone::Secondary));
    column->addSpacing(12);
    // A fixed place above the form for the replaceable list. showServers() swaps its content
    // without moving the form or losing what was typed there.
    serversSlot_ = new QVBoxLayout;
    column->addLayout(serversSlot_);
    // The callback reads questions_ when it is called, and passes the page as the widget to open
    // over.
    form_ = new AddServerForm(
        *state_, [this](const QString& type) { questions_.openTokenHelp(this, type); }, content);
    column->addWidget(form_);
    sections_ = new QVBoxLayout;
    column->addLayout(sections_);
    column->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));

    connect(state_, &ServerIntegrationsState::changed, this, &ServerIntegrationsPage::showServers);
    connect(state_, &ServerIntegrationsState::notice, this,
            [this](const ServerNotice& notice) { showServerNotice(this, notice); });
    // Shows the state's present status at once; later ones arrive through the changed signal. It
    // needs serversSlot_ from above.
    showServers();
}

void ServerIntegrationsPage::addSection(QWidget* section) {
    sections_->addSpacing(16);
    sections_->addWidget(section);
}

void ServerIntegrationsPage::showServers() {
    // The old part is deleted later because this rebuild can be started by a button inside it,
    // such as an answer to the certificate prompt.
    if (serversPart_) serversPart_->deleteLater();
    // Both widgets belong to the old part. Clearing the pointers makes serversSection() and
    // loadErrorLabel() return null unless the present status creates them again.
    section_ = nullptr;
    loadError_ = nullptr;
    serversPart_ = new QWidget;
    auto* column = new QVBoxLayout(serversPart_);
    column->setContentsMargins(0, 0, 0, 0);
    switch (state_->listStatus()) {
        case ServerIntegrationsState::ListStatus::loading:
            column->addWidget(new ProgressRing(24, 3), 0, Qt::AlignLeft);
            break;
        case ServerIntegrationsState::ListStatus::failed:
            loadError_ = toneLabel(QStringLiteral("Could not load your servers: ") + state_->listError(), 13,
                                   TextTone::Secondary);
            column->addWidget(loadError_);
            break;
        case ServerIntegrationsState::ListStatus::loaded: {
            column->addWidget(new CertificateChangePrompt(
                state_->rows(), [this](qint64 id) { state_->trustCertificate(id); },
                [this](qint64 id) { state_->keepBlockingCertificate(id); }));
            ServerRowActions actions;
            actions.rescan = [this](const ServerConnectionRow& row) { state_->rescan(row); };
            // Both are behind the app lock: without its check neither is offered.
            if (questions_.confirmWithPin) {
                actions.edit = [this](const ServerConnectionRow& row) { edit(row); };
                actions.remove = [this](const ServerConnectionRow& row) { remove(row); };
            }
            section_ = new ConnectedServersSection(*state_, actions, [this] { state_->rescanAll(); });
            column->addWidget(section_);
            break;
        }
    }
    serversSlot_->addWidget(serversPart_);
}

// Each question may run an event loop in which the state's owner is destroyed, so the state is
// watched through a guarded pointer and checked again after each step.
void editServerFromSettings(QWidget* over, ServerIntegrationsState& state, const ServerIntegrationsQuestions& questions,
                            const ServerConnectionRow& row, const std::optional<ServerFailure>& problem) {
    QPointer<ServerIntegrationsState> alive(&state);
    // The empty check comes first because calling an empty std::function throws. A refused check
    // ends the edit before the dialog opens.
    if (!questions.confirmWithPin || !questions.confirmWithPin(over, editServerPinAction(row.name), kNothingChanged)) {
        return;
    }
    if (!alive) return;
    // The dialog's connection test keeps the guarded pointer and a copy of the id, not a reference
    // to the state, so it can be called after the state is gone and then does nothing.
    EditServerTest test = [alive, id = row.id](const ServerConnectionDraft& draft,
                                               std::function<void(const std::optional<ServerFailure>&)> answered) {
        if (alive) alive->testDraft(id, draft, std::move(answered));
    };
    const std::optional<EditServerResult> result = questions.askEdit(over, row, problem, std::move(test));
    // A cancelled dialog gives no result, and nothing is saved.
    if (!alive || !result) return;
    alive->editServer(row.id, *result);
}

void ServerIntegrationsPage::edit(const ServerConnectionRow& row) {
    editServerFromSettings(this, *state_, questions_, row, state_->problemOf(row.name));
}

void ServerIntegrationsPage::remove(const ServerConnectionRow& row) {
    QPointer<ServerIntegrationsPage> self(this);
    if (!questions_.confirmWithPin ||
        !questions_.confirmWithPin(this, removeServerPinAction(row.name), kNothingRemoved)) {
        return;
    }
    // The order matters: the page is checked before questions_ is used, since that is its member,
    // and again after the question, since the page may have gone while it was open. Anything but a
    // yes leaves the server as it is.
    if (!self || !questions_.confirmRemoval(this, row) || !self) return;
    state_->removeServer(row.id);
}

}  // namespace vlx::servers

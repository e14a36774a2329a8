/*
 * Builds the list of saved servers and the certificate warnings as snapshots: the constructors
 * read the rows and the rescan state once and connect to no signal of the state. To show a change,
 * the owner has to build the widgets anew. Clicks travel outwards through the functions passed in,
 * with a copy of the row or its id, so the widgets change no server themselves.
 * ConnectedServersSection creates one ConnectedServerRow per saved server, while
 * CertificateChangePrompt works from the row list alone.
 */
#include "app/servers/ui/connected_servers_section.h"

#include "app/servers/server_integrations_state.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/settings_blocks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx::servers {
namespace {

// Makes the flat icon button shared by the row's actions. Edit and remove pass an empty tooltip,
// because theirs depends on whether the action is offered and is set later through OfferedAction.
QToolButton* serverRowButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(appIcon(icon));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

ConnectedServerRow::ConnectedServerRow(const ServerConnectionRow& row, bool rescanning,
                                       const std::optional<QString>& problem, const ServerRowActions& actions,
                                       QWidget* parent)
    : QWidget(parent),
      badge_(toneLabel(row.serverType.toUpper(), 11, TextTone::Accent, 700, this, false)),
      name_(toneLabel(row.name, 14, TextTone::Primary, 600, this, false)),
      url_(new ElidedLabel(row.url, 1, this)),
      rescan_(
          serverRowButton(QStringLiteral("sync"), QStringLiteral("Ask this server to rescan its libraries now"), this)),
      edit_(serverRowButton(QStringLiteral("settings"), QString(), this)),
      remove_(serverRowButton(QStringLiteral("trash"), QString(), this)) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 6, 0, 6);
    line->addWidget(badge_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name_);
    texts->addWidget(url_);
    // Without a problem the label is never created and problemLabel() stays null, so callers must
    // check it.
    if (problem) {
        // A plain label with a restyle of its own: a tone label's restyle
        // would put the ordinary text colour back over the warning colour.
        problem_ = plainLabel(*problem, this);
        // The row id keeps the names of different servers apart: id 7 gives "server-problem-7",
        // and its buttons follow the same pattern.
        problem_->setObjectName(QStringLiteral("server-problem-") + QString::number(row.id));
        problem_->setWordWrap(true);
        // Font and colour are looked up inside the hook, so each run takes them from the palette
        // in force at that moment.
        new RestyleHook(problem_, [label = problem_] {
            label->setFont(fontOfSize(12));
            setTextColour(label, paletteOf(label).warningTextColor());
        });
        texts->addWidget(problem_);
    }
    line->addLayout(texts, 1);
    // localMark() stays null for a server that is not marked local.
    if (row.isLocal) {
        local_ = toneIconLabel(appIcon(QStringLiteral("home")), 16, TextTone::Secondary, this);
        local_->setToolTip(QStringLiteral("Local network only"));
        line->addWidget(local_, 0, Qt::AlignVCenter);
    }
    // The ring is added before the button, so it stands to its left. The button stays in place but
    // disabled, which prevents a second request for this server while one runs.
    if (rescanning) {
        rescan_->setEnabled(false);
        line->addWidget(new ProgressRing(16, 2, this), 0, Qt::AlignVCenter);
    }
    line->addWidget(rescan_);
    line->addWidget(edit_);
    rescan_->setObjectName(QStringLiteral("server-rescan-") + QString::number(row.id));
    edit_->setObjectName(QStringLiteral("server-edit-") + QString::number(row.id));
    remove_->setObjectName(QStringLiteral("server-remove-") + QString::number(row.id));
    line->addWidget(remove_);
    // The row is captured by copy, because the caller's reference need not live as long as this
    // widget. The rescan is connected without an empty check, unlike edit and remove, so it must
    // be set.
    connect(rescan_, &QToolButton::clicked, this, [row, act = actions.rescan] { act(row); });
    OfferedAction::backedBy(actions.edit).applyTo(*edit_, QStringLiteral("Edit this server's settings"));
    OfferedAction::backedBy(actions.remove).applyTo(*remove_, QStringLiteral("Remove this server"));
    // An empty function throws when called, so the click is connected only if there is an action
    // behind it.
    if (actions.edit) connect(edit_, &QToolButton::clicked, this, [row, act = actions.edit] { act(row); });
    if (actions.remove) connect(remove_, &QToolButton::clicked, this, [row, act = actions.remove] { act(row); });
}

ConnectedServersSection::ConnectedServersSection(const ServerIntegrationsState& state, const ServerRowActions& actions,
                                                 std::function<void()> rescanAll, QWidget* parent)
    : QWidget(parent) {
    const auto& rows = state.rows();
    QList<QWidget*> children;
    // With no servers this stays null and the card gets no header button; rescanAllButton() then
    // returns null as well.
    QWidget* trailing = nullptr;
    if (!rows.empty()) {
        trailing = new QWidget;
        auto* header = new QHBoxLayout(trailing);
        header->setContentsMargins(0, 0, 0, 0);
        rescanAll_ = secondaryButton(
            state.rescanningAll() ? QStringLiteral("Rescanning…") : QStringLiteral("Rescan all"), trailing);
        rescanAll_->setToolTip(QStringLiteral("Ask every configured server to rescan its libraries"));
        // Depends on the rescan of the whole list alone: a single server being rescanned disables
        // its own row's button, not this one.
        rescanAll_->setEnabled(!state.rescanningAll());
        if (state.rescanningAll()) header->addWidget(new ProgressRing(16, 2, trailing), 0, Qt::AlignVCenter);
        header->addWidget(rescanAll_);
        connect(rescanAll_, &QPushButton::clicked, this, [rescanAll = std::move(rescanAll)] { rescanAll(); });
    } else {
        children << toneLabel(QStringLiteral("No servers configured yet. Add one below to enable Match Checker "
                                             "and Server Reconciliation flows."),
                              13, TextTone::Secondary, 400);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Dividers go between rows, not around them: three servers give five children, row,
        // divider, row, divider, row.
        if (i > 0) children << divider();
        // The failure is looked up by the server's name, the running rescan by its id.
        const std::optional<ServerFailure> problem = state.problemOf(rows[i].name);
        auto* row = new ConnectedServerRow(rows[i], state.isRescanning(rows[i].id),
                                           problem ? std::optional<QString>(problem->message) : std::nullopt, actions);
        // rows_ leaves out the dividers, so its index matches the index in state.rows().
        rows_.append(row);
        children << row;
    }
    // The count appears only when there is something to count: two servers give "Connected servers
    // (2)", none gives the bare title.
    auto* card = new SettingsSectionCard(
        SettingsSectionCard::Variant::C,
        rows.empty() ? QStringLiteral("Connected servers") : QStringLiteral("Connected servers (%1)").arg(rows.size()),
        children, trailing);
    title_ = card->titleLabel();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

CertificateChangePrompt::CertificateChangePrompt(const std::vector<ServerConnectionRow>& rows,
                                                 std::function<void(qint64)> trust,
                                                 std::function<void(qint64)> keepBlocking, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    bool any = false;
    for (const ServerConnectionRow& row : rows) {
        // A pending fingerprint marks a server whose certificate awaits a decision; rows without
        // one add nothing.
        if (!row.pendingCertSha256) continue;
        any = true;
        auto* content = new QWidget;
        auto* body = new QVBoxLayout(content);
        body->setContentsMargins(0, 0, 0, 0);
        body->addWidget(toneLabel(
            QStringLiteral("This server is presenting a different certificate than the one you trusted. That can be a "
                           "routine renewal — or a sign someone is intercepting the connection. Only trust it if you "
                           "expected the change."),
            13, TextTone::Primary, 400, content));
        auto* buttons = new QHBoxLayout;
        auto* trustButton = new PrimaryButton(QStringLiteral("Trust the new certificate"), content);
        auto* keepButton = secondaryButton(QStringLiteral("Keep blocking"), content);
        buttons->addWidget(trustButton);
        buttons->addWidget(keepButton);
        buttons->addStretch(1);
        body->addLayout(buttons);
        // Both functions are copied, not moved, since several servers may each need them. The id
        // is captured by value, so the click does not depend on the row list still existing. A
        // click does not take the notice away; that is left to the owner.
        connect(trustButton, &QPushButton::clicked, this, [trust, id = row.id] { trust(id); });
        connect(keepButton, &QPushButton::clicked, this, [keepBlocking, id = row.id] { keepBlocking(id); });
        column->addWidget(new NoticeBar(
            {row.name + QStringLiteral(": certificate changed"), content, NoticeSeverity::Warning, true, false}, {},
            this));
    }
    // The layout of the surrounding widget gives a hidden widget no space, whereas an empty
    // visible one could still add spacing.
    if (!any) hide();
}

}  // namespace vlx::servers

/*
 * Builds the settings page for in-app notices and external endpoints, and carries out adding,
 * editing, removing and testing an endpoint. Endpoint and secret storage is reached through
 * calls_, whose work part captures the services and values it needs and whose result part updates
 * the page. Saving and removing both end in reload(), which reads the list again and redraws it,
 * so the rows show what is stored rather than what was typed. Adding and editing share one editor
 * path and differ in a flag that picks append or replace. A test leaves the list alone and reports
 * its outcome as a notice.
 */
#include "app/automation/ui/reports_notifications_page.h"

#include "app/automation/ui/endpoint_editor_dialog.h"
#include "app/automation/ui/endpoint_row.h"
#include "app/automation/ui/in_app_notices_section.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Shared by both outcomes of a test; store errors pass their own, longer time of 8 seconds.
constexpr std::chrono::milliseconds kResultNoticeTime{5000};

// Endpoint names and error messages go through here. QLabel would otherwise detect rich text by
// itself, so a name containing tags would be rendered as markup instead of being shown as written.
QLabel* plainText(const QString& text, const QString& objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QWidget* header() {
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(toneLabel(QStringLiteral("Reports & Notifications"), 18, TextTone::Primary, 600));
    titles->addWidget(toneLabel(QStringLiteral("Webhook, SMTP, and ntfy endpoints for rename, integrity, scan, "
                                               "watchfolder, storage, and binge events."),
                                12, TextTone::Secondary));
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toneIconLabel(appIcon(QStringLiteral("info")), 24, TextTone::Accent), 0, Qt::AlignTop);
    row->addLayout(titles, 1);
    return box;
}

// The trailing stretch takes the spare width, which keeps the ring at the left edge.
QWidget* loadingRing() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->addWidget(new ProgressRing(24, 2.5));
    row->addStretch();
    return box;
}

}  // namespace

// Has the same signature as NotificationSettingsServices::confirmRemove, so it can be passed there
// directly, and another function can stand in where no dialog is wanted.
bool askToRemoveEndpoint(QWidget* context, const QString& title, const QString& text) {
    ConfirmQuestion question;
    question.title = title;
    question.text = text;
    question.accept = QStringLiteral("Remove");
    question.destructive = true;
    return askToConfirm(context, question);
}

// The initialisers read services_ and not the parameter, which has already been moved from;
// services_ is therefore declared before calls_ and inApp_. The settings pointer is dereferenced
// here, so it must not be null.
ReportsNotificationsPage::ReportsNotificationsPage(NotificationSettingsServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      calls_(std::make_unique<BackgroundCalls>(this, services_.runInBackground)),
      inApp_(new InAppNoticesSection(*services_.settings)),
      area_(new QWidget) {
    setObjectName(QStringLiteral("reportsNotificationsPage"));

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("endpointsEmpty"));
    auto* emptyColumn = new QVBoxLayout;
    emptyColumn->addWidget(toneIconLabel(appIcon(QStringLiteral("globe")), 32, TextTone::Muted), 0, Qt::AlignHCenter);
    emptyColumn->addWidget(toneLabel(QStringLiteral("No endpoints yet"), 14, TextTone::Primary, 600), 0,
                           Qt::AlignHCenter);
    emptyColumn->addWidget(toneLabel(QStringLiteral("Add a webhook (your own server), an SMTP relay (your own email "
                                                    "server — never a third-party sender), or an ntfy topic to "
                                                    "receive notifications for the events you care about."),
                                     12, TextTone::Secondary));
    auto* addFirst = new PrimaryButton(QStringLiteral("Add your first endpoint"));
    addFirst->setObjectName(QStringLiteral("addFirstEndpoint"));
    connect(addFirst, &QPushButton::clicked, this, &ReportsNotificationsPage::addEndpoint);
    emptyColumn->addWidget(addFirst, 0, Qt::AlignHCenter);
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(0, 0, 0, 0);
    // The column was filled without a parent; setLayout() hands it to emptyInner, which also
    // becomes the parent of the labels and the button.
    auto* emptyInner = new QWidget;
    emptyInner->setLayout(emptyColumn);
    emptyLayout->addWidget(surfacePanel(emptyInner));

    auto* listBox = new QWidget;
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    list_ = new QVBoxLayout;
    list_->setSpacing(8);
    listColumn->addLayout(list_);
    auto* add = secondaryButton(QStringLiteral("Add endpoint"));
    add->setObjectName(QStringLiteral("addEndpoint"));
    connect(add, &QPushButton::clicked, this, &ReportsNotificationsPage::addEndpoint);
    listColumn->addWidget(add, 0, Qt::AlignLeft);

    // One of the three shows at a time. A plain column rather than a stack:
    // a stack is as tall as its tallest page, which stretched a single
    // endpoint's row and squeezed the wrapped text of the empty state.
    auto* areaColumn = new QVBoxLayout(area_);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    // The order here defines the indices that showAreaState() takes: 0 is the ring, 1 the empty
    // state, 2 the list. Reordering these means changing the calls that pass those numbers.
    for (QWidget* state : {loadingRing(), empty, listBox}) {
        areaColumn->addWidget(state);
        areaStates_.push_back(state);
    }
    // The ring shows until the first read is back. Later reloads leave the present state visible
    // until their result arrives, so the list does not flicker.
    showAreaState(0);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(16);
    column->addWidget(header());
    column->addWidget(inApp_);
    column->addWidget(toneLabel(QStringLiteral("External endpoints"), 14, TextTone::Primary, 600));
    column->addWidget(area_);
    column->addWidget(toneLabel(QStringLiteral("Tip: ntfy is the lowest-friction option for push notifications on "
                                               "a phone — install ntfy on your device, subscribe to a topic, and "
                                               "add the same URL here."),
                                11, TextTone::Muted));
    column->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScrollPane(body));
    // Comes last because the result is drawn into list_ and switches areaStates_, which must both
    // be filled by then.
    reload();
}

ReportsNotificationsPage::~ReportsNotificationsPage() = default;

EndpointEditorDialog* ReportsNotificationsPage::openEditor() const {
    // A closed editor is deleted later through the event loop and stays a child until then, so
    // visibility decides which one counts as open.
    for (auto* dialog : findChildren<EndpointEditorDialog*>()) {
        if (dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Reads the stored list on the worker and redraws from it. The work part captures the settings
// pointer and not the page, so no page member is touched off the UI thread.
void ReportsNotificationsPage::reload() {
    calls_->run<std::vector<NotificationEndpoint>>(
        [settings = services_.settings](std::stop_token) { return loadNotificationEndpoints(*settings); },
        [this](const std::vector<NotificationEndpoint>& endpoints) {
            endpoints_ = endpoints;
            // Cleared by the first result and not set again, so isLoading() speaks of the first
            // read and not of later refreshes.
            loading_ = false;
            showEndpoints();
        });
}

void ReportsNotificationsPage::showEndpoints() {
    // Deleting a layout item does not delete its widget, so both are deleted. The rows go at once,
    // not through deleteLater(), so this must not run from inside a signal or callback of a row.
    while (QLayoutItem* item = list_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const NotificationEndpoint& endpoint : endpoints_) {
        // Each callback holds its own copy of the endpoint, because endpoints_ is replaced by the
        // next reload. Without sendTest the row gets an empty function, which is how it learns
        // that testing is not available.
        list_->addWidget(new EndpointRow(
            endpoint, {.test = services_.sendTest ? std::function<void()>([this, endpoint] { testEndpoint(endpoint); })
                                                  : std::function<void()>(),
                       .edit = [this, endpoint] { editEndpoint(endpoint); },
                       .remove = [this, endpoint] { removeEndpoint(endpoint); }}));
    }
    // With no endpoints the empty state (1) shows; with one or more, the list (2).
    showAreaState(endpoints_.empty() ? 1 : 2);
}

void ReportsNotificationsPage::showAreaState(std::size_t shown) {
    // Hides the others as it shows one; an index past the end would hide all three.
    for (std::size_t i = 0; i < areaStates_.size(); ++i) areaStates_[i]->setVisible(i == shown);
}

void ReportsNotificationsPage::addEndpoint() {
    openEditorFor(std::nullopt);
}

// Fetches the stored secrets first and opens the editor from the result, so the dialog appears a
// moment after the click. The endpoint is copied into the work, as the row it came from may be
// gone by then.
void ReportsNotificationsPage::editEndpoint(const NotificationEndpoint& endpoint) {
    using Loaded = Result<EndpointWithSecrets, SecureStoreError>;
    calls_->run<Loaded>(
        [secrets = services_.secrets, endpoint](std::stop_token) { return loadEndpointSecrets(*secrets, endpoint); },
        [this](const Loaded& loaded) {
            // An editor opened without the stored secrets would delete them
            // on "Save"; better not to open it.
            if (!loaded) {
                showStoreError(QStringLiteral("Could not read the endpoint's credentials"), loaded.error());
                return;
            }
            openEditorFor(*loaded);
        });
}

// An empty optional opens a blank editor for a new endpoint; a value opens it filled in. The
// choice is kept as a bool because the reference does not outlive this call, while the dialog
// does.
void ReportsNotificationsPage::openEditorFor(const std::optional<EndpointWithSecrets>& edited) {
    auto* dialog = new EndpointEditorDialog(edited, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool isEdit = edited.has_value();
    // open() returns at once, so the outcome is picked up here. The dialog can still be read,
    // since deletion on close is deferred until control returns to the event loop.
    connect(dialog, &QDialog::accepted, this, [this, dialog, isEdit] {
        if (dialog->result()) saveEndpoint(*dialog->result(), isEdit);
    });
    dialog->open();
}

// Takes the result by reference but copies it into the work, because the dialog that owns it is
// deleted while the worker may still be running.
void ReportsNotificationsPage::saveEndpoint(const EndpointWithSecrets& result, bool isEdit) {
    using Stored = Result<void, SecureStoreError>;
    calls_->run<Stored>(
        [settings = services_.settings, secrets = services_.secrets, result, isEdit](std::stop_token) {
            // The list entry follows its secrets: when they cannot be stored
            // the list stays as it was instead of naming an endpoint that
            // cannot send.
            Stored stored = storeEndpointSecrets(*secrets, result);
            // Leaves before the settings are touched and hands the store's error to the result
            // part.
            if (!stored) return stored;
            if (isEdit) {
                replaceNotificationEndpoint(*settings, result.endpoint);
            } else {
                appendNotificationEndpoint(*settings, result.endpoint);
            }
            return stored;
        },
        [this](const Stored& stored) {
            if (!stored) showStoreError(QStringLiteral("Could not save the endpoint"), stored.error());
            // Runs after a failure too, so the rows match the settings in either case.
            reload();
        });
}

// Asks first, then removes by id on the worker. confirmRemove is called without a check and must
// be set, unlike sendTest, which may be empty.
void ReportsNotificationsPage::removeEndpoint(const NotificationEndpoint& endpoint) {
    const QString name = endpointDisplayName(endpoint);
    const bool confirmed =
        services_.confirmRemove(this, QStringLiteral("Remove endpoint?"),
                                QStringLiteral("Remove ") + name +
                                    QStringLiteral("? This also wipes the stored credentials for this endpoint."));
    if (!confirmed) return;
    using Removed = Result<void, SecureStoreError>;
    calls_->run<Removed>(
        [settings = services_.settings, secrets = services_.secrets, id = endpoint.id](std::stop_token) {
            return removeNotificationEndpoint(*settings, *secrets, id);
        },
        [this](const Removed& removed) {
            if (!removed) showStoreError(QStringLiteral("Could not wipe the endpoint's credentials"), removed.error());
            // The list is read again even when the wipe failed, so the page shows what the
            // settings hold after the attempt.
            reload();
        });
}

// Reached through a row's test callback, which is set only when sendTest exists; that is why
// sendTest is called here without a check.
void ReportsNotificationsPage::testEndpoint(const NotificationEndpoint& endpoint) {
    const QString name = endpointDisplayName(endpoint);
    // Captures the name by value, since the outcome arrives after this method has returned.
    const auto showOutcome = [this, name](const Result<void>& outcome) {
        if (outcome) {
            NoticeHost::of(this)->show(
                {QStringLiteral("Test sent"),
                 plainText(QStringLiteral("A test message was dispatched to ") + name + QLatin1Char('.'),
                           QStringLiteral("endpointTestText")),
                 NoticeSeverity::Success, false, true},
                kResultNoticeTime);
            return;
        }
        // The general hint stands on the first line and the reported reason on the next; plain
        // text format keeps the line break.
        const QString text =
            QStringLiteral("Delivery failed — check the URL, credentials, and offline-mode setting.\n") +
            outcome.error();
        NoticeHost::of(this)->show({QStringLiteral("Test failed"), plainText(text, QStringLiteral("endpointTestText")),
                                    NoticeSeverity::Error, true, true},
                                   kResultNoticeTime);
    };
    // The future may finish on another thread; the notice is a widget, so the outcome is brought
    // to the page's thread first.
    continueOnThreadOf(this, services_.sendTest(endpoint), showOutcome);
}

void ReportsNotificationsPage::showStoreError(const QString& title, const SecureStoreError& error) {
    NoticeHost::of(this)->show(
        {title, plainText(error.message, QStringLiteral("endpointStoreError")), NoticeSeverity::Error, true, true},
        std::chrono::seconds(8));
}

}  // namespace vlx

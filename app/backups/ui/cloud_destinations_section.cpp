#include "app/backups/ui/cloud_destinations_section.h"

#include "app/backups/cloud/cloud_destination_actions.h"
#include "app/backups/cloud/cloud_destination_list.h"
#include "app/core/guarded_continuation.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/base/result.h"

namespace vlx {
namespace {

using DestinationsOrError = Result<std::vector<CloudBackupDestination>>;

QWidget* destinationRow(const CloudBackupDestination& destination, std::function<void()> test,
                        std::function<void()> remove) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("cloudDestinationRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->addWidget(toneIconLabel(
        appIcon(destination.type == CloudProviderType::webDav ? QStringLiteral("globe") : QStringLiteral("server")), 20,
        TextTone::Secondary));
    auto* text = new QWidget;
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(toneLabel(destination.label, 13, TextTone::Primary, 600));
    column->addWidget(toneLabel(cloudDestinationAddressLine(destination), 12, TextTone::Secondary));
    line->addWidget(text, 1);

    auto* testButton = new QToolButton;
    testButton->setObjectName(QStringLiteral("cloudDestinationTest"));
    testButton->setIcon(appIcon(QStringLiteral("sync")));
    testButton->setToolTip(QStringLiteral("Test connection"));
    testButton->setAccessibleName(testButton->toolTip());
    QObject::connect(testButton, &QToolButton::clicked, row, std::move(test));
    auto* removeButton = new QToolButton;
    removeButton->setObjectName(QStringLiteral("cloudDestinationRemove"));
    removeButton->setToolTip(QStringLiteral("Remove destination"));
    removeButton->setAccessibleName(removeButton->toolTip());
    new RestyleHook(removeButton, [removeButton] {
        removeButton->setIcon(
            QIcon(tintedPixmap(appIcon(QStringLiteral("trash")), paletteOf(removeButton).errorTextColor(), 18,
                               removeButton->devicePixelRatioF())));
    });
    QObject::connect(removeButton, &QToolButton::clicked, row, std::move(remove));
    line->addWidget(testButton);
    line->addWidget(removeButton);
    return row;
}

}  // namespace

bool confirmCloudDestinationRemoval(QWidget* parent, const CloudBackupDestination& destination) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Remove destination?");
    question.text = QStringLiteral("Remove \"%1\"? Credentials will be deleted.").arg(destination.label);
    question.accept = QStringLiteral("Remove");
    question.destructive = true;
    return askToConfirm(parent, question);
}

CloudDestinationsSection::CloudDestinationsSection(CloudDestinationsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("cloudDestinationsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* warning = toneLabel(QStringLiteral("Uploading backups to a cloud destination is not available yet. "
                                             "Automatic backups are saved only to the backup folder above. You can "
                                             "add an S3-compatible or WebDAV destination now and test its connection."),
                              12, TextTone::Accent);
    warning->setObjectName(QStringLiteral("cloudDestinationsWarning"));
    column->addWidget(warning);
    rows_ = new QVBoxLayout;
    column->addLayout(rows_);
    add_ = secondaryButton(QStringLiteral("Add cloud destination"));
    add_->setObjectName(QStringLiteral("addCloudDestination"));
    connect(add_, &QPushButton::clicked, this, &CloudDestinationsSection::addDestination);
    column->addWidget(add_, 0, Qt::AlignLeft);

    destinations_ = loadCloudDestinations(services_.settings);
    redraw();
}

CloudDestinationsSection::~CloudDestinationsSection() {
    alive_->store(false);
}

template <class T>
void CloudDestinationsSection::runThenShow(std::function<T()> work, std::function<void(const T&)> deliver) {
    services_.runInBackground(
        [post = GuardedPost(this), work = std::move(work), deliver = std::move(deliver)](std::stop_token) {
            T result = work();
            post([deliver, result = std::move(result)] { deliver(result); });
        });
}

void CloudDestinationsSection::addDestination() {
    const std::optional<CloudDestinationForm> form = services_.askForDestination(this);
    if (!form || !alive_->load()) return;
    QSet<QString> taken;
    for (const CloudBackupDestination& destination : destinations_) taken.insert(destination.id);
    runThenShow<DestinationsOrError>(
        [form = *form, taken, secrets = services_.secrets, &clock = services_.clock,
         &settings = services_.settings]() -> DestinationsOrError {
            auto created = createCloudDestination(form, *secrets, clock, taken);
            if (!created) return tl::make_unexpected(created.error());
            return appendCloudDestination(settings, *created);
        },
        [this](const DestinationsOrError& result) {
            if (!result) return notify(result.error(), true);
            destinations_ = *result;
            redraw();
        });
}

void CloudDestinationsSection::testDestination(const CloudBackupDestination& destination) {
    runThenShow<CloudTestOutcome>(
        [destination, secrets = services_.secrets, &settings = services_.settings, options = services_.clientOptions] {
            return testCloudDestination(destination, settings, *secrets, options);
        },
        [this](const CloudTestOutcome& outcome) {
            notify(outcome.message, outcome.result != CloudTestResult::connected);
        });
}

void CloudDestinationsSection::removeDestination(const CloudBackupDestination& destination) {
    if (!services_.confirmRemoval(this, destination) || !alive_->load()) return;
    runThenShow<DestinationsOrError>(
        [destination, secrets = services_.secrets, &settings = services_.settings] {
            return removeCloudDestination(destination, settings, *secrets);
        },
        [this](const DestinationsOrError& result) {
            if (!result) return notify(result.error(), true);
            destinations_ = *result;
            redraw();
        });
}

void CloudDestinationsSection::redraw() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (destinations_.empty()) {
        auto* none = toneLabel(QStringLiteral("No cloud destinations configured."), 12, TextTone::Muted);
        none->setObjectName(QStringLiteral("noCloudDestinations"));
        rows_->addWidget(none);
        return;
    }
    for (const CloudBackupDestination& destination : destinations_) {
        rows_->addWidget(destinationRow(
            destination, [this, destination] { testDestination(destination); },
            [this, destination] { removeDestination(destination); }));
    }
}

void CloudDestinationsSection::notify(const QString& text, bool failed) {
    NoticeSpec spec;
    spec.title = text;
    spec.severity = failed ? NoticeSeverity::Error : NoticeSeverity::Success;
    spec.closable = true;
    NoticeHost::of(this)->show(spec, NoticeHost::kDefaultDuration);
}

}  // namespace vlx

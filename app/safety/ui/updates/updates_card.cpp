#include "app/safety/ui/updates/updates_card.h"

#include "app/safety/updates/update_service.h"
#include "app/safety/updates/update_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace vlx::updates {

UpdatesCard::UpdatesCard(UpdateService& service, QWidget* parent)
    : QWidget(parent),
      service_(service),
      status_(toneLabel({}, 13, TextTone::Primary, 500, this)),
      advice_(toneLabel({}, 12, TextTone::Secondary, 400, this)),
      check_(secondaryButton(QStringLiteral("Check for updates"), this)),
      showFolder_(secondaryButton(QStringLiteral("Show the file"), this)),
      channel_(comboBox(updateChannelName(service.readUpdateChannel()),
                        comboOptions({{QStringLiteral("stable"), QStringLiteral("Release")},
                                      {QStringLiteral("beta"), QStringLiteral("Beta")}}),
                        [this](const QString& value) {
                            const UpdateChannel chosen = value == u"beta" ? UpdateChannel::beta : UpdateChannel::stable;
                            if (chosen == service_.readUpdateChannel()) return;
                            if (!service_.setUpdateChannel(chosen)) {
                                qWarning().noquote() << "AboutPanel: channel switch failed — settings not written";
                                return;
                            }
                            service_.switchUpdateChannel(chosen);
                        })) {
    setObjectName(QStringLiteral("updates-card"));
    status_->setObjectName(QStringLiteral("update-status"));
    advice_->setObjectName(QStringLiteral("update-advice"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(status_);
    column->addWidget(advice_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check_);
    buttons->addWidget(showFolder_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(settingRow(QStringLiteral("Channel"), channel_));
    if (!service.enabled()) {
        check_->setEnabled(false);
        check_->setToolTip(QStringLiteral("This build carries no release key, so it takes no updates."));
    }
    connect(check_, &QPushButton::clicked, this, [this] { service_.requestUpdateCheck(true); });
    connect(showFolder_, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(service_.state().packagePath).path()));
    });
    connect(&service, &UpdateService::stateChanged, this, &UpdatesCard::show);
    show(service.state());
}

void UpdatesCard::show(const UpdateState& state) {
    status_->setText(updateStatusText(state));
    const QString advice = readyPackageAdvice(state);
    advice_->setText(advice);
    advice_->setVisible(!advice.isEmpty());
    showFolder_->setVisible(state.status == UpdateStatus::readyToInstall && !state.packagePath.isEmpty());
    check_->setEnabled(service_.enabled() && state.status != UpdateStatus::checking &&
                       state.status != UpdateStatus::downloading);
}

}  // namespace vlx::updates

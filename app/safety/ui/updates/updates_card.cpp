/*
 * Holds the two update cards, both driven by the update service. UpdatesCard mirrors the service's
 * state: each stateChanged goes through showState(), while its buttons and channel list only send
 * requests to the service and wait for the next state. SkippedUpdateCard decides once, at
 * construction, whether a skipped version is worth showing, and its install button starts a check
 * by hand instead of installing anything itself.
 */
#include "app/safety/ui/updates/updates_card.h"

#include "app/safety/updates/update_service.h"
#include "app/safety/updates/update_texts.h"
#include "app/safety/updates/version_order.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace vlx::updates {
namespace {

constexpr std::chrono::seconds kRetryNoticeDuration{8};

void showRetryNotice(QWidget* context, const QString& title, const QString& text, NoticeSeverity severity) {
    auto* body = new QLabel(text);
    // Plain text keeps QLabel from reading a message as markup; its automatic mode would render
    // text that looks like HTML.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    NoticeHost::of(context)->show(
        {.title = title, .content = body, .severity = severity, .longContent = true, .closable = true},
        kRetryNoticeDuration);
}

}  // namespace

// The list and selected_ both start from the channel the service reads, so the first real change
// in the list is seen as one by chooseChannel().
UpdatesCard::UpdatesCard(UpdateService& service, QWidget* parent)
    : QWidget(parent),
      service_(service),
      selected_(service.readUpdateChannel()),
      status_(toneLabel({}, 13, TextTone::Secondary, 500, this)),
      ring_(new ProgressRing(14, 2, this)),
      advice_(toneLabel({}, 12, TextTone::Secondary, 400, this)),
      check_(secondaryButton(QStringLiteral("Check for updates"), this)),
      showFolder_(secondaryButton(QStringLiteral("Show the file"), this)),
      skip_(secondaryButton(QStringLiteral("Skip this version"), this)),
      channel_(comboBox(updateChannelName(service.readUpdateChannel()),
                        comboOptions({{QStringLiteral("stable"), QStringLiteral("Release")},
                                      {QStringLiteral("beta"), QStringLiteral("Beta")}}),
                        [this](const QString& value) {
                            // Any value other than "beta" counts as stable.
                            chooseChannel(value == u"beta" ? UpdateChannel::beta : UpdateChannel::stable);
                        })),
      betaNote_(toneLabel(QStringLiteral("Beta gets new versions earlier and may be less stable. Switching back to "
                                         "Release keeps this version until the next Release update."),
                          11, TextTone::Muted, 400, this)) {
    setObjectName(QStringLiteral("updates-card"));
    status_->setObjectName(QStringLiteral("update-status"));
    advice_->setObjectName(QStringLiteral("update-advice"));
    betaNote_->setObjectName(QStringLiteral("update-beta-note"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(status_);
    column->addWidget(advice_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ring_);
    buttons->addWidget(check_);
    buttons->addWidget(showFolder_);
    buttons->addWidget(skip_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addWidget(settingRow(QStringLiteral("Channel:"), channel_));
    betaNote_->setVisible(selected_ == UpdateChannel::beta);
    column->addWidget(betaNote_);
    if (!service.enabled()) {
        // A greyed-out button alone reads as a fault; the line says it is on purpose.
        auto* off = toneLabel(QStringLiteral("Updates are off in this build: it carries no release key to verify a "
                                             "new version with, so Velmora never looks for one. Get new versions "
                                             "where you got this one."),
                              12, TextTone::Secondary, 400, this);
        off->setObjectName(QStringLiteral("update-off-reason"));
        off->setWordWrap(true);
        // Inserted at the place of the status line, which moves down: status_ was at 0, so the
        // reason takes 0 and the status 1.
        column->insertWidget(column->indexOf(status_), off);
        // showState() tests enabled() again for each state, so the button does not come back to
        // life after a later change.
        check_->setEnabled(false);
        check_->setToolTip(QStringLiteral("This build carries no release key, so it takes no updates."));
    }
    // While a check runs the ring stands in place of the button's icon.
    new RestyleHook(check_, [this] { showCheckIcon(); });
    connect(check_, &QPushButton::clicked, this, [this] { service_.requestUpdateCheck(true); });
    // The path is read at the click and not kept, so it belongs to the package ready at that
    // moment. path() drops the file name and the folder is opened.
    connect(showFolder_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(service_.state().packagePath).path())); });
    connect(skip_, &QPushButton::clicked, this, [this] { service_.skipOfferedVersion(); });
    connect(&service, &UpdateService::stateChanged, this, &UpdatesCard::showState);
    // The signal brings only later changes; the state the service is already in has to be shown by
    // hand.
    showState(service.state());
}

// Sets every state-dependent control on each call, so nothing is left over from the state before.
// While downloading, the ring shows and the check button and channel list are disabled. Once ready
// to install, the ring goes, "Show the file" needs a package path and "Skip this version" needs a
// version.
void UpdatesCard::showState(const UpdateState& state) {
    status_->setText(updateStatusText(state));
    const QString advice = readyPackageAdvice(state);
    advice_->setText(advice);
    advice_->setVisible(!advice.isEmpty());
    showFolder_->setVisible(state.status == UpdateStatus::readyToInstall && !state.packagePath.isEmpty());
    skip_->setVisible(state.status == UpdateStatus::readyToInstall && state.version.has_value());
    // Tests the label's own text, so it has to come after the new text is set above.
    status_->setVisible(!status_->text().isEmpty());
    setLabelTone(status_, state.status == UpdateStatus::error ? TextTone::Error : TextTone::Secondary);
    const bool busy = state.status == UpdateStatus::checking || state.status == UpdateStatus::downloading;
    ring_->setVisible(busy);
    // Has to follow the line above, because the icon is chosen by the ring's visibility.
    showCheckIcon();
    check_->setEnabled(service_.enabled() && !busy);
    // The channel cannot be changed under a running check or download.
    channel_->setEnabled(!busy);
}

void UpdatesCard::showCheckIcon() {
    // isVisibleTo() asks whether the ring would show if the card did. isVisible() would be false
    // for as long as the card itself is hidden, as it is during construction, and the icon would
    // then appear beside a ring that is due to show.
    if (ring_->isVisibleTo(this)) {
        check_->setIcon(QIcon());
        return;
    }
    // The colour is baked into the pixmap, so the icon must be made anew when the style changes;
    // the restyle hook set in the constructor calls back here for that.
    check_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("sync")), paletteOf(check_).textSecondaryColor(), 16,
                                       check_->devicePixelRatioF())));
}

void UpdatesCard::chooseChannel(UpdateChannel chosen) {
    // The list shows the choice at once, whatever storing it gives.
    if (chosen == selected_) return;
    // Kept up to date so that choosing the same channel twice in a row is stopped by the test
    // above.
    selected_ = chosen;
    betaNote_->setVisible(chosen == UpdateChannel::beta);
    // The channel is stored first. When that fails, the service is not told to switch, and only
    // the log says so.
    if (!service_.setUpdateChannel(chosen)) {
        qWarning().noquote() << "AboutPanel: channel switch failed — settings not written";
        return;
    }
    service_.switchUpdateChannel(chosen);
}

SkippedUpdateCard::SkippedUpdateCard(UpdateService& service, QWidget* parent) : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("skipped-update-card"));
    const auto skipped = service_.readSkippedVersion();
    // The skipped version must be newer than the running one. With 2.4.0 skipped, the card shows
    // while 2.3.0 runs and stays hidden once 2.5.0 does. In the hidden case the constructor
    // returns before it builds any content.
    if (!skipped || !isNewerNumericVersion(*skipped, appVersionOrMax(service_.runningVersion()))) {
        setVisible(false);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 8);
    QLabel* icon = toneIconLabel(appIcon(QStringLiteral("download")), 20, TextTone::Accent, this);
    icon->setObjectName(QStringLiteral("skipped-update-icon"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    row->addLayout(column, 1);
    column->addWidget(toneLabel(u"Version " + *skipped + u" is available", 13, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(QStringLiteral("You chose to skip this version, so it stopped being offered. Install "
                                               "it whenever you're ready."),
                                12, TextTone::Secondary, 400, this));
    auto* buttons = new QHBoxLayout;
    auto* install = new PrimaryButton(QStringLiteral("Install"), this);
    auto* later = secondaryButton(QStringLiteral("Not now"), this);
    buttons->addWidget(install);
    buttons->addWidget(later);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The version is copied, since the local optional is gone by the time of the click. The method
    // is called through this-> because the local button named install hides it.
    connect(install, &QPushButton::clicked, this, [this, version = *skipped] { this->install(version); });
    // Only hides the card. The stored skip is untouched, so a card built later can show the
    // version again.
    connect(later, &QPushButton::clicked, this, &QWidget::hide);
}

void SkippedUpdateCard::install(const QString& version) {
    // A check by hand clears the skip, so the version is offered again; a
    // check that cannot start keeps the card for another try.
    if (service_.requestUpdateCheck(true)) {
        // Hidden only once the check has started; from here on the offer comes through the
        // updater's own states.
        hide();
        showRetryNotice(this, u"Checking for version " + version,
                        QStringLiteral("The updater will offer it again in a moment. Follow its prompts to install."),
                        NoticeSeverity::Success);
        return;
    }
    // The logged reason depends on the build: without updates the service's status text would not
    // explain the refusal, so a fixed phrase is used.
    qWarning().noquote() << u"AboutPanel: skipped-update recovery failed: " +
                                (service_.enabled() ? updateStatusText(service_.state())
                                                    : QStringLiteral("this build takes no updates"));
    // The card is still visible here, so its install button can be pressed again after this
    // warning.
    showRetryNotice(this, QStringLiteral("Could not check for the update"),
                    QStringLiteral("Try again in a moment, or download it from the website."), NoticeSeverity::Warning);
}

}  // namespace vlx::updates

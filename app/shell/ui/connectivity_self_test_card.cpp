#include "app/shell/ui/connectivity_self_test_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

SelfTestResult selfTestResultOf(const servers::StatusCheckLine& line) {
    SelfTestStatus status = SelfTestStatus::skipped;
    if (line.state == servers::StatusCheckState::ok) status = SelfTestStatus::ok;
    if (line.state == servers::StatusCheckState::failed) status = SelfTestStatus::failed;
    return {line.label, status, line.detail};
}

}  // namespace

ConnectivitySelfTestCard::ConnectivitySelfTestCard(std::function<servers::ServerStatusReport()> buildReport,
                                                   BackgroundRunner runInBackground, QWidget* parent)
    : QFrame(parent),
      buildReport_(std::move(buildReport)),
      runInBackground_(std::move(runInBackground)),
      run_(secondaryButton(QStringLiteral("Run self-test"))),
      ring_(new ProgressRing(16, 2)),
      rows_(new QVBoxLayout) {
    setObjectName(QStringLiteral("connectivity-self-test"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Connectivity self-test"), 14, TextTone::Primary, 600), 1);
    header->addWidget(run_);
    header->addWidget(ring_);
    column->addLayout(header);
    column->addWidget(toneLabel(QStringLiteral("Checks your media servers and the online lookup so problems surface "
                                               "here instead of failing silently."),
                                12, TextTone::Muted));
    rows_->setSpacing(8);
    column->addLayout(rows_);
    connect(run_, &QPushButton::clicked, this, &ConnectivitySelfTestCard::runSelfTest);
    showLines();
}

void ConnectivitySelfTestCard::runSelfTest() {
    if (running_) return;
    running_ = true;
    showLines();
    if (!runInBackground_) {
        reportArrived(buildReport_());
        return;
    }
    continueOnThreadOf(this,
                       resultOnRunner<servers::ServerStatusReport>(
                           runInBackground_, [build = buildReport_](std::stop_token) { return build(); }),
                       [this](const servers::ServerStatusReport& report) { reportArrived(report); });
}

void ConnectivitySelfTestCard::reportArrived(const servers::ServerStatusReport& report) {
    running_ = false;
    lines_ = report.error.isEmpty() ? report.lines
                                    : std::vector<servers::StatusCheckLine>{{QStringLiteral("Self-test"),
                                                                             servers::StatusCheckState::failed,
                                                                             u"Could not run: " + report.error}};
    showLines();
}

void ConnectivitySelfTestCard::showLines() {
    run_->setVisible(!running_);
    ring_->setVisible(running_);
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const servers::StatusCheckLine& line : lines_) rows_->addWidget(new SelfTestResultRow(selfTestResultOf(line), this));
}

}  // namespace vlx

#include "app/shell/ui/connectivity_self_test_card.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

QWidget* statusRow(const servers::StatusCheckLine& line, const QWidget* context) {
    const AppPalette colours = paletteOf(context);
    Glyph glyph = Glyph::Info;
    QColor tone = colours.textMutedColor();
    if (line.state == servers::StatusCheckState::ok) {
        glyph = Glyph::Success;
        tone = colours.successColor();
    } else if (line.state == servers::StatusCheckState::failed) {
        glyph = Glyph::Error;
        tone = colours.errorTextColor();
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setPixmap(glyphPixmap(glyph, tone, 16, context->devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(toneLabel(line.label, 12, TextTone::Primary, 600));
    text->addWidget(toneLabel(line.detail, 11, TextTone::Muted));
    layout->addLayout(text, 1);
    return row;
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
    for (const servers::StatusCheckLine& line : lines_) rows_->addWidget(statusRow(line, this));
}

}  // namespace vlx

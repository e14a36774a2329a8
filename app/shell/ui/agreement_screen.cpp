#include "app/shell/ui/agreement_screen.h"

#include "app/shell/ui/app_logo.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/markdown_views.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

QString agreementText() {
    QFile file(QStringLiteral(":/assets/AGREEMENT.md"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote()
            << QStringLiteral("AgreementScreen: could not read the agreement (%1)").arg(file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

AgreementScreen::AgreementScreen(std::function<void()> accept, std::function<void()> decline, QWidget* parent)
    : QWidget(parent),
      agree_(new PrimaryButton(QStringLiteral("I agree"))),
      decline_(secondaryButton(QStringLiteral("Decline"))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 32, 48, 24);
    column->setSpacing(16);
    column->addWidget(new AppLogo(40, true));
    column->addWidget(toneLabel(QStringLiteral("Before you start"), 22, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("Velmora works on your own media files. Please read and accept the "
                                               "licence agreement to continue."),
                                13, TextTone::Secondary));

    auto* frame = new PaintedPanel;
    auto* frameLayout = new QVBoxLayout(frame);
    // One pixel on each side keeps the scroll pane off the 1 px border that the panel paints
    // below.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    auto* document = new MarkdownDocumentView(agreementText());
    document->setContentsMargins(20, 16, 20, 16);
    frameLayout->addWidget(new ScrollPane(document));
    // The stretch factor gives the frame the spare height, so a tall window shows more text and
    // the buttons stay at the bottom.
    column->addWidget(frame, 1);
    new RestyleHook(frame, [frame] {
        const AppPalette palette = paletteOf(frame);
        frame->setFill(palette.backgroundColor());
        frame->setBorder(palette.borderColor(), 1);
        frame->setRadius(8);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(decline_);
    buttons->addWidget(agree_);
    column->addLayout(buttons);
    // The callback is called without a check, and an empty std::function throws when called, so
    // both callbacks must be set.
    connect(agree_, &QPushButton::clicked, this, [accept = std::move(accept)] { accept(); });
    connect(decline_, &QPushButton::clicked, this, [decline = std::move(decline)] { decline(); });
}

void AgreementScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    focusWhenShown(agree_);
}

}  // namespace vlx

#include "app/rename/ui/yard/entry/yard_pipelines_placeholder.h"

#include "app/ui_kit/basic_controls.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace vlx {

QWidget* makeYardPipelinesPlaceholder(QWidget* parent, std::function<void()> back) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("yard-pipelines-placeholder"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    auto* title =
        toneLabel(QStringLiteral("Pipelines are not available in this version"), 18, TextTone::Primary, 600, panel);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* text = toneLabel(QStringLiteral("The pipeline screens are not part of this version of VLX. Smart renaming "
                                          "works out each file's name for you."),
                           13, TextTone::Secondary, 400, panel);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    if (back) {
        auto* button = secondaryButton(QStringLiteral("Back to smart renaming"), panel);
        button->setObjectName(QStringLiteral("yard-pipelines-back"));
        QObject::connect(button, &QPushButton::clicked, panel, [back = std::move(back)] { back(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(2);
    return panel;
}

}  // namespace vlx

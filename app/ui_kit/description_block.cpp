#include "app/ui_kit/description_block.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QVBoxLayout>

namespace vlx {

DescriptionBlock::DescriptionBlock(const QString& text, bool expanded, std::function<void(bool)> onExpandedChanged,
                                   QWidget* parent, int collapsedLines)
    : QWidget(parent),
      expanded_(expanded),
      collapsedLines_(collapsedLines),
      onExpandedChanged_(std::move(onExpandedChanged)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (text.isEmpty()) {
        empty_ = toneLabel(emptyText(), 12, TextTone::Muted, 400, this);
        column->addWidget(empty_);
        return;
    }
    text_ = new ElidedLabel(text, 0, this);
    text_->setObjectName(QStringLiteral("description-text"));
    column->addWidget(text_);
    new RestyleHook(text_, [this] {
        text_->setFont(fontOfSize(12));
        setTextColour(text_, paletteOf(this).textPrimaryColor());
    });
    if (text.size() > kLinkAfterCharacters) {
        link_ = new LinkButton(QString(), this);
        link_->setObjectName(QStringLiteral("description-toggle"));
        connect(link_, &QPushButton::clicked, this, [this] {
            expanded_ = !expanded_;
            showExpanded();
            if (onExpandedChanged_) onExpandedChanged_(expanded_);
        });
        column->addWidget(link_, 0, Qt::AlignLeft);
    }
    showExpanded();
}

QString DescriptionBlock::emptyText() {
    return QStringLiteral(
        "No description yet. VLX fetches one in the background once this is matched; \"Fetch missing\" on the "
        "Movies or TV Shows page starts it now.");
}

void DescriptionBlock::showExpanded() {
    // A short text has no link and is always cut at the collapsed height.
    const bool all = expanded_ && link_ != nullptr;
    text_->setMaxLines(all ? 0 : collapsedLines_);
    if (link_ != nullptr) link_->setText(expanded_ ? QStringLiteral("Show less") : QStringLiteral("Show more"));
}

}  // namespace vlx

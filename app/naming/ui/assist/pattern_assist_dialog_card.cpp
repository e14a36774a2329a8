#include "app/naming/ui/assist/pattern_assist_dialog_card.h"

#include "app/naming/assist/engine/pattern_library.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace vlx {

QWidget* assistBadge(const QString& text, const QColor& colour, const QString& objectName) {
    auto* badge = new QLabel(text);
    badge->setObjectName(objectName);
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 6px; "
                                        "padding: 0px 5px; font-size: 11px; font-weight: 600; }")
                             .arg(colour.name()));
    return badge;
}

QStringList suggestionStepLines(const RenameRule& rule, std::optional<int> step) {
    const QString prefix = step ? QStringLiteral("Step %1: ").arg(*step) : QString();
    QStringList lines;
    if (!rule.pattern.isEmpty()) lines << prefix + QStringLiteral("Pattern: ") + rule.pattern;
    if (!rule.replacement.isEmpty()) {
        const QString kind =
            rule.type == RenameRuleType::CaseTransform ? QStringLiteral("Transform") : QStringLiteral("Template");
        lines << prefix + kind + QStringLiteral(": ") + rule.replacement;
    }
    return lines;
}

QWidget* suggestionCard(const RuleSuggestion& suggestion, std::function<void(const RuleSuggestion&)> apply) {
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("suggestion-card"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    const AppPalette palette = paletteOf(card);

    auto* head = new QHBoxLayout;
    QLabel* label = toneLabel(suggestion.label, 13, TextTone::Primary, 600);
    label->setObjectName(QStringLiteral("suggestion-label"));
    head->addWidget(label, 1);
    const long percent = std::lround(suggestion.confidence * 100);
    head->addWidget(assistBadge(QStringLiteral("%1%").arg(percent), palette.accentColor(),
                                QStringLiteral("suggestion-confidence")));
    if (suggestion.source == QLatin1String(kSuggestionSourceLlm))
        head->addWidget(assistBadge(QStringLiteral("LLM"), palette.successColor(), QStringLiteral("suggestion-llm")));
    if (suggestion.category) {
        QLabel* category =
            toneLabel(patternCategoryLabel(*suggestion.category), 11, TextTone::Muted, 400, nullptr, false);
        category->setObjectName(QStringLiteral("suggestion-category"));
        head->addWidget(category);
    }
    column->addLayout(head);

    const QList<RenameRule> steps = suggestion.steps();
    const bool numbered = !suggestion.extraSteps.isEmpty();
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < steps.size(); ++i) {
        for (const QString& line : suggestionStepLines(steps[i], numbered ? std::optional(i + 1) : std::nullopt)) {
            QLabel* text = toneLabel(line, 12, TextTone::Secondary);
            text->setObjectName(QStringLiteral("suggestion-step"));
            text->setFont(mono);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(text);
        }
    }

    QPushButton* applyButton =
        secondaryButton(numbered ? QStringLiteral("Apply %1 steps").arg(steps.size()) : QStringLiteral("Apply"));
    applyButton->setObjectName(QStringLiteral("suggestion-apply"));
    applyButton->setEnabled(suggestion.confidence > 0);
    if (suggestion.confidence <= 0)
        applyButton->setToolTip(
            QStringLiteral("This suggestion's confidence is too low to apply automatically. Edit "
                           "the examples above or add a rule manually."));
    QObject::connect(applyButton, &QPushButton::clicked, card,
                     [suggestion, apply = std::move(apply)] { apply(suggestion); });
    column->addWidget(applyButton, 0, Qt::AlignRight);
    return card;
}

}  // namespace vlx

/*
 * Asks how long a feature's preserved originals are kept and stores the reply.
 * retentionPromptAsker() wraps the modal dialog in a function, and showRetentionPrompt() calls
 * such a function through its services and turns the answer into a setting. Inside the dialog,
 * select() keeps selected_, the radio buttons and the card colours in step. Only Save copies
 * selected_ into answer_, so a choice that was merely highlighted is not taken for an answer.
 */
#include "app/trash/ui/originals/retention_prompt_dialog.h"

#include "app/trash/originals/preserved_originals_service.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include <chrono>

namespace vlx {
namespace {

// The name becomes part of the card's object name, which select() also uses as a style sheet
// selector, so it must differ for each choice.
QString choiceName(RetentionPromptChoice choice) {
    switch (choice) {
        case RetentionPromptChoice::sevenDays:
            return QStringLiteral("sevenDays");
        case RetentionPromptChoice::thirtyDays:
            return QStringLiteral("thirtyDays");
        case RetentionPromptChoice::ninetyDays:
            return QStringLiteral("ninetyDays");
        case RetentionPromptChoice::forever:
            break;
    }
    return QStringLiteral("forever");
}

// A choice's card: a click anywhere on it chooses it.
class ChoiceCard : public QFrame {
public:
    ChoiceCard(const RetentionChoiceText& text, QRadioButton* mark, std::function<void()> onChosen)
        : onChosen_(std::move(onChosen)) {
        setObjectName(QStringLiteral("retention-choice-") + choiceName(text.choice));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 10, 12, 10);
        mark->setText(text.label);
        mark->setFont(fontOfSize(13, 600));
        // clicked comes from a user's click and not from setChecked(), so select() can set the
        // marks without calling back into itself.
        QObject::connect(mark, &QRadioButton::clicked, this, [this] { onChosen_(); });
        column->addWidget(mark);
        column->addWidget(toneLabel(text.description, 12, TextTone::Secondary));
    }

protected:
    // The radio button handles its own mouse events and reports through clicked; this catches the
    // releases that reach the card around it.
    void mouseReleaseEvent(QMouseEvent*) override { onChosen_(); }

private:
    std::function<void()> onChosen_;
};

}  // namespace

RetentionPromptDialog::RetentionPromptDialog(const QString& feature, std::function<void(QWidget*)> openStorageSettings,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("RetentionPromptDialog"));
    setWindowTitle(QStringLiteral("Keep original files how long?"));
    setFixedWidth(480);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Keep original files how long?"), 16, TextTone::Primary, 600));
    auto* text = toneLabel(retentionPromptText(feature), 13, TextTone::Secondary);
    text->setObjectName(QStringLiteral("retention-prompt-text"));
    column->addWidget(text);
    // Button text treats a single & as a shortcut marker, so the one in "Storage & Backups" has to
    // be escaped to be visible.
    auto* link = new LinkButton(
        literalAmpersands(QStringLiteral("You can change this any time in Settings → Storage & Backups.")));
    link->setObjectName(QStringLiteral("retention-settings-link"));
    // The dialog passes itself as the context and stays open with its current choice. With an
    // empty function the click does nothing.
    connect(link, &QPushButton::clicked, this, [this, open = std::move(openStorageSettings)] {
        if (open) open(this);
    });
    column->addWidget(link, 0, Qt::AlignLeft);
    // cards_ and marks_ are filled in the order of retentionPromptChoices(), because select()
    // matches the three lists by index.
    for (const RetentionChoiceText& choice : retentionPromptChoices()) {
        auto* mark = new QRadioButton;
        auto* card = new ChoiceCard(choice, mark, [this, which = choice.choice] { select(which); });
        cards_.push_back(card);
        marks_.push_back(mark);
        column->addWidget(card);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* later = secondaryButton(QStringLiteral("Decide later"));
    later->setObjectName(QStringLiteral("retention-decide-later"));
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    auto* save = new PrimaryButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("retention-save"));
    connect(save, &QPushButton::clicked, this, [this] {
        // Set before accept(), so the answer is in place when exec() returns; "Decide later" goes
        // through reject() and leaves it empty.
        answer_ = selected_;
        accept();
    });
    buttons->addWidget(later);
    buttons->addWidget(save);
    column->addLayout(buttons);
    // The palette's colours are written into the style sheets as fixed text, so the hook selects
    // the same choice again to renew them.
    new RestyleHook(this, [this] { select(selected_); });
    select(selected_);
}

void RetentionPromptDialog::select(RetentionPromptChoice choice) {
    selected_ = choice;
    const AppPalette palette = paletteOf(this);
    const auto& choices = retentionPromptChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const bool chosen = choices[i].choice == choice;
        // Each button sits alone in its card, so Qt's exclusion among siblings does not clear the
        // others; this loop has to.
        marks_[i]->setChecked(chosen);
        const QColor border = chosen ? palette.accentColor() : palette.borderColor();
        const QColor fill = chosen ? withOpacity(palette.accentColor(), 0.12) : QColor(Qt::transparent);
        // The selector, such as #retention-choice-thirtyDays, limits the border and fill to the
        // card; without it the labels inside would inherit the rule too.
        cards_[i]->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 8px; background: %3; }")
                                     .arg(cards_[i]->objectName(), cssColor(border), cssColor(fill)));
    }
}

std::function<std::optional<RetentionPromptChoice>(QWidget*, const QString&)> retentionPromptAsker(
    std::function<void(QWidget*)> openStorageSettings) {
    // `open` is copied into each dialog, not moved, so the returned function can be called
    // repeatedly.
    return [open = std::move(openStorageSettings)](QWidget* context, const QString& feature) {
        RetentionPromptDialog dialog(feature, open, context);
        dialog.exec();
        return dialog.answer();
    };
}

bool showRetentionPrompt(QWidget* context, const QString& feature, const RetentionPromptServices& services) {
    // The question may run an event loop in which the context is closed or destroyed; the QPointer
    // then turns null.
    const QPointer<QWidget> shown(context);
    const std::optional<RetentionPromptChoice> answer = services.ask(context, feature);
    if (!answer) {
        // Dismissed: nothing is deleted automatically, and the question is not put again.
        markRetentionPromptAnswered(services.settings, feature);
        return false;
    }
    const RetentionChoiceText& choice = retentionChoiceText(*answer);
    // No day count means keep forever. That turns on no automatic deletion, so it is stored
    // without the app-lock check.
    if (!choice.days) {
        saveFeatureRetention(services.settings, feature, std::nullopt);
        return true;
    }
    // The order matters: the null test guards isVisible(), and the check is asked only over a
    // visible widget. If sevenDays is picked and the check refused, no day count is saved, yet the
    // question counts as answered.
    if (!shown || !shown->isVisible() ||
        !services.credential(context, retentionPromptCredential(choice), retentionPromptRefusalDetail())) {
        markRetentionPromptAnswered(services.settings, feature);
        return false;
    }
    saveFeatureRetention(services.settings, feature, std::chrono::days(*choice.days));
    return true;
}

}  // namespace vlx

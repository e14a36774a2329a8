/*
 * Lets the user pick the name for a show or film and saves the pick. One string, choice_, holds
 * the selection: "service", "typed" or "choice:N" for the Nth listed title. Opening the dialog
 * starts a load of the other titles where that is possible, and titlesArrived() then settles the
 * first selection unless the user has already made one. User input goes through select(), which
 * redraws the choices and messages from the fields, and save() turns choice_ into a decision. The
 * dialog closes as accepted only after the save has succeeded.
 */
#include "app/identify/ui/name_chooser/name_chooser_dialog.h"

#include "app/core/guarded_continuation.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace vlx {
namespace {

constexpr int kChooserMaxWidth = 560;
constexpr int kChooserListMaxHeight = 260;
constexpr int kTypedMaxLength = 200;

// Index 0 gives "choice:0". The number is a position in candidates_, so it means something only
// for the list currently held.
QString choiceOf(int index) {
    return QStringLiteral("choice:%1").arg(index);
}

// Widgets are deleted later, not at once, because a rebuild can start inside a signal of a widget
// being removed: "Try again" leads to showStatus(), and a toggled radio leads to showChoices().
// The layout items go immediately, so count() is right straight away. Stretches have neither
// widget nor layout and are simply deleted.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        if (QLayout* inner = item->layout()) clearLayout(inner);
        delete item;
    }
}

// Plain text keeps names and error messages that contain markup characters from being rendered as
// rich text.
QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Typing in or tapping the name box picks "Type a name".
class TapFilter final : public QObject {
public:
    TapFilter(QObject* parent, std::function<void()> tapped) : QObject(parent), tapped_(std::move(tapped)) {}
    // The press is only observed. The base class returns false, so the name box still receives it
    // and places its cursor.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) tapped_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> tapped_;
};

}  // namespace

NameChooserDialog::NameChooserDialog(NameChooserSetup setup, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)) {
    const QString word = showOrFilmWord(setup_.request.kind);
    setWindowTitle(QStringLiteral("Name this ") + word);
    setMaximumWidth(kChooserMaxWidth);
    auto* column = new QVBoxLayout(this);
    column->addWidget(toneLabel(QStringLiteral("Name this ") + word, 16, TextTone::Primary, 600));
    column->addWidget(wrapped(toneLabel(QStringLiteral("Pick the name VLX uses for this ") + word +
                                            QStringLiteral(": in the library, in Organize and when it renames files. "
                                                           "Nothing on disk changes until you rename or organise."),
                                        13, TextTone::Secondary)));

    if (!setup_.doubts.isEmpty()) {
        auto* unsure = new QFrame(this);
        unsure->setObjectName(QStringLiteral("title-unsure"));
        unsure->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(unsure);
        auto* icon = new QLabel(unsure);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->addWidget(toneLabel(QStringLiteral("Needs verification"), 13, TextTone::Primary, 600));
        texts->addWidget(wrapped(toneLabel(
            QStringLiteral("This match may be wrong: ") + setup_.doubts.join(QStringLiteral("; ")) +
                QStringLiteral(". Names below come from the match, so check it with Fix match first if they look "
                               "unfamiliar."),
            12, TextTone::Secondary)));
        row->addLayout(texts, 1);
        column->addWidget(unsure);
    }

    // Only the contents of this holder are replaced by showStatus(), so the note keeps its place
    // above the choices.
    status_ = new QWidget(this);
    new QVBoxLayout(status_);
    status_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(status_);

    auto* list = new QWidget;
    choices_ = new QVBoxLayout(list);
    auto* scroll = new ScrollPane(list, this);
    scroll->setMaximumHeight(kChooserListMaxHeight);
    column->addWidget(scroll);
    group_ = new QButtonGroup(this);

    auto* typedChoice = new QRadioButton(QStringLiteral("Type a name"), this);
    typedChoice->setObjectName(QStringLiteral("title-choice-typed"));
    // The typed radio shares group_ with the rows made in showChoices(). Radio buttons exclude
    // each other by themselves only among siblings, and these have different parents.
    group_->addButton(typedChoice);
    // toggled also fires when the radio is switched off, and when showChoices() sets it from code;
    // neither is a choice by the user.
    connect(typedChoice, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !selecting_) select(QStringLiteral("typed"));
    });
    column->addWidget(typedChoice);
    typed_ = new QLineEdit(this);
    typed_->setObjectName(QStringLiteral("title-typed-field"));
    typed_->setPlaceholderText(QStringLiteral("The name to use"));
    typed_->setMaxLength(kTypedMaxLength);
    typed_->installEventFilter(new TapFilter(typed_, [this] { select(QStringLiteral("typed")); }));
    // textEdited fires for the user's typing but not for setText(), so filling in the stored name
    // from code does not count as a choice.
    connect(typed_, &QLineEdit::textEdited, this, [this] { select(QStringLiteral("typed")); });
    connect(typed_, &QLineEdit::returnPressed, this, &NameChooserDialog::save);
    column->addWidget(typed_);

    problemLabel_ = wrapped(new QLabel(this));
    problemLabel_->setObjectName(QStringLiteral("title-problem"));
    QPalette red = problemLabel_->palette();
    red.setColor(QPalette::WindowText, paletteOf(this).dangerTextColor());
    problemLabel_->setPalette(red);
    column->addWidget(problemLabel_);
    failureLabel_ = wrapped(toneLabel(QString(), 11, TextTone::Muted));
    failureLabel_->setObjectName(QStringLiteral("title-failure"));
    column->addWidget(failureLabel_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("title-cancel"));
    // Enter in the name box saves; no button may take it as well.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    saveButton_ = new PrimaryButton(QStringLiteral("Use this name"), this);
    saveButton_->setObjectName(QStringLiteral("title-save"));
    saveButton_->setAutoDefault(false);
    connect(saveButton_, &QPushButton::clicked, this, &NameChooserDialog::save);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton_);
    column->addLayout(buttons);

    if (setup_.current && setup_.current->origin == u"typed") typed_->setText(setup_.current->name);
    // Set before the first showChoices(), which marks whichever radio choice_ names. If titles are
    // loaded, titlesArrived() may still replace this value.
    choice_ = setup_.current ? QStringLiteral("typed") : QStringLiteral("service");
    // Without a load, listState_ stays at none and showStatus() explains why no other titles are
    // listed.
    if (setup_.online && setup_.loadCandidates) {
        loadTitles();
    } else {
        showStatus();
        showChoices();
        showMessages();
    }
}

// Also runs for "Try again". The loading state is set and shown before the call starts, so a
// result that comes at once replaces it and not the other way round.
void NameChooserDialog::loadTitles() {
    listState_ = ListState::loading;
    showStatus();
    showChoices();
    showMessages();
    continueOnThreadOf(this, setup_.loadCandidates(), [this](const NameCandidatesLoad& load) { titlesArrived(load); });
}

void NameChooserDialog::titlesArrived(const NameCandidatesLoad& load) {
    // An error and a successful answer without candidates both end as failed; only the error is
    // logged.
    if (!load) qWarning().noquote() << QStringLiteral("Name…: could not list titles: ") + load.error();
    const std::optional<NameCandidates> found = load ? *load : std::nullopt;
    candidates_ = found;
    listState_ = found ? ListState::loaded : ListState::failed;
    // A choice the user made while the list was loading, or before a retry, is kept.
    if (found && !touched_) {
        const auto& current = setup_.current;
        choice_ = QStringLiteral("service");
        if (current) {
            choice_ = QStringLiteral("typed");
            // The stored name is looked up among the titles by exact text, and the first match
            // wins: with titles A, B, C and stored name B, choice_ becomes "choice:1". If none
            // matches, it stays "typed" and the name goes into the box.
            for (std::size_t i = 0; i < found->candidates.size(); ++i) {
                if (found->candidates[i].name == current->name) {
                    choice_ = choiceOf(static_cast<int>(i));
                    break;
                }
            }
            if (choice_ == u"typed") typed_->setText(current->name);
        }
    }
    showStatus();
    showChoices();
    showMessages();
}

// Clearing problem_ does more than hide the message: save() stops as long as it is set, so a new
// selection or edit is what lets the next attempt through.
void NameChooserDialog::select(const QString& choice) {
    choice_ = choice;
    problem_.reset();
    failure_.reset();
    touched_ = true;
    showChoices();
    showMessages();
}

void NameChooserDialog::save() {
    // Enter in the name box calls this directly, so disabling the button would not be enough to
    // prevent a second save while one is running.
    if (saving_) return;
    const NameChoiceDecision decision = decideNameChoice(choice_, candidates_, typed_->text(), setup_.current);
    // The decision has three outcomes: a sentence is a problem to show, a NameChoice is a change
    // to save, and anything else means there is nothing to change, which closes the dialog as
    // rejected.
    if (const auto* sentence = std::get_if<QString>(&decision)) problem_ = *sentence;
    if (problem_) {
        showMessages();
        return;
    }
    const auto* change = std::get_if<NameChoice>(&decision);
    if (!change) {
        reject();
        return;
    }
    saving_ = true;
    failure_.reset();
    showMessages();
    continueOnThreadOf(this, setup_.save(*change), [this](const ChosenNameOutcome& outcome) { saved(outcome); });
}

void NameChooserDialog::saved(const ChosenNameOutcome& outcome) {
    if (outcome) {
        // Stored before accept(), because code that reacts to the dialog closing may read
        // chosenResult() right then. saving_ stays true on this path, so no further save can
        // start.
        result_ = *outcome;
        accept();
        return;
    }
    saving_ = false;
    // A refusal is shown as it stands, as a problem with the chosen name. Other failures are
    // logged and shown with a sentence saying that the user can try again.
    if (outcome.error().refused) {
        problem_ = outcome.error().message;
    } else {
        qWarning().noquote() << QStringLiteral("Name…: could not save the name: ") + outcome.error().message;
        failure_ = QStringLiteral("VLX could not save the name. Nothing was changed; try again.\n\nDetails: ") +
                   outcome.error().message;
    }
    showMessages();
}

// The first case that applies wins: offline, then no way to list titles, then loading, then
// failed. In the remaining states nothing is added.
void NameChooserDialog::showStatus() {
    clearLayout(status_->layout());
    const QString word = showOrFilmWord(setup_.request.kind);
    QString text;
    if (!setup_.online) {
        text = QStringLiteral("Online mode is off, so VLX cannot list the ") + word +
               QStringLiteral("'s other titles. You can still type a name, or go back to the service's name.");
    } else if (!setup_.loadCandidates) {
        text = QStringLiteral("This ") + word +
               QStringLiteral(
                   " is matched through your TMDB key, and VLX lists other titles only for matches from "
                   "its own metadata service. You can still type a name.");
    }
    if (!text.isEmpty()) {
        QLabel* note = wrapped(toneLabel(text, 12, TextTone::Secondary));
        note->setObjectName(QStringLiteral("title-offline-note"));
        status_->layout()->addWidget(note);
    } else if (listState_ == ListState::loading) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new ProgressRing(16, 2, row));
        line->addWidget(
            toneLabel(QStringLiteral("Getting the titles the metadata service knows…"), 12, TextTone::Secondary));
        line->addStretch();
        status_->layout()->addWidget(row);
    } else if (listState_ == ListState::failed) {
        status_->layout()->addWidget(
            wrapped(toneLabel(QStringLiteral("VLX could not get the other titles from its metadata service. Check "
                                             "your connection and try again, or type a name below."),
                              12, TextTone::Secondary)));
        auto* retry = secondaryButton(QStringLiteral("Try again"));
        retry->setObjectName(QStringLiteral("title-retry"));
        connect(retry, &QPushButton::clicked, this, &NameChooserDialog::loadTitles);
        status_->layout()->addWidget(retry);
    }
    // Counts only what was just added, since clearLayout() has already taken the old items out. An
    // empty holder is hidden.
    status_->setVisible(status_->layout()->count() > 0);
}

void NameChooserDialog::showChoices() {
    // While this is set, radios changed from code do not reach select(). Otherwise drawing the
    // stored choice would set touched_, and titlesArrived() would take it for the user's own.
    selecting_ = true;
    clearLayout(choices_);
    const auto addRow = [this](const QString& value, const QString& objectName, const QString& title,
                               const QString& subtitle) {
        auto* row = new QWidget;
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // Qt reads a single ampersand in a button's text as a shortcut mark, so a title such as "A
        // & B" needs treatment to appear in full.
        auto* radio = new QRadioButton(literalAmpersands(title), row);
        radio->setObjectName(objectName);
        group_->addButton(radio);
        // Checked before the signal is connected, so drawing the row does not trigger its own
        // handler.
        radio->setChecked(choice_ == value);
        connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on && !selecting_) select(value);
        });
        lines->addWidget(radio);
        if (!subtitle.isEmpty()) {
            QLabel* second = toneLabel(subtitle, 11, TextTone::Muted);
            second->setTextFormat(Qt::PlainText);
            second->setIndent(24);
            lines->addWidget(second);
        }
        choices_->addWidget(row);
    };
    // The name that came with the loaded titles takes precedence; until then the one from the
    // request is shown.
    addRow(QStringLiteral("service"), QStringLiteral("title-choice-service"), QStringLiteral("Use the service's name"),
           candidates_ ? candidates_->serviceName : setup_.request.serviceName);
    if (candidates_ && listState_ == ListState::loaded) {
        for (std::size_t i = 0; i < candidates_->candidates.size(); ++i) {
            const NameCandidate& candidate = candidates_->candidates[i];
            const int index = static_cast<int>(i);
            addRow(choiceOf(index), QStringLiteral("title-choice-%1").arg(index), candidate.name,
                   nameChoiceSubtitle(candidate));
        }
    }
    choices_->addStretch();
    // Found by object name, so the name here must match the one given in the constructor. This
    // radio lies outside choices_ and survives each rebuild.
    if (auto* typedChoice = findChild<QRadioButton*>(QStringLiteral("title-choice-typed"))) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // while this radio is brought in line with choice_.
        group_->setExclusive(false);
        typedChoice->setChecked(choice_ == u"typed");
        group_->setExclusive(true);
    }
    selecting_ = false;
}

void NameChooserDialog::showMessages() {
    problemLabel_->setText(problem_.value_or(QString()));
    problemLabel_->setVisible(problem_.has_value());
    failureLabel_->setText(failure_.value_or(QString()));
    failureLabel_->setVisible(failure_.has_value());
    // A failed load leaves the button enabled, as a typed name or the service's name can be used
    // without the list.
    saveButton_->setEnabled(listState_ != ListState::loading && !saving_);
}

}  // namespace vlx

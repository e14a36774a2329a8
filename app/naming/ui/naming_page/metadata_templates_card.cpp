/*
 * Edits the metadata templates directly against the settings, with no save button. load() copies
 * the stored texts into the fields, and after that a change in a field runs save(), which gathers
 * the texts of the whole card and writes them together. Restoring defaults goes the other way: the
 * settings are reset first and the fields are then loaded from them. toldUnwritten_ carries the
 * outcome of the last write from one save to the next, so a lasting failure is announced once.
 */
#include "app/naming/ui/naming_page/metadata_templates_card.h"

#include "app/naming/settings/metadata_templates.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/settings_blocks.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vlx {

namespace {

// A template field in the fixed-width font. A one-line field keeps its text
// on one line: Return moves on, and pasted line breaks become spaces.
class TemplateField : public QPlainTextEdit {
public:
    // The height follows from the font, with 16 pixels added for the frame and margins. At a line
    // spacing of 20, one line gives 36 pixels and two lines give 56. Wrapping is turned off for a
    // single line, as wrapped text would run out of sight below it.
    TemplateField(const QString& objectName, int lines) : oneLine_(lines == 1) {
        setObjectName(objectName);
        setTabChangesFocus(true);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(12);
        setFont(font);
        if (oneLine_) setLineWrapMode(QPlainTextEdit::NoWrap);
        const QFontMetrics metrics(font);
        setFixedHeight(metrics.lineSpacing() * lines + 16);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (oneLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // Ignoring the event keeps the line break out of the text and lets the key travel on
            // to the parent widget. Both the main Return key and the keypad's Enter are covered.
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override {
        // Fields of more than one line, and content without text, keep the normal behaviour. This
        // function serves drops as well as pastes, so both are flattened below.
        if (!oneLine_ || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        QString text = source->text();
        // Each break character becomes its own space, so a Windows line break leaves two: "a\r\nb"
        // turns into "a", two spaces and "b".
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        insertPlainText(text);
    }

private:
    bool oneLine_;
};

}  // namespace

bool confirmRestoreMetadataTemplates(QWidget* parent) {
    return askToConfirm(parent, QStringLiteral("Restore default templates?"),
                        QStringLiteral("Every metadata template will be reset to its built-in default. Any "
                                       "customisations you made are lost."),
                        QStringLiteral("Cancel"), QStringLiteral("Restore"));
}

// An empty confirmRestore is replaced by the standard dialog here, so restoreDefaults can call
// confirmRestore_ without testing it. The settings are held by reference and must outlive the
// card.
MetadataTemplatesCard::MetadataTemplatesCard(SettingsStore& settings, std::function<bool(QWidget*)> confirmRestore,
                                             QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      confirmRestore_(confirmRestore ? std::move(confirmRestore) : &confirmRestoreMetadataTemplates),
      episodeTitle_(new TemplateField(QStringLiteral("naming-template-episode-title"), 1)),
      episodeDescription_(new TemplateField(QStringLiteral("naming-template-episode-description"), 2)),
      movieTitle_(new TemplateField(QStringLiteral("naming-template-movie-title"), 1)),
      movieDescription_(new TemplateField(QStringLiteral("naming-template-movie-description"), 2)),
      showDescription_(new TemplateField(QStringLiteral("naming-template-show-description"), 2)),
      variablesToggle_(secondaryButton(QStringLiteral("Show available variables"))),
      variables_(new QLabel) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* intro = toneLabel(
        QStringLiteral("Templates control what gets written into the file when you embed metadata or generate an NFO "
                       "sidecar. Use `{variable}` placeholders to compose the field from the matched data. Click "
                       "\"Show available variables\" below for the full list."),
        12, TextTone::Secondary);
    // The text holds braces, backquotes and quotes that are meant to be read as they stand, so the
    // label is kept from guessing a format.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    intro->setObjectName(QStringLiteral("naming-template-intro"));
    column->addWidget(intro);
    column->addWidget(new LabelledField(QStringLiteral("Episode title"), episodeTitle_));
    column->addWidget(new LabelledField(QStringLiteral("Episode description"), episodeDescription_));
    column->addWidget(new LabelledField(QStringLiteral("Show description"), showDescription_));
    column->addWidget(new LabelledField(QStringLiteral("Movie title"), movieTitle_));
    column->addWidget(new LabelledField(QStringLiteral("Movie description"), movieDescription_));

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(11);
    variables_->setFont(fixed);
    variables_->setText(metadataTemplateVariablesText());
    variables_->setTextFormat(Qt::PlainText);
    variables_->setObjectName(QStringLiteral("naming-template-variables"));
    variables_->hide();
    variablesToggle_->setObjectName(QStringLiteral("naming-template-variables-toggle"));
    connect(variablesToggle_, &QPushButton::clicked, this, [this] {
        // isHidden tells whether this label itself was hidden. isVisible would also be false
        // whenever a parent is not shown, and the button's wording could then disagree with the
        // label's state.
        variables_->setHidden(!variables_->isHidden());
        variablesToggle_->setText(variables_->isHidden() ? QStringLiteral("Show available variables")
                                                         : QStringLiteral("Hide available variables"));
    });
    QPushButton* restore = secondaryButton(QStringLiteral("Restore defaults"));
    restore->setObjectName(QStringLiteral("naming-template-restore"));
    connect(restore, &QPushButton::clicked, this, &MetadataTemplatesCard::restoreDefaults);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(variablesToggle_);
    buttons->addStretch(1);
    buttons->addWidget(restore);
    column->addLayout(buttons);
    column->addWidget(variables_);

    // Loading comes before the connections, so filling the fields for the first time does not
    // count as an edit.
    load();
    for (QPlainTextEdit* field :
         {episodeTitle_, episodeDescription_, movieTitle_, movieDescription_, showDescription_}) {
        connect(field, &QPlainTextEdit::textChanged, this, &MetadataTemplatesCard::save);
    }
}

void MetadataTemplatesCard::load() {
    const MetadataTemplates templates = loadMetadataTemplates(settings_);
    const auto put = [](QPlainTextEdit* field, const QString& text) {
        // Needed when load() runs again after a restore, with the connections in place. Without
        // it, filling the first field would run save() while the other four still held the old
        // texts, and that mixture would be written over the restored defaults. The block ends with
        // each call of put.
        const QSignalBlocker quiet(field);
        field->setPlainText(text);
    };
    put(episodeTitle_, templates.episodeTitle);
    put(episodeDescription_, templates.episodeDescription);
    put(movieTitle_, templates.movieTitle);
    put(movieDescription_, templates.movieDescription);
    put(showDescription_, templates.showDescription);
}

void MetadataTemplatesCard::save() {
    // The values are matched by position, not by name. Their order must follow the members of
    // MetadataTemplates, or texts would silently land in the wrong template, since they share one
    // type.
    const MetadataTemplates templates{episodeTitle_->toPlainText(), episodeDescription_->toPlainText(),
                                      movieTitle_->toPlainText(), movieDescription_->toPlainText(),
                                      showDescription_->toPlainText()};
    const bool written = saveMetadataTemplates(settings_, templates);
    // The texts are kept and written once the disk takes them again; one
    // notice says so, not one per key press.
    if (!written && !toldUnwritten_) {
        showTextNotice(this, QStringLiteral("The metadata templates could not be written to disk yet"));
    }
    // Remembers the latest outcome, so a success arms the notice again. For the writes failed,
    // failed, written, failed, the notice appears at the first and the fourth.
    toldUnwritten_ = !written;
}

void MetadataTemplatesCard::restoreDefaults() {
    // Refusing leaves both the settings and the fields untouched.
    if (!confirmRestore_(this)) return;
    restoreDefaultMetadataTemplates(settings_);
    // Must follow the reset, since it shows what the settings now hold. The fields are filled with
    // their signals blocked, so this does not lead to another save.
    load();
}

}  // namespace vlx

/*
 * Builds a folding panel whose body is picked once, at construction: naming options when there is
 * a kind, otherwise a short text with a button to the settings. With a kind, the rename profiles
 * are requested after the body exists, and their check boxes are added when the answer arrives.
 * The option controls share one route: the handler writes the setting, then changed() reads the
 * stored values back into the controls and calls ruleChanged_. What the panel shows therefore
 * follows the settings store, not the widgets' own state.
 */
#include "app/naming/ui/rename_box/renaming_rules_panel.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/naming/settings/local_naming_settings.h"
#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The result completes a sentence in localBody: "audio" gives "the names VLX proposes for music".
// A kind not listed here gets the general wording.
QString kindNoun(const QString& kind) {
    if (kind == QLatin1String("photo")) return QStringLiteral("pictures");
    if (kind == QLatin1String("audio")) return QStringLiteral("music");
    return QStringLiteral("files like this one");
}

QLabel* wrappedText(const QString& text, const QString& objectName = {}) {
    QLabel* label = toneLabel(text, 12, TextTone::Secondary);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

QPushButton* actionButton(const QString& label, const QString& objectName, const std::function<void()>& action) {
    // Qt reads a single & in button text as a shortcut marker, so a label such as "Rules &
    // Profiles" has to be escaped to show its ampersand.
    QPushButton* button = secondaryButton(literalAmpersands(label));
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    button->setVisible(static_cast<bool>(action));
    // An empty function is not connected, since calling one would throw.
    if (action) QObject::connect(button, &QPushButton::clicked, button, action);
    return button;
}

}  // namespace

// With a kind, the services must hold both the database and the settings, as localBody and
// loadProfiles dereference them. Without one, only openNamingSettings is used.
RenamingRulesPanel::RenamingRulesPanel(std::optional<QString> kind, RenamingRulesServices services,
                                       std::function<void()> ruleChanged, QWidget* parent)
    : QWidget(parent),
      kind_(std::move(kind)),
      services_(std::move(services)),
      ruleChanged_(std::move(ruleChanged)),
      header_(new QToolButton) {
    setObjectName(QStringLiteral("inspector-rename-rules"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    header_->setText(QStringLiteral("Renaming rules"));
    header_->setObjectName(QStringLiteral("inspector-rename-rules-header"));
    header_->setCheckable(true);
    header_->setAutoRaise(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setArrowType(Qt::RightArrow);
    column->addWidget(header_);
    // The body has to exist before the header is connected, because setUnfolded uses body_, and
    // before loadProfiles, whose answer goes into the label and layout that localBody creates.
    body_ = kind_ ? localBody() : videoBody();
    body_->hide();
    column->addWidget(body_);
    connect(header_, &QToolButton::toggled, this, &RenamingRulesPanel::setUnfolded);
    if (kind_) loadProfiles();
}

bool RenamingRulesPanel::isUnfolded() const {
    return header_->isChecked();
}

// Serves both the header's click and calls from code. A call from code that changes the state
// makes setChecked emit toggled, which enters here once more; the inner setChecked finds the state
// already set and emits nothing, so it stops there.
void RenamingRulesPanel::setUnfolded(bool unfolded) {
    header_->setChecked(unfolded);
    header_->setArrowType(unfolded ? Qt::DownArrow : Qt::RightArrow);
    body_->setVisible(unfolded);
}

// The option members stay null in this body. Nothing in it may lead to changed(), which needs both
// kind_ and appendText_.
QWidget* RenamingRulesPanel::videoBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        wrappedText(QStringLiteral("Episode and film names follow your naming standards. The rules here "
                                   "are for pictures, music and other files that are not looked up.")));
    column->addWidget(actionButton(QStringLiteral("Open Settings → Naming"), QStringLiteral("rename-rules-open-naming"),
                                   services_.openNamingSettings));
    return body;
}

// A photo gets the size box and the date format, audio the date format alone, and another kind
// neither; the added text and the profile rules are there for all of them. Members for controls
// left out stay null, and changed() relies on that.
QWidget* RenamingRulesPanel::localBody() {
    SettingsStore& settings = *services_.settings;
    const QString kind = *kind_;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        wrappedText(QStringLiteral("These shape the names VLX proposes for ") + kindNoun(kind) +
                    QStringLiteral(". A change re-proposes every name VLX built; names you typed stay.")));

    if (kind == QLatin1String("photo")) {
        dimensions_ = new QCheckBox(QStringLiteral("Add the picture size to the name (for example 4032x3024)"));
        dimensions_->setObjectName(QStringLiteral("rename-rules-dimensions"));
        dimensions_->setChecked(local_naming_settings::photoAppendDimensions(settings));
        // clicked fires for the user's action but not for setChecked, so changed() can put the
        // stored value back without starting another write.
        connect(dimensions_, &QCheckBox::clicked, this, [this](bool on) {
            local_naming_settings::setPhotoAppendDimensions(*services_.settings, on);
            changed();
        });
        column->addWidget(dimensions_);
    }
    if (kind == QLatin1String("photo") || kind == QLatin1String("audio")) {
        dateFormat_ = comboBox(
            local_naming_settings::captureDateFormatName(local_naming_settings::captureDateFormat(settings)),
            comboOptions(local_naming_settings::captureDateFormatChoices()),
            [this](const QString& name) {
                // A name that matches no known style is stored as Iso.
                local_naming_settings::setCaptureDateFormat(*services_.settings,
                                                            dateStampStyleFromName(name).value_or(DateStampStyle::Iso));
                changed();
            },
            VlxComboWidth::Wide);
        dateFormat_->setObjectName(QStringLiteral("rename-rules-date-format"));
        column->addWidget(toneLabel(QStringLiteral("Date format"), 12, TextTone::Primary, 600));
        column->addWidget(dateFormat_);
    }

    appendText_ = new QLineEdit(local_naming_settings::appendText(settings));
    appendText_->setObjectName(QStringLiteral("rename-rules-append-text"));
    appendText_->setPlaceholderText(QStringLiteral("Nothing added"));
    // The text is stored on Enter only. Until then it exists just in the box, and a change to
    // another option replaces it with the stored text through changed().
    connect(appendText_, &QLineEdit::returnPressed, this, [this] {
        local_naming_settings::setAppendText(*services_.settings, appendText_->text());
        changed();
    });
    column->addWidget(
        toneLabel(QStringLiteral("Add text to every name (press Enter to apply)"), 12, TextTone::Primary, 600));
    column->addWidget(appendText_);

    column->addWidget(toneLabel(QStringLiteral("Rules from pipelines"), 13, TextTone::Primary, 600));
    profilesState_ = wrappedText(QStringLiteral("Loading rules…"), QStringLiteral("rename-rules-profiles-state"));
    column->addWidget(profilesState_);
    // This layout starts empty to hold a place between the state line and the button for the check
    // boxes that arrive later.
    profilesColumn_ = new QVBoxLayout;
    profilesColumn_->setSpacing(4);
    column->addLayout(profilesColumn_);
    column->addWidget(actionButton(QStringLiteral("Edit the rules in Settings → Rules & Profiles"),
                                   QStringLiteral("rename-rules-open-profiles"), services_.openRulesAndProfiles));
    return body;
}

// Runs once, from the constructor. If reading fails, profiles_ stays unset and no check boxes
// appear, while the other options keep working.
void RenamingRulesPanel::loadProfiles() {
    continueOnThreadOf(this, services_.database->submit([](DbSession& session) { return allRenameProfiles(session); }),
                       [this](const DbResult<std::vector<RenameProfile>>& result) {
                           if (!result) {
                               qWarning().noquote() << "RenamingRulesPanel: the rename profiles could not be read:"
                                                    << result.error().message;
                               profilesState_->setText(QStringLiteral("Rules could not be loaded."));
                               return;
                           }
                           profiles_ = *result;
                           showProfiles();
                       });
}

// Needs profiles_ to be set, and may run only once per panel: it appends check boxes without
// removing earlier ones, so a second run would show every profile twice.
void RenamingRulesPanel::showProfiles() {
    if (profiles_->empty()) {
        profilesState_->setText(QStringLiteral("No rules yet. Create one in Settings → Rules & Profiles."));
        return;
    }
    profilesState_->hide();
    const QStringList ticked = local_naming_settings::ruleIds(*services_.settings, *kind_);
    for (const RenameProfile& profile : *profiles_) {
        QString label = profile.name;
        if (profile.isBuiltIn) label += QStringLiteral(" (built in)");
        auto* box = new QCheckBox(literalAmpersands(label));
        box->setObjectName(QStringLiteral("rename-rules-profile-%1").arg(profile.id));
        // The ticked ids are stored as decimal strings, so a profile with id 7 is ticked when the
        // list contains "7".
        box->setChecked(ticked.contains(QString::number(profile.id)));
        // The id is captured by value because the handler outlives the loop's reference to the
        // profile.
        connect(box, &QCheckBox::clicked, this, [this, id = profile.id](bool on) {
            local_naming_settings::setRule(*services_.settings, *kind_, id, on);
            changed();
        });
        profileBoxes_.emplace_back(profile.id, box);
        profilesColumn_->addWidget(box);
    }
}

// Reads everything back instead of trusting the widget just used, so the controls show what was
// really stored. For audio dimensions_ is null and is skipped; before the profiles have loaded,
// profileBoxes_ is empty and its loop does nothing.
void RenamingRulesPanel::changed() {
    const SettingsStore& settings = *services_.settings;
    if (dimensions_) dimensions_->setChecked(local_naming_settings::photoAppendDimensions(settings));
    if (dateFormat_) {
        dateFormat_->setValue(
            local_naming_settings::captureDateFormatName(local_naming_settings::captureDateFormat(settings)));
    }
    appendText_->setText(local_naming_settings::appendText(settings));
    const QStringList ticked = local_naming_settings::ruleIds(settings, *kind_);
    for (const auto& [id, box] : profileBoxes_) box->setChecked(ticked.contains(QString::number(id)));
    // The owner is told last, when the setting is stored and the panel already shows it, so names
    // it derives now use the new value.
    if (ruleChanged_) ruleChanged_();
}

}  // namespace vlx

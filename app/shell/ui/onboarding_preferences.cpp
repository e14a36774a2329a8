/*
 * Shows the first-run questions and gathers the answers in one `FirstRunChoices` value. The
 * constructor fills in starting answers before it builds the sections, because many controls take
 * their preselection from them; afterwards the controls' callbacks write their own fields. The
 * answers are not stored here: the owner reads them through `choices()`. Card questions use a row
 * widget that rebuilds its cards whenever the selection changes.
 */
#include "app/shell/ui/onboarding_preferences.h"

#include "app/naming/naming_presets.h"
#include "app/shell/ui/appearance_controls.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vlx {
namespace {

QWidget* preferencesSection(const QString& title, const QList<QWidget*>& children) {
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, title, children);
}

// The reverse of the `layouts` table in namingSection(), and the two must stay in step: "Season"
// gives 2 and index 2 gives "Season". An unknown layout falls back to 0, "Keep in place".
int tvLayoutIndex(const QString& layout) {
    if (layout == QLatin1String("Show")) return 1;
    if (layout == QLatin1String("Season")) return 2;
    return 0;
}

}  // namespace

// Building the row does not call `onChanged`, so the owner has to start from the same value
// itself.
ChoiceCardRow::ChoiceCardRow(QList<Option> options, QString selected, std::function<void(const QString&)> onChanged,
                             QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      selected_(std::move(selected)),
      onChanged_(std::move(onChanged)),
      row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    rebuild();
}

// The value is not checked against the options: an unknown one is kept and reported, and no card
// shows as selected. Choosing the current value again does nothing, so the callback hears real
// changes only.
void ChoiceCardRow::select(const QString& value) {
    if (value == selected_) return;
    selected_ = value;
    // The pressed card is replaced once its click has been handled.
    QMetaObject::invokeMethod(this, &ChoiceCardRow::rebuild, Qt::QueuedConnection);
    // `value` can refer to the string held by the pressed card's own callback, so the cards must
    // not be deleted before this call is over. By now selected() gives the new value, while the
    // cards show the old one until the event loop runs the rebuild.
    if (onChanged_) onChanged_(value);
}

void ChoiceCardRow::rebuild() {
    // takeAt() hands the item over but leaves its widget alive under this row, so both are
    // deleted, the widget first because it is reached through the item.
    while (QLayoutItem* item = row_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Option& option : options_) {
        row_->addWidget(new ChoiceCard(option.title, option.subtitle, option.icon, option.value == selected_,
                                       [this, value = option.value] { select(value); }),
                        1);
    }
}

OnboardingPreferences::OnboardingPreferences(const QString& updateChannel, CrashReportOffer crashReports,
                                             QWidget* parent)
    : QWidget(parent) {
    choices_.crashReporting = crashReports.on;
    // Anything but "beta" becomes "stable", an empty or unknown name included, so the value is one
    // that the channel box offers.
    choices_.updateChannel = updateChannel == u"beta" ? QStringLiteral("beta") : QStringLiteral("stable");
    // These strings are option values, not labels, and have to match the ones the sections below
    // offer: a card row whose start value matches no option shows no card as selected.
    choices_.namingPreset = QStringLiteral("plex_standard");
    choices_.tvLayout = QStringLiteral("inPlace");
    choices_.themeMode = QStringLiteral("dark");
    choices_.accentScheme = QStringLiteral("ocean");
    choices_.accessibilityPalette = QStringLiteral("default");
    choices_.colorPalette = QStringLiteral("default");
    choices_.multiEpisodeTitleMode = QStringLiteral("first");
    choices_.wordCapitalization = QStringLiteral("as_matched");
    choices_.installationContext = QStringLiteral("single_machine");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 12, 4);
    layout->setSpacing(4);
    layout->addWidget(toneLabel(QStringLiteral("Your preferences"), 22, TextTone::Primary, 600));
    layout->addWidget(toneLabel(QStringLiteral("Every answer can be changed later."), 13, TextTone::Secondary));
    layout->addSpacing(8);

    installation_ = new ChoiceCardRow(
        {{QStringLiteral("single_machine"), QStringLiteral("This computer"),
          QStringLiteral("Velmora and its library live on this computer only."), shellIcon(QStringLiteral("desktop"))},
         {QStringLiteral("multi_machine_sync"), QStringLiteral("Several computers"),
          QStringLiteral("The same media folders are managed from more than one computer."),
          shellIcon(QStringLiteral("sync"))}},
        choices_.installationContext, [this](const QString& value) { choices_.installationContext = value; });
    layout->addWidget(preferencesSection(QStringLiteral("Where Velmora runs"), {installation_}));

    auto* tvdb = new QCheckBox(QStringLiteral("Also look TV shows up on TheTVDB"));
    connect(tvdb, &QCheckBox::toggled, this, [this](bool on) { choices_.useTvdb = on; });
    lookups_ = new ChoiceCardRow(
        {{QStringLiteral("online"), QStringLiteral("Online"),
          QStringLiteral("Titles read from your file names are looked up in an online metadata service."),
          shellIcon(QStringLiteral("globe"))},
         {QStringLiteral("offline"), QStringLiteral("Offline"),
          QStringLiteral("Nothing is sent; files are named from what Velmora can read locally."),
          shellIcon(QStringLiteral("offline"))}},
        QStringLiteral("online"), [this, tvdb](const QString& value) {
            choices_.useOnlineMode = value == QLatin1String("online");
            // Going offline greys the TheTVDB box but leaves its tick and `useTvdb` alone, so a
            // return to online brings back the earlier answer.
            tvdb->setEnabled(choices_.useOnlineMode);
        });
    layout->addWidget(preferencesSection(QStringLiteral("Looking titles up"), {lookups_, tvdb}));

    layout->addWidget(namingSection());
    layout->addWidget(appearanceSection());
    layout->addWidget(privacySection(crashReports.offered));
    layout->addWidget(updatesSection());
    layout->addWidget(trashSection());
    layout->addStretch(1);
}

QWidget* OnboardingPreferences::namingSection() {
    // The options come from the preset list, so a preset added there shows up here by itself. The
    // id is what gets kept; the label and the example are for display.
    QList<ComboOption> presets;
    for (const NamingPreset& preset : namingPresets())
        presets.append(comboOption(preset.id, preset.label, preset.example));
    AppComboBox* preset = comboBox(
        choices_.namingPreset, presets, [this](const QString& id) { choices_.namingPreset = id; }, VlxComboWidth::Wide);
    // The callback reaches the control through `this` because `tvLayout_` is assigned when
    // segmentedChoice() returns, after the lambda was made.
    tvLayout_ = segmentedChoice(
        tvLayoutIndex(choices_.tvLayout),
        {QStringLiteral("Keep in place"), QStringLiteral("Show folders"), QStringLiteral("Show and season folders")},
        [this](int index) {
            static const char* const layouts[] = {"inPlace", "Show", "Season"};
            // The clamp keeps a stray index inside the table: 5 is read as 2 and gives "Season",
            // -1 is read as 0 and gives "inPlace".
            choices_.tvLayout = QString::fromLatin1(layouts[std::clamp(index, 0, 2)]);
            // The control gets its selection from the layout just kept, so what it shows and what
            // choices() returns agree.
            tvLayout_->setSelected(tvLayoutIndex(choices_.tvLayout));
        });
    AppComboBox* multiEpisode = comboBox(
        choices_.multiEpisodeTitleMode,
        {comboOption(QStringLiteral("first"), QStringLiteral("The first episode's title")),
         comboOption(QStringLiteral("all"), QStringLiteral("Every episode's title")),
         comboOption(QStringLiteral("none"), QStringLiteral("No episode title"))},
        [this](const QString& mode) { choices_.multiEpisodeTitleMode = mode; }, VlxComboWidth::Wide);
    AppComboBox* capitalization = comboBox(
        choices_.wordCapitalization,
        {comboOption(QStringLiteral("as_matched"), QStringLiteral("As matched")),
         comboOption(QStringLiteral("title_case"), QStringLiteral("Title Case")),
         comboOption(QStringLiteral("upper"), QStringLiteral("UPPER CASE")),
         comboOption(QStringLiteral("lower"), QStringLiteral("lower case"))},
        [this](const QString& mode) { choices_.wordCapitalization = mode; }, VlxComboWidth::Wide);
    return preferencesSection(
        QStringLiteral("Naming"),
        {settingRow(QStringLiteral("Naming style"), preset), settingRow(QStringLiteral("TV show folders"), tvLayout_),
         settingRow(QStringLiteral("Files with several episodes"), multiEpisode),
         settingRow(QStringLiteral("Capitalisation"), capitalization)});
}

QWidget* OnboardingPreferences::appearanceSection() {
    ThemeSelection selection{choices_.themeMode, choices_.accentScheme, choices_.customAccent,
                             choices_.accessibilityPalette, choices_.colorPalette};
    appearance_ = new AppearanceControls(selection, [this](const ThemeSelection& chosen) {
        // All five fields are copied back together, whichever one changed. The theme is looked up
        // at the moment of the change, as this widget may not be inside a window yet while it is
        // being built; without a theme the choice is kept and simply not previewed.
        choices_.themeMode = chosen.themeMode;
        choices_.accentScheme = chosen.accentScheme;
        choices_.customAccent = chosen.customAccent;
        choices_.accessibilityPalette = chosen.accessibilityPalette;
        choices_.colorPalette = chosen.colorPalette;
        // The look follows at once, so the user sees what they chose.
        if (ThemeState* theme = themeStateOf(this)) applyThemeSelection(*theme, chosen);
    });
    return preferencesSection(QStringLiteral("Appearance"), {appearance_});
}

QWidget* OnboardingPreferences::privacySection(bool offerCrashReports) {
    QList<QWidget*> rows;
    if (offerCrashReports) {
        auto* crash = new QCheckBox(QStringLiteral("Send crash reports"));
        crash->setObjectName(QStringLiteral("onboarding-crash-reports"));
        // Ticked before the connection is made, so showing the stored choice does not count as an
        // answer.
        crash->setChecked(choices_.crashReporting);
        connect(crash, &QCheckBox::toggled, this, [this](bool on) { choices_.crashReporting = on; });
        rows << crash;
    }
    auto* usage = new QCheckBox(QStringLiteral("Send weekly usage statistics"));
    connect(usage, &QCheckBox::toggled, this, [this](bool on) { choices_.telemetry = on; });
    // The note has to fit the boxes above it: "Both" is true only when the crash report box
    // exists.
    QLabel* note = toneLabel(offerCrashReports ? QStringLiteral("Both are off unless you turn them on. Errors are "
                                                                "always written to the error journal on this "
                                                                "computer.")
                                               : QStringLiteral("Usage statistics are off unless you turn them on. "
                                                                "This build sends no crash reports; errors are "
                                                                "always written to the error journal on this "
                                                                "computer."),
                             11, TextTone::Muted);
    note->setObjectName(QStringLiteral("onboarding-privacy-note"));
    rows << usage << note;
    return preferencesSection(QStringLiteral("Privacy"), rows);
}

QWidget* OnboardingPreferences::updatesSection() {
    // The user reads "Release" where the kept value is "stable".
    AppComboBox* channel = comboBox(choices_.updateChannel,
                                    {comboOption(QStringLiteral("stable"), QStringLiteral("Release")),
                                     comboOption(QStringLiteral("beta"), QStringLiteral("Beta"))},
                                    [this](const QString& value) { choices_.updateChannel = value; });
    channel->setObjectName(QStringLiteral("onboarding-update-channel"));
    return preferencesSection(
        QStringLiteral("Updates"),
        {settingRow(QStringLiteral("Update channel"), channel),
         toneLabel(QStringLiteral("Velmora offers only updates signed with its release key, and installs "
                                  "none by itself."),
                   11, TextTone::Muted)});
}

QWidget* OnboardingPreferences::trashSection() {
    auto* enabled = new QCheckBox(QStringLiteral("Move deleted files to a trash folder first"));
    enabled->setChecked(choices_.trashEnabled);
    auto* days = new QSpinBox;
    // The box clamps to this range: a start value of 3 would show as 7, and 120 as 90.
    days->setRange(7, 90);
    days->setValue(choices_.trashRetentionDays);
    days->setSuffix(QStringLiteral(" days"));
    days->setMaximumWidth(160);
    // Unticking greys the number of days but keeps it, so ticking again brings the same period
    // back.
    connect(enabled, &QCheckBox::toggled, this, [this, days](bool on) {
        choices_.trashEnabled = on;
        days->setEnabled(on);
    });
    connect(days, &QSpinBox::valueChanged, this, [this](int value) { choices_.trashRetentionDays = value; });
    return preferencesSection(QStringLiteral("Trash"),
                              {enabled, settingRow(QStringLiteral("Keep trashed files for"), days)});
}

}  // namespace vlx

/*
 * Builds one scrolling column of setting cards and keeps their controls in step with the settings
 * store. A pick travels from a control's callback to store(), which hands the matching write to
 * calls_ and, once the result is back, reports a failure and calls refresh(). refresh() reads the
 * store and sets the controls from it, so after a write the page displays what is stored rather
 * than what was picked. The section builders create the widgets that refresh() dereferences, so
 * they must all have run before its first call. The metadata templates card stands outside this
 * path: it gets the store itself.
 */
#include "app/naming/ui/naming_page/naming_settings_page.h"

#include "app/core/settings_store.h"
#include "app/naming/naming_presets.h"
#include "app/naming/settings/naming_settings.h"
#include "app/naming/ui/naming_page/drop_characters_card.h"
#include "app/naming/ui/naming_page/metadata_templates_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The plain text format stops Qt from detecting markup in the text, so a caption with "<b>" in it
// would show those characters as they are.
QLabel* caption(const QString& text, const QString& objectName = {}) {
    QLabel* label = toneLabel(text, 12, TextTone::Secondary);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

// Each option carries the layout's stored name as its value and the entry text as its label.
// storeLayouts() turns that value back into a layout and refresh() selects by it, so both depend
// on storedName() being used here.
template <class Layout>
QList<ComboOption> layoutOptions(const std::vector<LayoutChoice<Layout>>& choices) {
    QList<ComboOption> options;
    for (const auto& choice : choices) options << comboOption(storedName(choice.layout), layoutEntryText(choice));
    return options;
}

QString filmNoteObjectName(FilmLayoutNote note) {
    switch (note) {
        case FilmLayoutNote::GenreUnsorted:
            return QStringLiteral("naming-genre-folder-note");
        case FilmLayoutNote::YearUnsorted:
            return QStringLiteral("naming-year-folder-note");
        case FilmLayoutNote::NoFilmFolder:
            return QStringLiteral("naming-no-film-folder-note");
    }
    // Reached only by a value outside the three cases. caption() then leaves the object name
    // unset.
    return QString();
}

}  // namespace

// calls_ is made from services_.runInBackground, not from the parameter, which has been moved from
// by then. This relies on services_ being declared before calls_ in the class, since members are
// initialized in declaration order.
NamingSettingsPage::NamingSettingsPage(NamingPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("naming-settings-page"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(0);
    column->addWidget(settingsPageHeader(
        QStringLiteral("Naming"), QStringLiteral("Preset + per-rename behavior for the Switching Yard."),
        [](const QColor& colour, int size, qreal ratio) {
            return tintedPixmap(appIcon(QStringLiteral("rename")), colour, size, ratio);
        }));
    column->addSpacing(12);
    column->addWidget(presetSection());
    column->addWidget(organizeSection());
    column->addWidget(moviesSection());
    column->addWidget(multiEpisodeSection());
    column->addWidget(capitalizationSection());

    dropCharacters_ =
        new DropCharactersCard(*services_.settings, [this](const QString& text, std::function<void()> done) {
            // The write function and the text are copied into the task, so the background call
            // reads neither services_ nor a widget. `done` travels separately and runs when the
            // write has ended, whether it succeeded or not.
            store([write = services_.writes.dropCharacters, text] { return write(text); }, std::move(done));
        });
    column->addWidget(new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Characters to drop"),
                                              {dropCharacters_}));
    column->addWidget(postRenameSection());
    templates_ = new MetadataTemplatesCard(*services_.settings, services_.confirmRestoreTemplates);
    column->addWidget(
        new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Metadata templates"), {templates_}));
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));
    // The controls have no stored values until this call. It dereferences the pointers set by the
    // section builders and dropCharacters_, so a new section has to be added above it.
    refresh();
}

QWidget* NamingSettingsPage::presetSection() {
    QList<ComboOption> options;
    for (const NamingPreset& preset : namingPresets()) options << comboOption(preset.id, preset.label);
    preset_ = comboBox(
        QString(), options,
        [this](const QString& id) {
            // The example follows the pick at once, before the write has ended. If the write
            // fails, refresh() puts back both the stored preset and its example.
            presetExample_->setText(presetExample(id));
            store([write = services_.writes.preset, id] { return write(id); });
        },
        VlxComboWidth::Wide);
    preset_->setObjectName(QStringLiteral("naming-preset"));
    presetExample_ = caption(QString(), QStringLiteral("naming-preset-example"));
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Preset"),
        {new LabelledSettingRow(LabelledSettingRow::Variant::Naming, QStringLiteral("Naming preset"), preset_),
         presetExample_});
}

QWidget* NamingSettingsPage::organizeSection() {
    // The callback ignores the picked value because the two layouts are stored together:
    // storeLayouts() reads both drop-downs itself, whichever of them changed.
    tvLayout_ = comboBox(
        QString(), layoutOptions(tvLayoutChoices()), [this](const QString&) { storeLayouts(); }, VlxComboWidth::Fill);
    tvLayout_->setObjectName(QStringLiteral("naming-folder-tv"));
    tvExample_ = caption(QString(), QStringLiteral("naming-folder-tv-example"));
    movieLayout_ = comboBox(
        QString(), layoutOptions(movieLayoutChoices()), [this](const QString&) { storeLayouts(); },
        VlxComboWidth::Fill);
    movieLayout_->setObjectName(QStringLiteral("naming-folder-movie"));
    movieExample_ = caption(QString(), QStringLiteral("naming-folder-movie-example"));

    QList<QWidget*> children{
        caption(
            QStringLiteral("Where the Switching Yard puts a file when it renames it. The folders are made inside the "
                           "folder the file is in now. The Move to library step in a pipeline uses the same layout "
                           "inside your library folder, without the \"TV Shows\" or \"Movies\" level when that "
                           "folder is already for one kind.")),
        new LabelledField(QStringLiteral("TV episodes"), tvLayout_), tvExample_,
        new LabelledField(QStringLiteral("Movies"), movieLayout_), movieExample_};
    // A label is made for every note up front and kept in filmNotes_ with its note. refresh() then
    // only switches visibility, so changing the movie layout never rebuilds the card. A new note
    // has to be added to this list as well as to filmNoteObjectName().
    for (FilmLayoutNote note :
         {FilmLayoutNote::GenreUnsorted, FilmLayoutNote::YearUnsorted, FilmLayoutNote::NoFilmFolder}) {
        QLabel* label = caption(filmLayoutNoteText(note), filmNoteObjectName(note));
        filmNotes_.emplace_back(note, label);
        children << label;
    }
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Organize"), children);
}

QWidget* NamingSettingsPage::moviesSection() {
    includeYear_ = new QCheckBox(QStringLiteral("Include year in proposed movie names"));
    includeYear_->setObjectName(QStringLiteral("naming-movies-include-year"));
    // clicked is emitted for the user's action but not for setChecked(). With toggled, refresh()
    // would start another write whenever it changed the box.
    connect(includeYear_, &QCheckBox::clicked, this,
            [this](bool on) { store([write = services_.writes.moviesIncludeYear, on] { return write(on); }); });
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Movies"),
        {includeYear_, caption(QStringLiteral("When on, movies render as \"Title (2014).mkv\" — the Plex / Jellyfin "
                                              "convention. When off, the year is omitted."))});
}

// `write` is a pointer to a member of NamingSettingsWrites, so one builder serves several
// settings. Passing &NamingSettingsWrites::wordCapitalization, for instance, makes a pick call
// services_.writes.wordCapitalization with the chosen value.
AppComboBox* NamingSettingsPage::textChoice(const std::vector<std::pair<QString, QString>>& choices,
                                            TextWrite NamingSettingsWrites::*write, const QString& objectName) {
    AppComboBox* combo = comboBox(
        QString(), comboOptions(choices),
        [this, write](const QString& value) {
            // Two things are called `write` here: on the right of the capture it is still the
            // member pointer, while the name it introduces, used in the body, is the function
            // copied out of services_.writes.
            store([write = services_.writes.*write, value] { return write(value); });
        },
        VlxComboWidth::Wide);
    combo->setObjectName(objectName);
    return combo;
}

QWidget* NamingSettingsPage::multiEpisodeSection() {
    multiEpisode_ = textChoice(multiEpisodeTitleChoices(), &NamingSettingsWrites::multiEpisodeTitleMode,
                               QStringLiteral("naming-multi-episode-title"));
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Multi-episode files"),
        {new LabelledSettingRow(LabelledSettingRow::Variant::Naming, QStringLiteral("Title behavior"), multiEpisode_),
         caption(QStringLiteral("Applies when one file contains multiple episodes (e.g. S01E01-E02). The chosen "
                                "behavior controls how the rename engine names the combined file."))});
}

QWidget* NamingSettingsPage::capitalizationSection() {
    capitalization_ = textChoice(wordCapitalizationChoices(), &NamingSettingsWrites::wordCapitalization,
                                 QStringLiteral("naming-word-capitalization"));
    return new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Capitalization"),
        {new LabelledSettingRow(LabelledSettingRow::Variant::Naming, QStringLiteral("Word capitalization"),
                                capitalization_),
         caption(QStringLiteral("Casing applied to titles after the matched name is normalized. \"As matched\" is the "
                                "safest default — it keeps the casing from the source filename."))});
}

QWidget* NamingSettingsPage::postRenameSection() {
    QList<QWidget*> children;
    for (const PostRenameSwitchText& entry : postRenameSwitches()) {
        auto* box = new QCheckBox(entry.label);
        box->setObjectName(QStringLiteral("naming-") + entry.key);
        // `which` is copied because `entry` is a reference that ends with its loop pass, while the
        // handler lives as long as the box. clicked is used for the same reason as with the year
        // box: refresh() calls setChecked() on these too.
        connect(box, &QCheckBox::clicked, this, [this, which = entry.which](bool on) {
            store([write = services_.writes.postRenameSwitch, which, on] { return write(which, on); });
        });
        postRename_.emplace_back(entry.which, box);
        children << box << caption(entry.caption);
    }
    return new SettingsSectionCard(SettingsSectionCard::Variant::A, QStringLiteral("Post-rename actions"), children);
}

void NamingSettingsPage::storeLayouts() {
    // Starts from the stored pair so that a drop-down whose value matches no known layout keeps
    // its stored half. If the TV name is recognized and the movie name is not, the new TV layout
    // is written together with the movie layout already stored.
    OrganiseLayoutChoice layouts = organizeLayoutSettings(*services_.settings);
    layouts.tv = tvLayoutByName(tvLayout_->currentData().toString()).value_or(layouts.tv);
    layouts.movie = movieLayoutByName(movieLayout_->currentData().toString()).value_or(layouts.movie);
    store([write = services_.writes.layouts, layouts] { return write(layouts); });
}

// The first function handed to calls_ does the blocking write and must not touch widgets; the
// second receives its result and does. The stop token is ignored, so a write that has begun is not
// cut short.
void NamingSettingsPage::store(std::function<NamingSettingsWrites::Written()> write, std::function<void()> done) {
    calls_.run<NamingSettingsWrites::Written>(
        [write = std::move(write)](std::stop_token) { return write(); },
        [this, done = std::move(done)](const NamingSettingsWrites::Written& result) {
            // A failure does not return early. The notice is given 8000 ms, and the refresh below
            // still runs, which takes the control back from the rejected pick to the stored value.
            if (!result) {
                showTextNotice(this, QStringLiteral("The naming setting could not be saved"),
                               {result.error(), std::chrono::milliseconds(8000), std::nullopt});
            }
            // Most callers pass no `done`, and calling an empty std::function throws, hence the
            // test. It runs before refresh(), so whatever it changes is in place when the cards
            // read the store again.
            if (done) done();
            refresh();
        });
}

void NamingSettingsPage::refresh() {
    const SettingsStore& settings = *services_.settings;
    const QString presetId = naming_settings::preset(settings);
    preset_->setValue(presetId);
    presetExample_->setText(presetExample(presetId));

    const OrganiseLayoutChoice layouts = organizeLayoutSettings(settings);
    tvLayout_->setValue(storedName(layouts.tv));
    tvExample_->setText(tvDestinationLine(layouts.tv));
    movieLayout_->setValue(storedName(layouts.movie));
    movieExample_->setText(movieDestinationLine(layouts.movie));
    // The notes depend on the movie layout alone, and any number of them may apply. If only
    // YearUnsorted comes back, its label is shown and the other two are hidden; an empty list
    // hides all three.
    const std::vector<FilmLayoutNote> notes = filmLayoutNotes(layouts.movie);
    for (const auto& [note, label] : filmNotes_) {
        label->setVisible(std::find(notes.begin(), notes.end(), note) != notes.end());
    }

    includeYear_->setChecked(naming_settings::moviesIncludeYear(settings));
    multiEpisode_->setValue(naming_settings::multiEpisodeTitleMode(settings));
    capitalization_->setValue(naming_settings::wordCapitalization(settings));
    for (const auto& [which, box] : postRename_) box->setChecked(postRenameSwitchValue(settings, which));
    // This card reads its own setting from the store it was given, so it is only told to do so
    // again. templates_ is not refreshed here.
    dropCharacters_->refresh();
}

}  // namespace vlx

/*
 * Builds a header and a banner strip above a stack of two pages: a progress ring and the scrolling
 * sections. The constructor lays everything out at once and then reads the stored subtitle choices
 * in the background; their arrival fills the two combo boxes, turns the stack to the sections and
 * emits loaded. The combo boxes write into choices_, and saving sends a copy of it to the store.
 * The add methods insert into layouts the constructor has already made, so they work before the
 * load has finished as well as after it.
 */
#include "app/catalog/ui/corvanta_settings_page.h"

#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/library_roots_section.h"
#include "app/catalog/ui/scan_exclusions_section.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/scroll_pane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The section owns the state it shows, so the state outlives none of it.
ScanExclusionsSection* exclusionsSectionOver(ScanExclusions& exclusions, BackgroundRunner runInBackground) {
    auto* state = new ScanExclusionsState(exclusions, std::move(runInBackground));
    auto* section = new ScanExclusionsSection(*state);
    // The section needs the state in its constructor, so the parent link can only be made
    // afterwards. From then on the state is deleted as a child of the section, in the QObject
    // destructor, after the section's own members are gone.
    state->setParent(section);
    return section;
}

}  // namespace

// The roots services go to the roots section as they are, without a move, because the initialisers
// of exclusions_ and calls_ run later and still read roots.runInBackground.
CorvantaSettingsPage::CorvantaSettingsPage(LibraryRootsServices roots, LibraryRootQuestions questions,
                                           SettingsStore& settings, ScanExclusions& exclusions,
                                           std::function<void()> back, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      back_(secondaryButton(QStringLiteral("Back"))),
      pages_(new QStackedWidget),
      loading_(new ProgressRing(28, 3)),
      roots_(new LibraryRootsSection(roots, std::move(questions))),
      exclusions_(exclusionsSectionOver(exclusions, roots.runInBackground)),
      calls_(this, roots.runInBackground) {
    setObjectName(QStringLiteral("CorvantaScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header_ = header;
    header->addWidget(back_);
    header->addSpacing(8);
    header->addWidget(toneLabel(QStringLiteral("Corvanta settings"), 20, TextTone::Primary, 600), 1);
    column->addLayout(header);
    banners_ = new QVBoxLayout;
    banners_->setSpacing(8);
    column->addLayout(banners_);

    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addWidget(loading_, 0, Qt::AlignCenter);
    // The order of these two calls fixes the indexes: the ring is page 0, which a QStackedWidget
    // shows first, and the sections are page 1, which showLoaded() selects.
    pages_->addWidget(waiting);
    pages_->addWidget(body());
    column->addWidget(pages_, 1);

    connect(back_, &QPushButton::clicked, this, [back = std::move(back)] { back(); });
    // The task captures the store and not the page, which may be destroyed while the task runs;
    // the store has to outlive it.
    SettingsStore* store = &settings_;
    calls_.run<CorvantaSubtitleChoices>([store](std::stop_token) { return readCorvantaSubtitleChoices(*store); },
                                        [this](const CorvantaSubtitleChoices& stored) { showLoaded(stored); });
}

QWidget* CorvantaSettingsPage::body() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    sections_ = column;
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(16);
    // Top to bottom, a divider between two: the roots, then the scan
    // exclusions that keep files out of the roots' scans, then the subtitles.
    subtitles_ = subtitlesSection();
    const QList<QWidget*> sections{roots_, exclusions_, subtitles_};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (i > 0) column->addWidget(divider());
        column->addWidget(sections[i]);
    }
    // Has to stay the last item of the layout, since addSection() finds its place by counting back
    // from the end.
    column->addStretch(1);
    return new ScrollPane(content);
}

QWidget* CorvantaSettingsPage::subtitlesSection() {
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Subtitles"), 16, TextTone::Primary, 600));
    // choices_ still holds its defaults here; showLoaded() sets both boxes again once the stored
    // values arrive. Each pick goes into choices_ at once, so subtitleChoices() reports it before
    // it is saved.
    language_ = comboBox(choices_.language, comboOptions(corvantaSubtitleLanguages()),
                         [this](const QString& code) { choices_.language = code; });
    target_ = comboBox(choices_.targetServer, comboOptions(corvantaTargetServers()),
                       [this](const QString& server) { choices_.targetServer = server; });
    column->addWidget(settingRow(QStringLiteral("Language: "), language_));
    column->addWidget(settingRow(QStringLiteral("Target server: "), target_));
    saveSubtitles_ = secondaryButton(QStringLiteral("Save subtitles"));
    // Maximum stops the column from widening the button beyond its size hint.
    saveSubtitles_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(saveSubtitles_, &QPushButton::clicked, this, &CorvantaSettingsPage::saveSubtitles);
    column->addWidget(saveSubtitles_);
    column->addWidget(helpCard(plexDefaultSubtitlesHelpTitle(), plexDefaultSubtitlesHelp()));
    return section;
}

void CorvantaSettingsPage::addMediaQualitySection(QWidget* panel) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("CorvantaMediaQuality"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(toneLabel(QStringLiteral("Media quality"), 16, TextTone::Primary, 600));
    column->addWidget(panel);
    addSection(section);
}

// The index is read afresh for each insert because the first one moves the stretch. With the six
// items that body() makes, the divider goes in at 5 and the section at 6, which leaves the stretch
// at 7.
void CorvantaSettingsPage::addSection(QWidget* section) {
    // Before the stretch that keeps the sections at the top.
    sections_->insertWidget(sections_->count() - 1, divider());
    sections_->insertWidget(sections_->count() - 1, section);
}

// Both inserts use the index the subtitles had, so the one made last ends up on top. With the
// subtitles at 4, the section lands at 4, its divider at 5 and the subtitles at 6; the divider
// already at 3 parts the section from the exclusions.
void CorvantaSettingsPage::addMediaServerSection(QWidget* section) {
    const int at = sections_->indexOf(subtitles_);
    sections_->insertWidget(at, divider());
    sections_->insertWidget(at, section);
}

void CorvantaSettingsPage::addHeaderAction(QWidget* action) {
    header_->addWidget(action);
}

void CorvantaSettingsPage::addBanner(QWidget* banner) {
    banners_->addWidget(banner);
}

void CorvantaSettingsPage::showLoaded(const CorvantaSubtitleChoices& stored) {
    choices_ = stored;
    language_->setValue(choices_.language);
    target_->setValue(choices_.targetServer);
    loaded_ = true;
    pages_->setCurrentIndex(1);
    // Emitted last, so that a slot finds isLoaded() true, the boxes filled and the sections in
    // front.
    Q_EMIT loaded();
}

void CorvantaSettingsPage::saveSubtitles() {
    SettingsStore* store = &settings_;
    // Off until the result is back, so a second click cannot start another save meanwhile. It
    // comes on again after a failed save too, which lets the user retry.
    saveSubtitles_->setEnabled(false);
    // The task works on its own copy of choices_, so a pick made while it runs neither alters nor
    // races with what is being written.
    calls_.run<bool>(
        [store, choices = choices_](std::stop_token) { return saveCorvantaSubtitleChoices(*store, choices); },
        [this](bool saved) {
            saveSubtitles_->setEnabled(true);
            showLibraryNotice(this, subtitleChoicesSavedNotice(saved));
        });
}

}  // namespace vlx

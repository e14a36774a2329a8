#pragma once

#include "app/catalog/corvanta_subtitle_settings.h"
#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/ui/library_questions.h"
#include "app/core/guarded_continuation.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class AppComboBox;
class LibraryRootsSection;
class ProgressRing;
class ScanExclusions;
class ScanExclusionsSection;
class SettingsStore;

// "Corvanta settings": one scrolling page, opened over the home shell and
// closed with "Back", that gathers the library roots, the scan exclusions,
// the media server the shell adds, the subtitle preferences and, where the
// shell adds them, the backups and the media quality of the library's files. Until its settings are loaded it shows only a progress ring.
class CorvantaSettingsPage : public QWidget {
    Q_OBJECT
public:
    CorvantaSettingsPage(LibraryRootsServices roots, LibraryRootQuestions questions, SettingsStore& settings,
                         ScanExclusions& exclusions, std::function<void()> back, QWidget* parent = nullptr);

    bool isLoaded() const { return loaded_; }
    QPushButton* backButton() const { return back_; }
    ProgressRing* loadingRing() const { return loading_; }
    LibraryRootsSection* rootsSection() const { return roots_; }
    ScanExclusionsSection* exclusionsSection() const { return exclusions_; }
    AppComboBox* languageChoice() const { return language_; }
    AppComboBox* targetChoice() const { return target_; }
    QPushButton* saveSubtitlesButton() const { return saveSubtitles_; }
    // The choices shown under Subtitles, saved or not.
    const CorvantaSubtitleChoices& subtitleChoices() const { return choices_; }
    // Adds the "Media quality" section with its panel last on the page.
    void addMediaQualitySection(QWidget* panel);
    // Adds a section that brings its own heading last on the page.
    void addSection(QWidget* section);
    // Adds the media-server section, which brings its own heading, between
    // the scan exclusions and the subtitles.
    void addMediaServerSection(QWidget* section);
    // A button at the right of the page's header.
    void addHeaderAction(QWidget* action);
    // A banner between the header and the page's content, below those added
    // before it; it hides itself while it has nothing to say.
    void addBanner(QWidget* banner);

Q_SIGNALS:
    // The settings are loaded and the sections shown.
    void loaded();

private:
    QWidget* body();
    QWidget* subtitlesSection();
    void showLoaded(const CorvantaSubtitleChoices& stored);
    void saveSubtitles();

    SettingsStore& settings_;
    CorvantaSubtitleChoices choices_;
    bool loaded_ = false;
    QPushButton* back_;
    QVBoxLayout* banners_ = nullptr;
    QStackedWidget* pages_;
    QVBoxLayout* sections_ = nullptr;
    QHBoxLayout* header_ = nullptr;
    ProgressRing* loading_;
    LibraryRootsSection* roots_;
    ScanExclusionsSection* exclusions_;
    AppComboBox* language_ = nullptr;
    AppComboBox* target_ = nullptr;
    QPushButton* saveSubtitles_ = nullptr;
    QWidget* subtitles_ = nullptr;
    // Last: it goes first, so that nothing is delivered to a page half gone.
    BackgroundCalls calls_;
};

}  // namespace vlx

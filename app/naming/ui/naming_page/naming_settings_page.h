#pragma once

#include "app/core/guarded_continuation.h"
#include "app/naming/organise_layouts.h"
#include "app/naming/settings/naming_page_choices.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "app/base/result.h"

class QCheckBox;
class QLabel;

namespace vlx {

class AppComboBox;
class DropCharactersCard;
class MetadataTemplatesCard;
class SettingsStore;

// How the Naming page stores a choice. Each call stores the value, announces
// the change and, where the value shapes proposed names, has them made again;
// the calls block, so the page makes them off the UI thread.
struct NamingSettingsWrites {
    using Written = Result<void>;
    using TextWrite = std::function<Written(const QString&)>;
    TextWrite preset;
    std::function<Written(const OrganiseLayoutChoice&)> layouts;
    std::function<Written(bool)> moviesIncludeYear;
    TextWrite multiEpisodeTitleMode;
    TextWrite wordCapitalization;
    TextWrite dropCharacters;
    std::function<Written(PostRenameSwitch, bool)> postRenameSwitch;
};

struct NamingPageServices {
    // What the page shows (read in memory) and the metadata templates, which
    // are stored directly.
    SettingsStore* settings = nullptr;
    NamingSettingsWrites writes;
    BackgroundRunner runInBackground;
    // Asks before the metadata templates go back to their defaults; empty for
    // the standard dialog.
    std::function<bool(QWidget* parent)> confirmRestoreTemplates;
};

// The "Naming" settings: preset, folder layouts, film years, multi-episode
// titles, capitalisation, dropped characters, what follows a rename and the
// metadata templates. Every choice is stored at once; refresh() shows the
// stored settings again (the owner calls it whenever they change).
class NamingSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit NamingSettingsPage(NamingPageServices services, QWidget* parent = nullptr);

    void refresh();

private:
    QWidget* presetSection();
    QWidget* organizeSection();
    QWidget* moviesSection();
    QWidget* multiEpisodeSection();
    QWidget* capitalizationSection();
    QWidget* postRenameSection();
    using TextWrite = NamingSettingsWrites::TextWrite;
    // A drop-down of text choices whose pick is stored through `write`.
    AppComboBox* textChoice(const std::vector<std::pair<QString, QString>>& choices,
                            TextWrite NamingSettingsWrites::*write, const QString& objectName);
    // Runs a write off the UI thread; a failure is shown, and the page shows
    // the stored settings again once it has ended. `done` follows.
    void store(std::function<NamingSettingsWrites::Written()> write, std::function<void()> done = {});
    void storeLayouts();

    NamingPageServices services_;
    BackgroundCalls calls_;
    AppComboBox* preset_ = nullptr;
    QLabel* presetExample_ = nullptr;
    AppComboBox* tvLayout_ = nullptr;
    QLabel* tvExample_ = nullptr;
    AppComboBox* movieLayout_ = nullptr;
    QLabel* movieExample_ = nullptr;
    std::vector<std::pair<FilmLayoutNote, QLabel*>> filmNotes_;
    QCheckBox* includeYear_ = nullptr;
    AppComboBox* multiEpisode_ = nullptr;
    AppComboBox* capitalization_ = nullptr;
    DropCharactersCard* dropCharacters_ = nullptr;
    std::vector<std::pair<PostRenameSwitch, QCheckBox*>> postRename_;
    MetadataTemplatesCard* templates_ = nullptr;
};

}  // namespace vlx

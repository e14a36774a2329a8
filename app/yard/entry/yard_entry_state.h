#pragma once

#include <QObject>
#include <QString>

namespace vlx {

class SettingsStore;

// The two ways the Switching Yard renames: the Yard works out each name
// itself, or the user's pipelines do.
enum class YardMode { Smart, Pipelines };

// What the Yard page shows under its header bar.
enum class YardPageContent { Introduction, Pipelines, Smart };

// Set once the user has left the introduction "Two ways to rename" through
// one of its buttons; absent counts as not dismissed.
inline constexpr char kYardWelcomeDismissedKey[] = "switching_yard_welcome_dismissed";

bool isYardWelcomeDismissed(const SettingsStore& settings);
void markYardWelcomeDismissed(SettingsStore& settings);

// The title of the strip shown while a send from another screen adds items:
// "Adding 1 item", "Adding 3 items".
QString yardAddingItemsTitle(int count);
// The header badge while folders are walked: "Adding 2 folder(s)…".
QString yardAddingFoldersBadge(int folders);

// The mode and the introduction flag of one opening of the Yard page. Both
// live only as long as the page: each opening starts from the mode it is
// given and shows the introduction again until its dismissal is stored.
class YardEntryState : public QObject {
    Q_OBJECT
public:
    explicit YardEntryState(YardMode initialMode, QObject* parent = nullptr);

    YardMode mode() const { return mode_; }
    void setMode(YardMode mode);
    bool introductionShown() const { return introduction_; }
    // The header's link: shows the introduction without touching the stored
    // dismissal.
    void showIntroduction();
    YardPageContent content() const;

    // Once the page has been drawn for the first time: the introduction
    // comes up unless the user has dismissed it before, or files are already
    // in the Yard or on their way (a send from another screen).
    void pageFirstShown(const SettingsStore& settings, bool filesWaiting);
    // Files came in: an introduction on view makes way for them, its
    // dismissal left unstored.
    void filesArrived();
    // The Yard's list was read and holds files: an introduction that came up
    // by itself because the list had not been read yet makes way too (files
    // sent from another screen may be listed only after the page is drawn);
    // one the user asked for stays.
    void filesListed();

    // The ways out of the introduction: back to the mode as it was, or on to
    // the pipelines.
    void closeIntroduction();
    void closeIntroductionForPipelines();

Q_SIGNALS:
    void modeChanged(YardMode mode);
    void contentChanged(YardPageContent content);

private:
    void change(YardMode mode, bool introduction);

    YardMode mode_;
    bool introduction_ = false;
    bool cameUpByItself_ = false;
};

}  // namespace vlx

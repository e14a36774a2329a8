/*
 * Decides what the page shows from a mode and an introduction flag, and announces changes to
 * either. Every transition after construction goes through change(), which updates the fields
 * together and then signals. A third flag remembers whether the introduction appeared unasked,
 * which decides if a listing of files may remove it. The stored dismissal is read when the page is
 * first shown but is written only by its own free function.
 */
#include "app/yard/entry/yard_entry_state.h"

#include "app/core/settings_store.h"

namespace vlx {

bool isYardWelcomeDismissed(const SettingsStore& settings) {
    return settings.getBool(QLatin1String(kYardWelcomeDismissedKey)).value_or(false);
}

void markYardWelcomeDismissed(SettingsStore& settings) {
    // A failed write keeps the value in memory and retries it; the panel stays
    // away for this session either way.
    (void)settings.setBool(QLatin1String(kYardWelcomeDismissedKey), true);
}

QString yardAddingItemsTitle(int count) {
    return QStringLiteral("Adding %1 %2").arg(count).arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

QString yardAddingFoldersBadge(int folders) {
    return QStringLiteral("Adding %1 folder(s)…").arg(folders);
}

YardEntryState::YardEntryState(YardMode initialMode, QObject* parent) : QObject(parent), mode_(initialMode) {}

void YardEntryState::setMode(YardMode mode) {
    // With the introduction on view this moves the mode underneath it without changing the
    // content. It also clears the unasked flag, so filesListed() then leaves the introduction up.
    change(mode, introduction_);
}

void YardEntryState::showIntroduction() {
    change(mode_, true);
}

YardPageContent YardEntryState::content() const {
    if (introduction_) return YardPageContent::Introduction;
    return mode_ == YardMode::Pipelines ? YardPageContent::Pipelines : YardPageContent::Smart;
}

void YardEntryState::pageFirstShown(const SettingsStore& settings, bool filesWaiting) {
    if (filesWaiting || isYardWelcomeDismissed(settings)) return;
    change(mode_, true);
    // Must follow change(), which resets this flag.
    cameUpByItself_ = true;
}

void YardEntryState::filesArrived() {
    if (introduction_) change(mode_, false);
}

void YardEntryState::filesListed() {
    if (introduction_ && cameUpByItself_) change(mode_, false);
}

void YardEntryState::closeIntroduction() {
    // Stores nothing; a lasting dismissal needs markYardWelcomeDismissed() as well.
    change(mode_, false);
}

void YardEntryState::closeIntroductionForPipelines() {
    change(YardMode::Pipelines, false);
}

void YardEntryState::change(YardMode mode, bool introduction) {
    // Taken before the fields change, since content() is computed from them.
    const YardPageContent before = content();
    const bool modeMoved = mode != mode_;
    mode_ = mode;
    introduction_ = introduction;
    cameUpByItself_ = false;
    if (modeMoved) Q_EMIT modeChanged(mode_);
    // Compares what is visible, not the fields. Going from the introduction over Smart to
    // Pipelines emits both signals, the mode first; closing it with the mode unchanged emits only
    // this one.
    if (content() != before) Q_EMIT contentChanged(content());
}

}  // namespace vlx

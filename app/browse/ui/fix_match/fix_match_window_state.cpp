// How the Fix match dialog's controls follow its state.
#include "app/browse/ui/fix_match/fix_match_panes.h"
#include "app/browse/ui/fix_match/fix_match_window.h"
#include "app/identify/metadata/manual_search.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>

namespace vlx {
namespace {

// A drop-down in place of the one `holder` held.
AppComboBox* replacePicker(QWidget* holder, AppComboBox* old, AppComboBox::Config config, const QString& name) {
    // deleteLater() keeps the old picker alive until control is back in the event loop, so a
    // rebuild reached from one of its own signals does not destroy it in mid-call.
    if (old != nullptr) old->deleteLater();
    auto* picker = new AppComboBox(std::move(config), holder);
    picker->setObjectName(name);
    holder->layout()->addWidget(picker);
    return picker;
}

}  // namespace

// Builds both show pickers afresh from showsByName_, carrying the picks held in the window over
// into them. It does not call refresh(), so the new pickers take their enabled and visible state
// from the next refresh().
void FixMatchWindow::rebuildShowPickers() {
    QStringList names;
    for (const auto& entry : showsByName_) names << entry.first;
    std::sort(names.begin(), names.end());
    const QString own = inputs_.episodeRow ? inputs_.episodeRow->showName.value_or(QString()) : QString();
    // The episode's own show is offered even when showsByName_ lacks it, and then stands first,
    // outside the sorting: "Alias", "Lost" with own "Fargo" gives "Fargo", "Alias", "Lost". A name
    // already listed keeps its sorted place.
    if (!own.isEmpty() && !names.contains(own)) names.prepend(own);

    AppComboBox::Config episodeShow;
    episodeShow.value = pickedShow_;
    episodeShow.placeholder = QStringLiteral("Pick a show");
    for (const QString& name : names) episodeShow.options << comboOption(name, name);
    episodeShow.onChanged = [this](const QString& name) {
        pickedShow_ = name;
        refresh();
    };
    showPicker_ = replacePicker(episodePane_->findChild<QWidget*>(QStringLiteral("fix-match-episode-show-holder")),
                                showPicker_, std::move(episodeShow), QStringLiteral("fix-match-episode-show"));

    AppComboBox::Config otherShow;
    // The inputs' show name decides the list; the episode row's show stands in only when that name
    // is absent.
    const QStringList others = otherShowNames(showsByName_, inputs_.showName.value_or(own));
    // A pick that the new list no longer offers is dropped, or the blocked note and the button
    // would go on judging a show the picker cannot display.
    if (otherShowName_ && !others.contains(*otherShowName_)) otherShowName_.reset();
    otherShow.value = otherShowName_;
    otherShow.placeholder = QStringLiteral("Pick the show");
    for (const QString& name : others) otherShow.options << comboOption(name, name);
    otherShow.onChanged = [this](const QString& name) {
        otherShowName_ = name;
        refresh();
    };
    otherShowPicker_ = replacePicker(notAShowPane_->findChild<QWidget*>(QStringLiteral("fix-match-other-show-holder")),
                                     otherShowPicker_, std::move(otherShow), QStringLiteral("fix-match-other-show"));
    // Kept on the widget so that refreshNotAShowPane() can choose between the picker and the "no
    // other shows" text without working out the list again.
    otherShowPicker_->setProperty("hasNames", !others.isEmpty());
}

// Writes the whole state into the controls. Handlers change a field and then call this, as the
// pickers' onChanged do, so no handler has to know which controls depend on its field.
void FixMatchWindow::refresh() {
    panel_->setRows(whatVlxHasRows(inputs_, homeVideosAsTv_));
    if (sides_ != nullptr)
        sides_->setSelected(inputs_.kind == FixMatchKind::homeVideo ? (homeVideosAsTv_ ? 0 : 1) : segment_);
    // For a home video the two sides mean TV or not (homeVideosAsTv_ selects 0, otherwise 1), so
    // segment_ is ignored for that kind and the not-a-show pane is never reached.
    const bool notAShowSide = segment_ == 1 && inputs_.kind != FixMatchKind::homeVideo;
    if (inputs_.kind == FixMatchKind::episode) {
        body_->setCurrentWidget(episodePane_);
    } else if (notAShowSide) {
        body_->setCurrentWidget(notAShowPane_);
    } else {
        body_->setCurrentWidget(searchPane_);
    }
    refreshSearchPane();
    refreshEpisodePane();
    refreshNotAShowPane();
    error_->setVisible(errorText_.has_value());
    error_->setText(errorText_.value_or(QString()));
    // The list may hold buttons that were not created, hence the null test.
    for (QPushButton* button : {stop_, cancel_, skip_}) {
        if (button != nullptr) button->setEnabled(!busy_);
    }
    if (matchIsRight_ != nullptr) {
        matchIsRight_->setVisible(!notAShowSide);
        matchIsRight_->setEnabled(!busy_);
    }
}

// Picks one result page by priority: offline beats a running search, which beats an empty result,
// which beats the list. Results already held therefore stay hidden while offline or while a new
// search runs.
void FixMatchWindow::refreshSearchPane() {
    const bool online = onlineMode();
    nameField_->setEnabled(online && !busy_);
    yearField_->setEnabled(online && !busy_);
    searchButton_->setEnabled(online && !searching_ && !busy_);
    searchButton_->setToolTip(online ? QStringLiteral("Search the metadata providers")
                                     : QStringLiteral("Lookups need online mode (Settings → General)"));
    const std::optional<QString> message = services_.search ? services_.search->message() : std::nullopt;
    if (!online) {
        resultArea_->setCurrentIndex(offlinePage);
    } else if (searching_) {
        resultArea_->setCurrentIndex(searchingPage);
    } else if (results_.empty()) {
        resultArea_->setCurrentIndex(messagePage);
        // The service's own message wins over the built-in texts. Without one, searched_ separates
        // a search that found nothing from one not yet made.
        QString text = message     ? *message
                       : searched_ ? QStringLiteral(
                                         "No results. Try fewer words, a different spelling, or leave the "
                                         "year blank.")
                                   : QStringLiteral("Search to see candidates.");
        if (withoutService_) text += QStringLiteral("\n\n") + withoutServiceHint(inputs_);
        resultMessage_->setText(text);
    } else {
        resultArea_->setCurrentIndex(listPage);
    }
    candidates_->setEnabled(!busy_);
    useResult_->setEnabled(selectedIndex_.has_value() && !busy_);
    // While busy the label is emptied and the ring is shown in its stead.
    useResult_->setText(busy_ ? QString() : QStringLiteral("Use this match"));
    useResultRing_->setVisible(busy_);
    pickHint_->setVisible(!selectedIndex_.has_value());
}

void FixMatchWindow::refreshEpisodePane() {
    if (showPicker_ != nullptr) showPicker_->setEnabled(!busy_);
    seasonBox_->setEnabled(!busy_);
    episodeBox_->setEnabled(!busy_);
    // Both numbers are needed: season 2 with no episode leaves the button disabled and the hint
    // visible. While busy the hint is hidden whatever is picked.
    const bool numbers = pickedSeason_.has_value() && pickedEpisode_.has_value();
    useEpisode_->setEnabled(numbers && !busy_);
    useEpisode_->setText(busy_ ? QStringLiteral("Working…") : QStringLiteral("Use this match"));
    episodeHint_->setVisible(!numbers && !busy_);
}

void FixMatchWindow::refreshNotAShowPane() {
    for (const auto& [option, radio] : notAShowEntries_) {
        radio->setChecked(option == notAShowOption_);
        // Whether an option is allowed follows from the inputs, so it is asked for at each
        // refresh; an option missing from the entries is disabled just like one marked so.
        const auto entries = notAShowEntries(inputs_);
        // The init-capture copies `option` because a C++17 lambda cannot capture a structured
        // binding by name.
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [option = option](const NotAShowEntry& e) { return e.option == option; });
        radio->setEnabled(!busy_ && entry != entries.end() && entry->enabled);
    }
    // With the other-show option chosen, exactly one of the picker and the "no other shows" text
    // is visible; with another option, neither is.
    const bool choosingShow = notAShowOption_ == NotAShowOption::otherShow;
    const bool hasNames = otherShowPicker_ != nullptr && otherShowPicker_->property("hasNames").toBool();
    if (otherShowPicker_ != nullptr) {
        otherShowPicker_->setVisible(choosingShow && hasNames);
        otherShowPicker_->setEnabled(!busy_);
    }
    noOtherShows_->setVisible(choosingShow && !hasNames);
    // The note does two jobs: it tells why the choice cannot go ahead, and its mere presence
    // disables the button below.
    const std::optional<QString> note = notAShowBlockedNote(inputs_, notAShowOption_, otherShowName_);
    notAShowNote_->setText(note.value_or(QString()));
    notAShowNote_->setVisible(note.has_value());
    // Qt reads a single "&" in button text as a shortcut mark, so the label goes through
    // literalAmpersands() first.
    notAShowButton_->setText(busy_ ? QStringLiteral("Working…")
                                   : literalAmpersands(notAShowButtonLabel(inputs_, notAShowOption_)));
    notAShowButton_->setEnabled(!note && !busy_);
}

}  // namespace vlx

/*
 * Lets the user choose profile, output mode and tag for a single file while the facts about it are
 * still being worked out. The dialog opens with a "Checking…" line; takeFacts() later stores the
 * facts, picks a profile and has the cards drawn. From then on select(), toggleDefault() and the
 * input fields change a few members and call redraw(), which rebuilds the view from them. Encode
 * times arrive separately and are matched by a request number. accept() stores the result in
 * choice_ for the caller to queue.
 */
#include "app/media/ui/transcode/quick_transcode_dialog.h"

#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/media/transcode/shrink_estimate.h"
#include "app/media/transcode/version_naming.h"
#include "app/media/ui/transcode/profile_estimate_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/scroll_pane.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

QuickTranscodeDialog::QuickTranscodeDialog(QuickTranscodeInputs inputs, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)) {
    setWindowTitle(QStringLiteral("Shrink & Convert"));
    setObjectName(QStringLiteral("quick-transcode-dialog"));
    resize(560, 640);
    // Without a settings store defaultId_ stays empty, and takeFacts() falls back on the first
    // profile.
    if (inputs_.settings) defaultId_ = inputs_.settings->getInt(kTranscodeDefaultProfileKey);

    auto* layout = new QVBoxLayout(this);
    fileName_ = toneLabel(QFileInfo(inputs_.path).fileName(), 12, TextTone::Secondary, 400, this);
    layout->addWidget(fileName_);
    layout->addWidget(toneLabel(QStringLiteral("Profile"), 13, TextTone::Primary, 600, this));
    auto* cardBox = new QWidget;
    cards_ = new QVBoxLayout(cardBox);
    cards_->setContentsMargins(0, 0, 0, 0);
    checking_ = toneLabel(QStringLiteral("Checking…"), 11, TextTone::Muted, 400, this);
    checking_->setObjectName(QStringLiteral("quick-transcode-checking"));
    cards_->addWidget(checking_);
    layout->addWidget(new ScrollPane(cardBox, this), 1);
    unread_ =
        toneLabel(QStringLiteral("Could not read the file, so no size projections."), 11, TextTone::Muted, 400, this);
    unread_->hide();
    layout->addWidget(unread_);
    hidden_ = toneLabel({}, 11, TextTone::Muted, 400, this);
    hidden_->hide();
    layout->addWidget(hidden_);
    layout->addWidget(toneLabel(QStringLiteral("Output"), 13, TextTone::Primary, 600, this));
    auto* modeRow = new QHBoxLayout;
    modes_ = new QButtonGroup(this);
    auto* version = new QRadioButton(QStringLiteral("Keep both (new version)"), this);
    auto* replace = new QRadioButton(QStringLiteral("Replace original"), this);
    version->setChecked(true);
    modes_->addButton(version, static_cast<int>(TranscodeOutputMode::spawnVersion));
    modes_->addButton(replace, static_cast<int>(TranscodeOutputMode::replaceOriginal));
    modeRow->addWidget(version);
    modeRow->addWidget(replace);
    modeRow->addStretch();
    layout->addLayout(modeRow);
    connect(modes_, &QButtonGroup::idClicked, this, [this] { redraw(); });

    tagRow_ = new QWidget(this);
    auto* tagLayout = new QVBoxLayout(tagRow_);
    tagLayout->setContentsMargins(0, 0, 0, 0);
    tagLayout->addWidget(toneLabel(QStringLiteral("Tag in the new copy's name"), 11, TextTone::Secondary, 400, tagRow_));
    tag_ = new QLineEdit(tagRow_);
    tag_->setObjectName(QStringLiteral("quick-transcode-tag"));
    tag_->setPlaceholderText(QStringLiteral("e.g. HEVC or 720p"));
    // textEdited fires for the user's typing but not for setText(), so the tags filled in from a
    // profile do not set tagTyped_. Once it is set, changing the profile leaves the tag alone,
    // even if the user has emptied the field.
    connect(tag_, &QLineEdit::textEdited, this, [this] {
        tagTyped_ = true;
        redraw();
    });
    tagLayout->addWidget(tag_);
    layout->addWidget(tagRow_);
    nameLine_ = toneLabel({}, 11, TextTone::Primary, 400, this);
    nameLine_->setObjectName(QStringLiteral("quick-transcode-name"));
    layout->addWidget(nameLine_);
    tagProblem_ = toneLabel({}, 11, TextTone::Warning, 400, this);
    layout->addWidget(tagProblem_);
    layout->addWidget(toneLabel(QStringLiteral("The file joins the Shrink & Convert queue. Follow it or cancel it in "
                                               "Corvanta, under Shrink & Convert."),
                                11, TextTone::Muted, 400, this));
    time_ = toneLabel({}, 11, TextTone::Secondary, 400, this);
    layout->addWidget(time_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    add_ = new PrimaryButton(QStringLiteral("Add to queue"), this);
    add_->setObjectName(QStringLiteral("quick-transcode-add"));
    connect(add_, &QPushButton::clicked, this, &QuickTranscodeDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(add_);
    layout->addLayout(buttons);

    // The corrected path also feeds the name line, later encode-time requests and the choice's
    // displayName, so it replaces inputs_.path rather than just the label. It may arrive before or
    // after the facts; neither order matters, since redraw() copes with missing facts.
    if (inputs_.onDiskCase) {
        continueOnThreadOf(this, inputs_.onDiskCase(inputs_.path), [this](const QString& onDisk) {
            if (onDisk == inputs_.path) return;
            inputs_.path = onDisk;
            fileName_->setText(QFileInfo(onDisk).fileName());
            redraw();
        });
    }
    continueOnThreadOf(this, inputs_.facts, [this](const QuickTranscodeFacts& facts) { takeFacts(facts); });
    // Without facts there is no selected profile, so this first pass hides the name line and the
    // time and disables "Add to queue".
    redraw();
}

// With profiles 3, 5 and 7 and a default of 7, profile 7 is picked; with a default of 9, which is
// not in the list, it is 3. An empty list leaves selectedId_ unset, and nothing can be queued.
void QuickTranscodeDialog::takeFacts(QuickTranscodeFacts facts) {
    facts_ = std::move(facts);
    const auto& profiles = facts_->profiles;
    // The pick follows the opener's order (the user's own profiles first), not
    // the cards' order by saving.
    const auto byDefault = std::find_if(profiles.begin(), profiles.end(),
                                        [&](const TranscodeProfile& p) { return defaultId_ && p.id == *defaultId_; });
    if (byDefault != profiles.end()) {
        selectedId_ = byDefault->id;
    } else if (!profiles.empty()) {
        selectedId_ = profiles.front().id;
    }
    // Facts may arrive after the user has started typing, and that text must not be overwritten.
    // The setText() here triggers no redraw, so it has to come before the redraw() below for the
    // name line to show the tag.
    if (const TranscodeProfile* profile = selected(); profile && !tagTyped_) {
        tag_->setText(profile->versionTag.value_or(QString()));
    }
    unread_->setVisible(!facts_->quality);
    hidden_->setText(QStringLiteral("%1 profile(s) hidden because this host can't encode the target codec (no GPU "
                                    "encoder + no software fallback).")
                         .arg(facts_->hidden));
    hidden_->setVisible(facts_->hidden > 0);
    redraw();
    requestEncodeTime();
    const TranscodeProfile* first = selected();
    qInfo().noquote() << QStringLiteral("QuickTranscodeDialog: %1 with %2 profiles; %3: %4")
                             .arg(QFileInfo(inputs_.path).fileName())
                             .arg(profiles.size())
                             .arg(first ? first->name : QStringLiteral("none"),
                                  first && facts_->quality
                                      ? projectionLine(shrinkEstimate(*facts_->quality, *first, facts_->report))
                                      : projectionLine(std::nullopt));
}

// Null until the facts have arrived, so a non-null result also proves that facts_ is set;
// requestEncodeTime() relies on this when it reads the report. The pointer leads into
// facts_->profiles and must not outlive a change of facts_.
const TranscodeProfile* QuickTranscodeDialog::selected() const {
    if (!facts_) return nullptr;
    const auto& profiles = facts_->profiles;
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const TranscodeProfile& p) { return selectedId_ && p.id == *selectedId_; });
    return found == profiles.end() ? nullptr : &*found;
}

TranscodeOutputMode QuickTranscodeDialog::outputMode() const {
    return static_cast<TranscodeOutputMode>(modes_->checkedId());
}

void QuickTranscodeDialog::select(qint64 id) {
    // An unset selectedId_ compares unequal to any id, so a first pick counts as a change.
    // Clicking the selected card again starts no new time calculation.
    const bool changed = selectedId_ != id;
    selectedId_ = id;
    if (!tagTyped_) {
        if (const TranscodeProfile* profile = selected()) tag_->setText(profile->versionTag.value_or(QString()));
    }
    redraw();
    if (changed) requestEncodeTime();
}

// A click on the present default removes the setting, and a click on another card overwrites it,
// so there is at most one default. The selected profile stays as it is.
void QuickTranscodeDialog::toggleDefault(qint64 id) {
    if (!inputs_.settings) return;
    if (defaultId_ == id) {
        inputs_.settings->remove(kTranscodeDefaultProfileKey);
        defaultId_.reset();
    } else {
        inputs_.settings->setInt(kTranscodeDefaultProfileKey, id);
        defaultId_ = id;
    }
    redraw();
}

void QuickTranscodeDialog::requestEncodeTime() {
    // The number goes up before the early return, so that even a call that starts no calculation
    // makes older answers outdated. If request 1 is still running when request 2 starts, the
    // answer to 1 finds timeRequest_ at 2 and is dropped, however late it comes.
    const int request = ++timeRequest_;
    timeText_.clear();
    const TranscodeProfile* profile = selected();
    if (!profile || !inputs_.encodeTime) return;
    continueOnThreadOf(this, inputs_.encodeTime(inputs_.path, *profile, facts_->report),
                       [this, request](const QString& text) {
                           // Only the latest request's answer is shown.
                           if (request != timeRequest_) return;
                           timeText_ = text;
                           redraw();
                       });
}

// Runs for each typed character too, so it must stay cheap and must not start background work. It
// writes to widgets only and leaves the selection, the tag and the choice alone.
void QuickTranscodeDialog::redraw() {
    if (facts_) redrawCards(*facts_);

    const TranscodeProfile* profile = selected();
    const TranscodeOutputMode mode = outputMode();
    tagRow_->setVisible(mode == TranscodeOutputMode::spawnVersion);
    nameLine_->setVisible(profile != nullptr);
    if (profile) {
        nameLine_->setText((mode == TranscodeOutputMode::spawnVersion ? QStringLiteral("Saves as: ")
                                                                      : QStringLiteral("Replaces the original as: ")) +
                           versionedFileName(inputs_.path, *profile, mode, tag_->text()));
    }
    const Result<void> tagChecked = checkVersionTag(mode, tag_->text());
    tagProblem_->setText(tagChecked ? QString() : tagChecked.error());
    tagProblem_->setVisible(!tagChecked);
    time_->setText(QStringLiteral("Estimated time: ") + timeText_);
    time_->setVisible(profile && !timeText_.isEmpty());
    // The same two conditions are tested again in accept().
    add_->setEnabled(profile && tagChecked);
}

void QuickTranscodeDialog::redrawCards(const QuickTranscodeFacts& facts) {
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. The trailing stretch is an item without a widget.
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (item->widget() == checking_) {
            // checking_ is a member that later calls compare against, so it is taken out of the
            // layout and hidden but not deleted.
            checking_->hide();
        } else if (item->widget()) {
            // This can run inside a card's own click callback, by way of select() or
            // toggleDefault() and redraw(). Deleting the card at once would destroy the object
            // whose code is still executing, so that waits for the event loop.
            item->widget()->deleteLater();
        }
        delete item;
    }
    for (const TranscodeProfile& profile : orderProfilesBySaving(facts.profiles, facts.quality, facts.report)) {
        // Without a quality report there is nothing to project from, and the card gets no
        // projection instead of a zero one.
        const std::optional<ShrinkProjection> projection =
            facts.quality ? std::optional(shrinkEstimate(*facts.quality, profile, facts.report)) : std::nullopt;
        // The callbacks outlive this loop, so they capture a copy of the id and not the profile
        // reference.
        const qint64 id = profile.id;
        cards_->addWidget(new ProfileEstimateCard(
            profile, selectedId_ == id, defaultId_ == id, projection, facts.report, [this, id] { select(id); },
            [this, id] { toggleDefault(id); }));
    }
    // Takes up the spare height, so that a few cards stay packed at the top.
    cards_->addStretch();
}

// Overrides QDialog's slot, so other routes to accept() pass the same test as the button. When it
// fails the dialog stays open and choice_ stays empty.
void QuickTranscodeDialog::accept() {
    const TranscodeProfile* profile = selected();
    if (!profile || !checkVersionTag(outputMode(), tag_->text())) return;
    QuickTranscodeChoice choice;
    choice.profile = *profile;
    choice.outputMode = outputMode();
    const QString tag = tag_->text().trimmed();
    // A blank tag leaves versionTag unset, and so does a replacement, whose hidden tag field may
    // still hold text.
    if (choice.outputMode == TranscodeOutputMode::spawnVersion && !tag.isEmpty()) choice.versionTag = tag;
    choice.displayName = QFileInfo(inputs_.path).fileName();
    choice_ = std::move(choice);
    QDialog::accept();
}

}  // namespace vlx

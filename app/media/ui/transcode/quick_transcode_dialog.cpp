#include "app/media/ui/transcode/quick_transcode_dialog.h"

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
#include <QPointer>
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
    if (inputs_.settings) defaultId_ = inputs_.settings->getInt(kTranscodeDefaultProfileKey);
    const auto& profiles = inputs_.profiles;
    const auto byDefault = std::find_if(profiles.begin(), profiles.end(),
                                        [&](const TranscodeProfile& p) { return defaultId_ && p.id == *defaultId_; });
    if (byDefault != profiles.end()) {
        selectedId_ = byDefault->id;
    } else if (!profiles.empty()) {
        selectedId_ = profiles.front().id;
    }

    auto* layout = new QVBoxLayout(this);
    fileName_ = toneLabel(QFileInfo(inputs_.path).fileName(), 12, TextTone::Secondary, 400, this);
    layout->addWidget(fileName_);
    layout->addWidget(toneLabel(QStringLiteral("Profile"), 13, TextTone::Primary, 600, this));
    auto* cardBox = new QWidget;
    cards_ = new QVBoxLayout(cardBox);
    cards_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScrollPane(cardBox, this), 1);
    if (!inputs_.quality) {
        layout->addWidget(toneLabel(QStringLiteral("Could not read the file, so no size projections."), 11,
                                    TextTone::Muted, 400, this));
    }
    if (inputs_.hidden > 0) {
        layout->addWidget(toneLabel(QStringLiteral("%1 profile(s) hidden because this host can't encode the target "
                                                   "codec (no GPU encoder + no software fallback).")
                                        .arg(inputs_.hidden),
                                    11, TextTone::Muted, 400, this));
    }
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
    if (const TranscodeProfile* profile = selected()) tag_->setText(profile->versionTag.value_or(QString()));
    connect(tag_, &QLineEdit::textEdited, this, [this] {
        tagTyped_ = true;
        redraw();
    });
    tagLayout->addWidget(tag_);
    layout->addWidget(tagRow_);
    nameLine_ = toneLabel({}, 11, TextTone::Primary, 400, this);
    nameLine_->setObjectName(QStringLiteral("quick-transcode-name"));
    layout->addWidget(nameLine_);
    tagProblem_ = toneLabel({}, 11, TextTone::Accent, 400, this);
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

    if (inputs_.onDiskCase) {
        QPointer<QuickTranscodeDialog> self(this);
        inputs_.onDiskCase(inputs_.path).then(this, [self](const QString& onDisk) {
            if (!self || onDisk == self->inputs_.path) return;
            self->inputs_.path = onDisk;
            self->fileName_->setText(QFileInfo(onDisk).fileName());
            self->redraw();
        });
    }
    redraw();
    requestEncodeTime();
    const TranscodeProfile* first = selected();
    qInfo().noquote() << QStringLiteral("QuickTranscodeDialog: %1 with %2 profiles; %3: %4")
                             .arg(QFileInfo(inputs_.path).fileName())
                             .arg(inputs_.profiles.size())
                             .arg(first ? first->name : QStringLiteral("none"),
                                  first && inputs_.quality
                                      ? projectionLine(shrinkEstimate(*inputs_.quality, *first, inputs_.report))
                                      : projectionLine(std::nullopt));
}

const TranscodeProfile* QuickTranscodeDialog::selected() const {
    const auto found = std::find_if(inputs_.profiles.begin(), inputs_.profiles.end(),
                                    [&](const TranscodeProfile& p) { return selectedId_ && p.id == *selectedId_; });
    return found == inputs_.profiles.end() ? nullptr : &*found;
}

TranscodeOutputMode QuickTranscodeDialog::outputMode() const {
    return static_cast<TranscodeOutputMode>(modes_->checkedId());
}

void QuickTranscodeDialog::select(qint64 id) {
    const bool changed = selectedId_ != id;
    selectedId_ = id;
    if (!tagTyped_) {
        if (const TranscodeProfile* profile = selected()) tag_->setText(profile->versionTag.value_or(QString()));
    }
    redraw();
    if (changed) requestEncodeTime();
}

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
    const int request = ++timeRequest_;
    timeText_.clear();
    const TranscodeProfile* profile = selected();
    if (!profile || !inputs_.encodeTime) return;
    QPointer<QuickTranscodeDialog> self(this);
    inputs_.encodeTime(inputs_.path, *profile).then(this, [self, request](const QString& text) {
        // Only the latest request's answer is shown.
        if (!self || request != self->timeRequest_) return;
        self->timeText_ = text;
        self->redraw();
    });
}

void QuickTranscodeDialog::redraw() {
    while (QLayoutItem* item = cards_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    for (const TranscodeProfile& profile : orderProfilesBySaving(inputs_.profiles, inputs_.quality, inputs_.report)) {
        const std::optional<ShrinkProjection> projection =
            inputs_.quality ? std::optional(shrinkEstimate(*inputs_.quality, profile, inputs_.report)) : std::nullopt;
        const qint64 id = profile.id;
        cards_->addWidget(new ProfileEstimateCard(profile, selectedId_ == id, defaultId_ == id, projection,
                                                  inputs_.report, [this, id] { select(id); },
                                                  [this, id] { toggleDefault(id); }));
    }
    cards_->addStretch();

    const TranscodeProfile* profile = selected();
    const TranscodeOutputMode mode = outputMode();
    tagRow_->setVisible(mode == TranscodeOutputMode::spawnVersion);
    nameLine_->setVisible(profile != nullptr);
    if (profile) {
        nameLine_->setText((mode == TranscodeOutputMode::spawnVersion ? QStringLiteral("Saves as: ")
                                                                      : QStringLiteral("Replaces the original as: ")) +
                           versionedFileName(inputs_.path, *profile, mode, tag_->text()));
    }
    const std::optional<QString> problem = versionTagProblem(mode, tag_->text());
    tagProblem_->setText(problem.value_or(QString()));
    tagProblem_->setVisible(problem.has_value());
    time_->setText(QStringLiteral("Estimated time: ") + timeText_);
    time_->setVisible(profile && !timeText_.isEmpty());
    add_->setEnabled(profile && !problem);
}

void QuickTranscodeDialog::accept() {
    const TranscodeProfile* profile = selected();
    if (!profile || versionTagProblem(outputMode(), tag_->text())) return;
    QuickTranscodeChoice choice;
    choice.profile = *profile;
    choice.outputMode = outputMode();
    const QString tag = tag_->text().trimmed();
    if (choice.outputMode == TranscodeOutputMode::spawnVersion && !tag.isEmpty()) choice.versionTag = tag;
    choice.displayName = QFileInfo(inputs_.path).fileName();
    choice_ = std::move(choice);
    QDialog::accept();
}

}  // namespace vlx

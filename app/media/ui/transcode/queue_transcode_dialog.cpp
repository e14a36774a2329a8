/*
 * Lets the user pick a profile and an output mode for one analysed file and turns the picks into a
 * TranscodeEnqueueRequest. The profile box, the mode radios, the tag field and the originals block
 * all lead to refresh(), which works out the dependent labels and the Start button afresh from the
 * current state. start() reads that same state once more, stores the request in choice_ and closes
 * the dialog. A cancelled dialog leaves choice_ empty.
 */
#include "app/media/ui/transcode/queue_transcode_dialog.h"

#include "app/media/transcode/queue_transcode_choices.h"
#include "app/media/transcode/shrink_convert_texts.h"
#include "app/media/transcode/version_naming.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vlx {

QueueTranscodeDialog::QueueTranscodeDialog(TranscodeEstimate candidate, std::vector<TranscodeProfile> offered,
                                           int hidden, std::optional<qint64> initialProfile,
                                           std::optional<GpuCapabilityReport> report,
                                           QueueOriginalsServices originals, QWidget* parent)
    : QDialog(parent),
      candidate_(std::move(candidate)),
      offered_(std::move(offered)),
      report_(std::move(report)),
      selectedId_(initialProfile) {
    setWindowTitle(QStringLiteral("Shrink & Convert"));
    setObjectName(QStringLiteral("queue-transcode-dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toneLabel(candidate_.fileName, 14, TextTone::Primary, 700, this));
    layout->addWidget(toneLabel(candidate_.recommendation, 11, TextTone::Secondary, 400, this));

    // The combo box works with string values, so a profile id goes in as decimal text, 42 as "42",
    // and onChanged turns it back with toLongLong().
    QList<ComboOption> items;
    for (const TranscodeProfile& profile : offered_) {
        items << comboOption(QString::number(profile.id), queueProfileItemLabel(profile, report_));
    }
    AppComboBox::Config config;
    // An initial id that none of the offered profiles has is still kept; selectedProfile() then
    // finds nothing and Start stays disabled until the user picks a profile.
    config.value = selectedId_ ? std::optional<QString>(QString::number(*selectedId_)) : std::nullopt;
    config.options = items;
    config.placeholder = QStringLiteral("Select a profile...");
    config.width = VlxComboWidth::Fill;
    config.onChanged = [this](const QString& value) {
        selectedId_ = value.toLongLong();
        refresh();
    };
    profiles_ = new AppComboBox(std::move(config), this);
    profiles_->setObjectName(QStringLiteral("queue-transcode-profile"));
    layout->addWidget(settingRow(QStringLiteral("Profile:"), profiles_));
    if (hidden > 0) layout->addWidget(toneLabel(hiddenProfilesLine(hidden), 11, TextTone::Muted, 400, this));
    blurb_ = toneLabel({}, 11, TextTone::Secondary, 400, this);
    encoderRow_ = toneLabel({}, 11, TextTone::Secondary, 400, this);
    layout->addWidget(blurb_);
    layout->addWidget(encoderRow_);

    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(toneLabel(QStringLiteral("Output mode:"), 12, TextTone::Primary, 400, this, false));
    modes_ = new QButtonGroup(this);
    auto* replace = new QRadioButton(QStringLiteral("Replace original"), this);
    auto* version = new QRadioButton(QStringLiteral("Keep both (new version)"), this);
    replace->setChecked(true);
    // The button ids are the enum values themselves, which lets outputMode() cast checkedId()
    // straight back. One radio has to be checked from the start, since checkedId() is -1 while
    // none is.
    modes_->addButton(replace, static_cast<int>(TranscodeOutputMode::replaceOriginal));
    modes_->addButton(version, static_cast<int>(TranscodeOutputMode::spawnVersion));
    modeRow->addWidget(replace);
    modeRow->addWidget(version);
    modeRow->addStretch();
    layout->addLayout(modeRow);
    connect(modes_, &QButtonGroup::idClicked, this, [this] { refresh(); });

    tag_ = new QLineEdit(this);
    tag_->setPlaceholderText(QStringLiteral("Version tag (e.g. HEVC, SDR, 720p)"));
    connect(tag_, &QLineEdit::textChanged, this, [this] { refresh(); });
    layout->addWidget(tag_);
    tagProblem_ = toneLabel({}, 11, TextTone::Accent, 400, this);
    layout->addWidget(tagProblem_);

    originals_ = new QueueOriginalsBlock(std::move(originals), this);
    connect(originals_, &QueueOriginalsBlock::changed, this, [this] {
        // refresh() uses startButton_, which is created further down. A change reported before
        // then is dropped, and the refresh() that ends the constructor makes up for it.
        if (startButton_) refresh();
    });
    layout->addWidget(originals_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    startButton_ = new PrimaryButton(QStringLiteral("Start transcode"), this);
    startButton_->setObjectName(QStringLiteral("queue-transcode-start"));
    connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
    buttons->addWidget(cancel);
    buttons->addWidget(startButton_);
    layout->addLayout(buttons);
    refresh();
}

// Null when nothing is picked or the id is not among the offered profiles. The pointer leads into
// offered_, which is not changed after construction, so it stays valid while the dialog lives.
const TranscodeProfile* QueueTranscodeDialog::selectedProfile() const {
    if (!selectedId_) return nullptr;
    for (const TranscodeProfile& profile : offered_) {
        if (profile.id == *selectedId_) return &profile;
    }
    return nullptr;
}

TranscodeOutputMode QueueTranscodeDialog::outputMode() const {
    return static_cast<TranscodeOutputMode>(modes_->checkedId());
}

// Safe to call repeatedly, as it derives everything from the widgets and selectedId_ and keeps no
// state of its own. It needs all the widgets to exist.
void QueueTranscodeDialog::refresh() {
    const TranscodeProfile* profile = selectedProfile();
    const QString blurb = profile && profile->targetVideoCodec ? codecBlurb(profile->targetVideoCodec) : QString();
    blurb_->setText(blurb);
    blurb_->setVisible(!blurb.isEmpty());
    const std::optional<EncoderRow> row = profile ? encoderRowFor(*profile, report_) : std::nullopt;
    encoderRow_->setText(row ? (row->warning ? QStringLiteral("⚠ ") : QString()) + row->text : QString());
    encoderRow_->setVisible(row.has_value());

    const bool version = outputMode() == TranscodeOutputMode::spawnVersion;
    tag_->setVisible(version);
    originals_->setVisible(!version);
    // The mode goes along with the text because the tag field keeps its text while hidden: a tag
    // typed for a new version is still there after switching to replacement.
    const Result<void> tagChecked = checkVersionTag(outputMode(), tag_->text());
    tagProblem_->setText(tagChecked ? QString() : tagChecked.error());
    tagProblem_->setVisible(!tagChecked);
    // A problem with the originals folder blocks Start only for a replacement; for a new version
    // the block is hidden and the user could not see what to correct.
    const bool folderRefused = !version && originals_->problem().has_value();
    startButton_->setEnabled(profile && tagChecked && !folderRefused);
}

void QueueTranscodeDialog::start() {
    const TranscodeProfile* profile = selectedProfile();
    if (!profile) return;
    TranscodeEnqueueRequest request;
    request.inputPath = candidate_.filePath;
    request.profile = *profile;
    request.outputMode = outputMode();
    const QString tag = tag_->text().trimmed();
    // A tag of "  HEVC " is sent as "HEVC", while one of blanks only leaves versionTag unset. Text
    // left in the hidden field of a replacement is not sent.
    if (request.outputMode == TranscodeOutputMode::spawnVersion && !tag.isEmpty()) request.versionTag = tag;
    request.originalHandling = originalsChoiceFor(originals_->state(), request.outputMode);
    // Stored before accept(), because accept() ends the caller's exec() and the caller then reads
    // choice().
    choice_ = std::move(request);
    accept();
}

}  // namespace vlx

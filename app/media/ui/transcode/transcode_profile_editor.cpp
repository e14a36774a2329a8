/*
 * Lets the user fill in a transcode profile and turns the entries into result_ on confirmation.
 * The entries live in form_: each control writes its value there, and refresh() then sets hints,
 * value labels and visible rows from form_ and report_. The capability report comes through a
 * future and may arrive while the user is already editing; showReport() then swaps the codec box
 * for one that takes it into account. finish() checks the form before it builds the result, and
 * cancelling drops the edits together with the dialog.
 */
#include "app/media/ui/transcode/transcode_profile_editor.h"

#include "app/core/guarded_continuation.h"
#include "app/media/transcode/codec_vocabulary.h"
#include "app/media/transcode/extra_transcode_arguments.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    return toneLabel(text, 13, TextTone::Primary, 700, parent);
}

QLineEdit* profileTextBox(const QString& text, const QString& placeholder, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setPlaceholderText(placeholder);
    return box;
}

}  // namespace

// The parameter has been moved from by the time form_ is set up, so form_ reads the member
// existing_. That needs existing_ to be declared before form_ in the class, since members are
// initialised in declaration order. An empty existing_ means a new profile.
TranscodeProfileEditor::TranscodeProfileEditor(std::optional<TranscodeProfileRow> existing,
                                               QFuture<GpuCapabilityReport> report, QWidget* parent)
    : QDialog(parent), existing_(std::move(existing)), form_(profileEditorDefaultsFor(existing_)) {
    setObjectName(QStringLiteral("transcode-profile-editor"));
    const QString title = existing_ ? QStringLiteral("Edit profile") : QStringLiteral("Create custom profile");
    setWindowTitle(title);
    resize(620, 720);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(toneLabel(title, 16, TextTone::Primary, 700, this));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);

    auto* nameLabel = toneLabel(QStringLiteral("Name <span style=\"color:#E53935\">*</span>"), 12, TextTone::Primary,
                                600, body);
    nameLabel->setTextFormat(Qt::RichText);
    column->addWidget(nameLabel);
    name_ = profileTextBox(form_.name, QStringLiteral("e.g. HEVC 1080p high-quality"), body);
    name_->setObjectName(QStringLiteral("profile-name"));
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { form_.name = text; });
    column->addWidget(name_);
    column->addWidget(toneLabel(QStringLiteral("Description"), 12, TextTone::Primary, 600, body));
    description_ = profileTextBox(form_.description, QStringLiteral("Optional — what this profile is for"), body);
    connect(description_, &QLineEdit::textChanged, this, [this](const QString& text) { form_.description = text; });
    column->addWidget(description_);

    column->addWidget(sectionHeading(QStringLiteral("Video"), body));
    // The codec box sits in a holder of its own, so that showReport() can replace it there without
    // touching the row that addRow() builds around it.
    auto* codecHolder = new QWidget(body);
    codecBox_ = new QVBoxLayout(codecHolder);
    codecBox_->setContentsMargins(0, 0, 0, 0);
    codec_ = codecChoice();
    codecBox_->addWidget(codec_);
    codecRow_ = addRow(column, QStringLiteral("Codec"), codecHolder);
    rateRow_ = addRow(column, QStringLiteral("Rate control"),
                      choice(profileRateControlChoices(),
                             form_.rateControl == RateControl::bitrate ? QStringLiteral("bitrate") : QStringLiteral("crf"),
                             [this](const QString& value) { form_.rateControl = value == u"bitrate" ? RateControl::bitrate : RateControl::quality; }));

    auto* bitrate = new QWidget(body);
    auto* bitrateLine = new QHBoxLayout(bitrate);
    bitrateLine->setContentsMargins(0, 0, 0, 0);
    // The clamp concerns the handle alone. A stored 40000 kbps puts it at the right end, 30000,
    // while form_ and the label beside it keep 40000 until the slider is moved, so opening a
    // profile does not change the value by itself.
    bitrateLine->addWidget(slider(500, 30000, 500, std::clamp(form_.videoBitrateKbps, 500, 30000),
                                  [this](int value) { form_.videoBitrateKbps = value; }),
                           1);
    bitrateText_ = toneLabel({}, 11, TextTone::Secondary, 400, bitrate, false);
    bitrateLine->addWidget(bitrateText_);
    bitrateRow_ = addRow(column, QStringLiteral("Video bitrate"), bitrate);
    // This hint does not depend on the form, so it is set once here, and refresh() only copies it
    // to the info icon's tooltip. The audio bitrate and version tag rows work the same way.
    bitrateRow_.hint->setText(QStringLiteral("Size per second of video. 1080p looks good from about 4000 kbps in HEVC "
                                             "(8000 in H.264); 4K from about 12000."));

    auto* crf = new QWidget(body);
    auto* crfLine = new QHBoxLayout(crf);
    crfLine->setContentsMargins(0, 0, 0, 0);
    crfLine->addWidget(slider(0, 51, 1, form_.qualityValue, [this](int value) { form_.qualityValue = value; }), 1);
    crfText_ = toneLabel({}, 11, TextTone::Secondary, 400, crf, false);
    crfLine->addWidget(crfText_);
    crfRow_ = addRow(column, QStringLiteral("Quality (CRF)"), crf);

    presetRow_ = addRow(column, QStringLiteral("Speed preset"),
                        choice(profilePresetChoices(), form_.presetKey, [this](const QString& v) { form_.presetKey = v; }));
    resolutionRow_ = addRow(column, QStringLiteral("Target resolution"),
                            choice(profileResolutionChoices(), form_.targetResolution,
                                   [this](const QString& v) { form_.targetResolution = v; }));
    aspectRow_ = addRow(column, QStringLiteral("Aspect ratio"),
                        choice(profileAspectChoices(), form_.aspectRatioMode,
                               [this](const QString& v) { form_.aspectRatioMode = v; }));
    addSwitch(column, QStringLiteral("Use GPU acceleration when available"),
              QStringLiteral("Encodes on the graphics card: 5-10x faster, files a little larger than the CPU encoder at "
                             "the same CRF. Speed is capped by the card's encoder block, so a GPU monitor will not "
                             "read 100%."),
              form_.useGpuAcceleration);

    column->addWidget(sectionHeading(QStringLiteral("Audio"), body));
    audioRow_ = addRow(column, QStringLiteral("Handling"),
                       choice(profileAudioChoices(), form_.audioHandling,
                              [this](const QString& v) { form_.audioHandling = v; }));
    auto* audioBitrate = new QWidget(body);
    auto* audioLine = new QHBoxLayout(audioBitrate);
    audioLine->setContentsMargins(0, 0, 0, 0);
    audioLine->addWidget(slider(64, 384, 20, form_.audioBitrateKbps, [this](int value) { form_.audioBitrateKbps = value; }),
                         1);
    audioBitrateText_ = toneLabel({}, 11, TextTone::Secondary, 400, audioBitrate, false);
    audioLine->addWidget(audioBitrateText_);
    audioBitrateRow_ = addRow(column, QStringLiteral("Bitrate"), audioBitrate);
    audioBitrateRow_.hint->setText(QStringLiteral("Per audio track. 128-192 kbps is transparent for stereo AAC; 5.1 "
                                                  "surround wants 384 or more."));
    // The returned box is kept, unlike those of the other switches, because refresh() hides it
    // when the audio is not re-encoded.
    downmix_ = addSwitch(column, QStringLiteral("Downmix multi-channel audio to stereo"),
                         QStringLiteral("Folds 5.1 / 7.1 down to two channels. A big size win, but surround is gone for "
                                        "good in the output."),
                         form_.stereoDownmix);

    column->addWidget(sectionHeading(QStringLiteral("Subtitles"), body));
    subtitleRow_ = addRow(column, QStringLiteral("Handling"),
                          choice(profileSubtitleChoices(), form_.subtitleHandling,
                                 [this](const QString& v) { form_.subtitleHandling = v; }));

    column->addWidget(sectionHeading(QStringLiteral("Output"), body));
    containerRow_ = addRow(column, QStringLiteral("Container"),
                           choice(profileContainerChoices(), form_.outputContainer,
                                  [this](const QString& v) { form_.outputContainer = v; }));
    outputModeRow_ = addRow(column, QStringLiteral("Output mode"),
                            choice(profileOutputModeChoices(), form_.outputMode,
                                   [this](const QString& v) { form_.outputMode = v; }));
    versionTag_ = profileTextBox(form_.versionTag, QStringLiteral("e.g. HEVC, SDR, 720p"), body);
    versionTag_->setObjectName(QStringLiteral("profile-version-tag"));
    connect(versionTag_, &QLineEdit::textChanged, this, [this](const QString& text) { form_.versionTag = text; });
    versionTagRow_ = addRow(column, QStringLiteral("Version tag"), versionTag_);
    versionTagRow_.hint->setText(QStringLiteral("Appended to the output filename so the new version sits next to the "
                                                "source."));

    auto* expander = new QToolButton(body);
    expander->setObjectName(QStringLiteral("profile-advanced"));
    expander->setText(QStringLiteral("Advanced"));
    expander->setCheckable(true);
    expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    expander->setArrowType(Qt::RightArrow);
    column->addWidget(expander);
    auto* advanced = new QWidget(body);
    auto* advancedColumn = new QVBoxLayout(advanced);
    advancedColumn->setContentsMargins(12, 0, 0, 0);
    addSwitch(advancedColumn, QStringLiteral("Apply HDR → SDR tone mapping"),
              QStringLiteral("Converts HDR sources to standard range so they look right on non-HDR screens. Leave off "
                             "to keep HDR."),
              form_.toneMap);
    addSwitch(advancedColumn, QStringLiteral("Preserve HDR metadata when source is HDR"),
              QStringLiteral("Carries the HDR10 / HLG signalling into the output so an HDR TV switches modes. Ignored "
                             "when tone mapping is on."),
              form_.preserveHdrMetadata);
    advancedColumn->addWidget(toneLabel(QStringLiteral("Extra FFmpeg arguments"), 12, TextTone::Primary, 600, advanced));
    extraArgs_ = profileTextBox(form_.extraArgs, QStringLiteral("-x265-params keyint=120 (space-separated)"), advanced);
    extraArgs_->setObjectName(QStringLiteral("profile-extra-args"));
    // Refreshes on every change of the text, because the note below the box is the parser's answer
    // to it.
    connect(extraArgs_, &QLineEdit::textChanged, this, [this](const QString& text) {
        form_.extraArgs = text;
        refresh();
    });
    advancedColumn->addWidget(extraArgs_);
    extraArgsNote_ = toneLabel({}, 10, TextTone::Muted, 400, advanced);
    advancedColumn->addWidget(extraArgsNote_);
    advanced->setVisible(false);
    // Changes the view only: the settings of a collapsed section stay in form_ and are still part
    // of what finish() checks and builds from.
    connect(expander, &QToolButton::toggled, this, [expander, advanced](bool open) {
        advanced->setVisible(open);
        expander->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    column->addWidget(advanced);
    column->addStretch();
    outer->addWidget(new ScrollPane(body, this), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = secondaryButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* done = new PrimaryButton(existing_ ? QStringLiteral("Save") : QStringLiteral("Create"), this);
    done->setObjectName(QStringLiteral("profile-editor-done"));
    connect(done, &QPushButton::clicked, this, [this] { finish(); });
    buttons->addWidget(done);
    outer->addLayout(buttons);

    // Has to come after the rows are built, as showReport() replaces codec_ and then calls
    // refresh(), which uses the labels of every row. Until the report arrives, report_ is empty
    // and each codec can be chosen.
    continueOnThreadOf(this, report, [this](const GpuCapabilityReport& answer) { showReport(answer); });
    refresh();
}

// Puts the label on the left and the control above its hint on the right, in a ratio of 2 to 3
// that lines the rows up with each other. The control may come without a parent, as the layouts
// give it one. The returned pointers let refresh() fill the hint and hide the whole row; the
// widgets belong to the dialog's widget tree and not to Row.
TranscodeProfileEditor::Row TranscodeProfileEditor::addRow(QVBoxLayout* column, const QString& label,
                                                           QWidget* control) {
    Row row;
    row.widget = new QWidget;
    auto* line = new QHBoxLayout(row.widget);
    line->setContentsMargins(0, 0, 0, 0);
    auto* left = new QHBoxLayout;
    left->addWidget(toneLabel(label, 12, TextTone::Primary, 400, row.widget, false));
    row.info = toneIconLabel(appIcon(QStringLiteral("info")), 12, TextTone::Muted, row.widget);
    left->addWidget(row.info);
    left->addStretch();
    line->addLayout(left, 2);
    auto* right = new QVBoxLayout;
    right->addWidget(control);
    row.hint = toneLabel({}, 10, TextTone::Muted, 400, row.widget);
    right->addWidget(row.hint);
    line->addLayout(right, 3);
    column->addWidget(row.widget);
    return row;
}

// The handler keeps a reference to value and not a copy, so value has to stay valid for as long as
// the checkbox can be toggled. The callers pass fields of form_, which is a member of the dialog;
// a local variable passed here would dangle.
QWidget* TranscodeProfileEditor::addSwitch(QVBoxLayout* column, const QString& label, const QString& description,
                                           bool& value) {
    auto* box = new QWidget;
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* check = new QCheckBox(label, box);
    // Set before the connection is made. A toggled signal at this point would call refresh()
    // during construction, when the labels of later rows do not exist yet. slider() keeps the same
    // order for its start value.
    check->setChecked(value);
    check->setToolTip(description);
    connect(check, &QCheckBox::toggled, this, [this, &value](bool on) {
        value = on;
        refresh();
    });
    inner->addWidget(check);
    inner->addWidget(toneLabel(description, 10, TextTone::Muted, 400, box));
    column->addWidget(box);
    return box;
}

// set stores the choice in form_, and refresh() has to follow it because the hints are read from
// there; the other way round they would describe the previous choice.
AppComboBox* TranscodeProfileEditor::choice(const ProfileChoices& choices, const QString& value,
                                            std::function<void(const QString&)> set) {
    QList<ComboOption> options;
    for (const auto& [key, label] : choices) options << comboOption(key, label);
    return comboBox(value, options, [this, set = std::move(set)](const QString& chosen) {
        set(chosen);
        refresh();
    });
}

// Called from the constructor, when report_ is still empty and no codec is ruled out, and from
// showReport(), when codecs the hardware cannot encode are listed but disabled. Both times it
// starts from form_.codec, so a choice made in between is carried over.
AppComboBox* TranscodeProfileEditor::codecChoice() {
    QList<ComboOption> options;
    for (const auto& [key, label] : profileCodecChoices()) {
        ComboOption option = comboOption(key, label);
        option.enabled = !report_ || canEncodeCodec(*report_, key);
        options << option;
    }
    AppComboBox* box = comboBox(form_.codec, options, [this](const QString& chosen) {
        form_.codec = chosen;
        refresh();
    });
    box->setObjectName(QStringLiteral("profile-codec"));
    return box;
}

// QSlider can stop on any whole number, so the steps are enforced in the handler. They count from
// minimum, and the range should hold a whole number of them, as 500 to 30000 by 500 and 64 to 384
// by 20 do.
QSlider* TranscodeProfileEditor::slider(int minimum, int maximum, int step, int value, std::function<void(int)> set) {
    auto* control = new QSlider(Qt::Horizontal);
    control->setRange(minimum, maximum);
    control->setSingleStep(step);
    control->setPageStep(step);
    control->setTickInterval(step);
    control->setValue(value);
    connect(control, &QSlider::valueChanged, this, [this, control, step, minimum, set = std::move(set)](int moved) {
        // Rounds to the nearest stop by integer division. With minimum 64 and step 20, moving to
        // 130 gives (66 + 10) / 20 = 3, so 64 + 60 = 124; moving to 135 gives (71 + 10) / 20 = 4,
        // so 144. With a step of 1 the value is unchanged.
        const int snapped = minimum + (moved - minimum + step / 2) / step * step;
        if (snapped != moved) {
            // Sets off valueChanged once more with the rounded value, which equals its own
            // rounding and is stored by that inner call. The return keeps the unrounded value out
            // of form_.
            control->setValue(snapped);
            return;
        }
        set(snapped);
        refresh();
    });
    return control;
}

// report_ has to be set before codecChoice() reads it, and refresh() comes last because the codec
// hint depends on the report too.
void TranscodeProfileEditor::showReport(const GpuCapabilityReport& report) {
    report_ = report;
    AppComboBox* next = codecChoice();
    codecBox_->replaceWidget(codec_, next);
    codec_->deleteLater();
    codec_ = next;
    refresh();
}

// Sets label texts, tooltips and visibility but no control's value, so it sets off none of the
// change handlers and can be called from each of them. Hiding a row does not clear its field:
// after switching from bitrate to quality and back, the bitrate is as it was.
void TranscodeProfileEditor::refresh() {
    const auto hint = [](Row& row, const QString& text) {
        row.hint->setText(text);
        row.info->setToolTip(text);
    };
    hint(codecRow_, profileCodecHint(form_, report_));
    hint(rateRow_, profileRateControlHint(form_));
    bitrateRow_.widget->setVisible(form_.rateControl == RateControl::bitrate);
    bitrateRow_.info->setToolTip(bitrateRow_.hint->text());
    bitrateText_->setText(QStringLiteral("%1 kbps").arg(form_.videoBitrateKbps));
    crfRow_.widget->setVisible(form_.rateControl == RateControl::quality);
    crfText_->setText(QStringLiteral("%1 (%2)").arg(form_.qualityValue).arg(qualityBandWord(form_.qualityValue)));
    hint(crfRow_, qualityHint(form_.qualityValue));
    hint(presetRow_, presetHint(form_.presetKey));
    hint(resolutionRow_, resolutionHint(form_.targetResolution));
    hint(aspectRow_, aspectRatioHint(form_.aspectRatioMode));
    hint(audioRow_, audioHandlingHint(form_.audioHandling));
    audioBitrateRow_.widget->setVisible(audioIsReencoded(form_));
    audioBitrateRow_.info->setToolTip(audioBitrateRow_.hint->text());
    audioBitrateText_->setText(QStringLiteral("%1 kbps").arg(form_.audioBitrateKbps));
    downmix_->setVisible(audioIsReencoded(form_));
    hint(subtitleRow_, subtitleHandlingHint(form_.subtitleHandling, form_.outputContainer));
    hint(containerRow_, containerHint(form_.outputContainer));
    hint(outputModeRow_, outputModeHint(form_.outputMode));
    // The text has to match the key of that choice in profileOutputModeChoices(); with another
    // spelling the row would stay hidden.
    versionTagRow_.widget->setVisible(form_.outputMode == u"spawnVersion");
    versionTagRow_.info->setToolTip(versionTagRow_.hint->text());
    // Parsed here only to tell the user what would be refused. form_.extraArgs keeps the text as
    // typed, refused options included.
    const ExtraTranscodeArguments checked = parseExtraTranscodeArguments(form_.extraArgs);
    extraArgsNote_->setText(checked.refusals.isEmpty()
                                ? QStringLiteral("Only options that tune the encode are passed to FFmpeg; anything "
                                                 "else is left out when the job runs.")
                                : checked.refusals.join(QLatin1Char(' ')));
}

// A failed check shows its message in a modal box and returns, so the editor stays open with the
// entries as they were.
void TranscodeProfileEditor::finish() {
    if (const Result<void> checked = validateProfileForm(form_); !checked) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fix profile"), checked.error(), QMessageBox::NoButton,
                        this);
        box.setObjectName(QStringLiteral("profile-fix-dialog"));
        box.addButton(QStringLiteral("Close"), QMessageBox::RejectRole);
        box.exec();
        return;
    }
    // result_ is written before accept(), because accept() ends the dialog and whoever waits for
    // that can then read it. existing_ goes along so that an edit can be told from a new profile.
    result_ = buildProfileFromForm(form_, existing_, QDateTime::currentDateTime());
    accept();
}

}  // namespace vlx

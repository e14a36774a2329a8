/*
 * Builds the settings block that turns the automatic measurement on or off and offers three
 * sensitivity cards. Control runs in a loop: a click writes to the shared AudioBalanceSettings,
 * its changed signal calls refresh(), and refresh() sets the switch and the cards from the stored
 * values. The widgets therefore show what the settings hold, including changes made elsewhere. The
 * settings are held by reference and must outlive the widget.
 */
#include "app/media/ui/audio/audio_quality_settings_section.h"

#include "app/media/audio/audio_balance_settings.h"
#include "app/ui_kit/basic_controls.h"
#include "app/media/ui/audio/sensitivity_option_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Index i here, in the constructor's titles and in sensitivity_ means the same choice, so all
// three must keep one order. Swapping two entries here alone would make the card titled Lenient
// store another value.
const AudioBalanceSensitivity kSensitivityChoices[] = {AudioBalanceSensitivity::lenient, AudioBalanceSensitivity::standard,
                                            AudioBalanceSensitivity::strict};

}  // namespace

AudioQualitySettingsSection::AudioQualitySettingsSection(AudioBalanceSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), autoScan_(new QCheckBox(this)) {
    setObjectName(QStringLiteral("CorvantaAudioQuality"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->addWidget(toneLabel(QStringLiteral("Audio Quality"), 16, TextTone::Primary, 600, this));
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(
        toneLabel(QStringLiteral("Auto-scan audio balance after library scan"), 13, TextTone::Primary, 600, this));
    texts->addWidget(toneLabel(QStringLiteral("When you scan a library folder, also analyze newly-indexed files for "
                                              "buried dialogue and loudness problems. Already-scanned files are "
                                              "skipped, so re-scans stay fast."),
                               12, TextTone::Secondary, 400, this));
    row->addLayout(texts, 1);
    // The switch carries no text of its own, its label being a separate widget, so the accessible
    // name below is what a screen reader has to announce.
    autoScan_->setObjectName(QStringLiteral("audioAutoScanSwitch"));
    autoScan_->setAccessibleName(QStringLiteral("Auto-scan audio balance after library scan"));
    row->addWidget(autoScan_, 0, Qt::AlignTop);
    column->addLayout(row);
    column->addWidget(toneLabel(QStringLiteral("Sensitivity"), 13, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(QStringLiteral("Tune how aggressively the analyzer flags an item. Existing scans keep "
                                               "their original verdict until re-analyzed; the \"Scan now\" button on "
                                               "the Stats Dashboard re-measures every file."),
                                12, TextTone::Secondary, 400, this));
    struct Choice {
        QString title;
        QString description;
    };
    const Choice choices[] = {{QStringLiteral("Lenient"), QStringLiteral("Only flagrant cases")},
                              {QStringLiteral("Standard"), QStringLiteral("TV / film defaults")},
                              {QStringLiteral("Strict"), QStringLiteral("Catch subtler imbalances")}};
    auto* cards = new QHBoxLayout;
    cards->setSpacing(8);
    for (std::size_t i = 0; i < sensitivity_.size(); ++i) {
        // Copied into a local so that each card's callback captures its own value and not the loop
        // index, which is gone by the time of a click.
        const AudioBalanceSensitivity value = kSensitivityChoices[i];
        sensitivity_[i] = new SensitivityOptionCard(choices[i].title, choices[i].description,
                                                    settings_.sensitivity() == value,
                                                    [this, value] { settings_.setSensitivity(value); }, this);
        sensitivity_[i]->setObjectName(u"audioSensitivity-" + audioBalanceSensitivityName(value));
        cards->addWidget(sensitivity_[i], 1);
    }
    column->addLayout(cards);
    // Connected before the first refresh(), which is harmless because refresh() blocks the
    // switch's signals.
    connect(autoScan_, &QCheckBox::toggled, this, [this](bool on) { settings_.setAutoScan(on); });
    connect(&settings_, &AudioBalanceSettings::changed, this, &AudioQualitySettingsSection::refresh);
    refresh();
}

void AudioQualitySettingsSection::refresh() {
    // Without the blocker, setChecked() would emit toggled and write the value just read back into
    // the settings. Only a user's toggle should reach setAutoScan().
    const QSignalBlocker quiet(autoScan_);
    autoScan_->setChecked(settings_.autoScan());
    // Compares each card with the stored value, so picking Strict selects the third card and
    // clears the one chosen before. setSelected() doesn't run the tap callback, so nothing is
    // written back.
    for (std::size_t i = 0; i < sensitivity_.size(); ++i) sensitivity_[i]->setSelected(settings_.sensitivity() == kSensitivityChoices[i]);
}

}  // namespace vlx

/*
 * Builds a settings card whose controls write to the settings store as soon as they change, with
 * no apply step. The constructor lays out tick boxes, a time limit and three path rows. Each path
 * row registers its field, and a program row also its verdict label, in maps keyed by the settings
 * key; the button handler and showCheck look them up there later. A path check runs through calls_
 * and its result comes back as the label's text. The settings object is held by reference, so it
 * must outlive the widget.
 */
#include "app/subtitles/ui/speech/content_analysis_settings_section.h"

#include "app/core/settings_store.h"
#include "app/identify/content_analysis/analysis_program_check.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kOcrKey = QStringLiteral("content_analysis_tesseract_path");
const QString kSpeechKey = QStringLiteral("content_analysis_whisper_path");
const QString kModelKey = QStringLiteral("content_analysis_whisper_model");
const QString kPackagedSpeechModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us");

// The key serves as both settings key and object name. The stored state, or the fallback when
// nothing is stored, is set before the signal is connected, so building the box writes nothing.
// The handler keeps a reference to the settings but its own copy of the key, and ends with the
// box.
QCheckBox* flagBox(SettingsStore& settings, const QString& label, const QString& key, bool fallback) {
    auto* box = new QCheckBox(label);
    box->setObjectName(key);
    box->setChecked(settings.getBool(key).value_or(fallback));
    QObject::connect(box, &QCheckBox::toggled, box, [&settings, key](bool on) { settings.setBool(key, on); });
    return box;
}

}  // namespace

ContentAnalysisSettingsSection::ContentAnalysisSettingsSection(SettingsStore& settings,
                                                               BackgroundRunner runInBackground, QWidget* parent)
    : QWidget(parent), settings_(settings), calls_(this, std::move(runInBackground)) {
    setObjectName(QStringLiteral("content-analysis-settings"));
    auto* builtIn = secondaryButton(QStringLiteral("Use the built-in speech program"));
    builtIn->setObjectName(QStringLiteral("content-analysis-built-in-speech"));
    auto* limit = new QSpinBox;
    limit->setObjectName(QStringLiteral("content_analysis_max_time"));
    // The range has to come before the value: a new spin box stops at 99, so the default of 120
    // would be cut. A stored value outside the range is clamped for display, for example 5 shows
    // as 10, and is not written back because the signal is connected afterwards.
    limit->setRange(10, 3600);
    limit->setSuffix(QStringLiteral(" s"));
    limit->setValue(static_cast<int>(settings.getInt(QStringLiteral("content_analysis_max_time")).value_or(120)));
    connect(limit, &QSpinBox::valueChanged, this,
            [this](int seconds) { settings_.setInt(QStringLiteral("content_analysis_max_time"), seconds); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Content analysis"),
        {toneLabel(QStringLiteral("When a file's name does not tell which episode it is, its subtitles, the text on "
                                  "its frames and its spoken words can. Frame and audio analysis run outside "
                                  "programs, named here."),
                   12, TextTone::Secondary),
         flagBox(settings, QStringLiteral("Read the subtitles"), QStringLiteral("content_analysis_subtitle"), true),
         flagBox(settings, QStringLiteral("Read text on the frames (OCR)"), QStringLiteral("content_analysis_frame"),
                 false),
         flagBox(settings, QStringLiteral("Listen to the audio (speech recognition)"),
                 QStringLiteral("content_analysis_audio"), false),
         flagBox(settings, QStringLiteral("Try the next analysis when one finds nothing"),
                 QStringLiteral("content_analysis_auto_fallback"), true),
         pathRow(QStringLiteral("OCR program"), kOcrKey, QStringLiteral("/usr/bin/tesseract"), true),
         pathRow(QStringLiteral("Speech program"), kSpeechKey, QStringLiteral("vlx-speech-cli beside the application"),
                 true),
         pathRow(QStringLiteral("Speech model"), kModelKey, kPackagedSpeechModel, false), builtIn,
         settingRow(QStringLiteral("Longest analysis"), limit)}));

    // Setting text from code does not emit editingFinished, so the handler of the path row does
    // not run. That is why both values are stored here and the program check is started by hand.
    // The model row has no verdict label, so it gets no check.
    connect(builtIn, &QPushButton::clicked, this, [this] {
        const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vlx-speech-cli"));
        fields_[kSpeechKey]->setText(program);
        fields_[kModelKey]->setText(kPackagedSpeechModel);
        settings_.setString(kSpeechKey, program);
        settings_.setString(kModelKey, kPackagedSpeechModel);
        showCheck(kSpeechKey, program);
    });
}

QWidget* ContentAnalysisSettingsSection::pathRow(const QString& caption, const QString& key, const QString& placeholder,
                                                 bool program) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit(settings_.getString(key).value_or(QString()));
    field->setObjectName(key);
    // The placeholder is a hint and not a value: with nothing stored the field's text stays empty,
    // so a program row reports "Not set" rather than checking the hinted path.
    field->setPlaceholderText(placeholder);
    fields_[key] = field;
    column->addWidget(settingRow(caption, field));
    if (program) {
        QLabel* verdict = toneLabel(QString(), 11, TextTone::Muted);
        verdict->setObjectName(key + QStringLiteral("_check"));
        // The label must be in the map before showCheck runs, because showCheck dereferences the
        // entry for the key. Rows that are not programs have no entry, so showCheck must not be
        // called for them.
        verdicts_[key] = verdict;
        column->addWidget(verdict);
        showCheck(key, field->text());
    }
    connect(field, &QLineEdit::editingFinished, this, [this, key, field, program] {
        const QString text = field->text().trimmed();
        // Runs on Return or when the field loses focus. Clearing the field, or leaving just
        // spaces, removes the key instead of storing an empty string. Otherwise the trimmed text
        // is stored, whatever the check then says about it.
        if (text.isEmpty()) {
            settings_.remove(key);
        } else {
            settings_.setString(key, text);
        }
        if (program) showCheck(key, text);
    });
    return box;
}

void ContentAnalysisSettingsSection::showCheck(const QString& key, const QString& path) {
    if (path.isEmpty()) {
        verdicts_[key]->setText(QStringLiteral("Not set: this analysis does not run."));
        return;
    }
    // The work gets its own copy of the path and touches no widget; the label is updated in the
    // second callback. A successful result carries the text shown after "Runs", a failed one the
    // reason.
    calls_.run<Result<QString>>(
        [path](std::stop_token) {
            return AnalysisProgramCheck(AnalysisProgramCheck::systemRefusedFolders()).check(path);
        },
        [this, key](const Result<QString>& checked) {
            verdicts_[key]->setText(checked ? QStringLiteral("Runs %1").arg(*checked)
                                            : QStringLiteral("Will not run: %1").arg(checked.error()));
        });
}

}  // namespace vlx

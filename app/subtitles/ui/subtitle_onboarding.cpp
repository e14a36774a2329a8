/*
 * Decides whether subtitle generation may start, and explains the two sources of a subtitle first
 * if the user has not answered yet. The gate looks at the stored flag, then asks through a
 * replaceable function whose default runs the modal dialog built here. The dialog keeps its answer
 * in an optional that stays empty until one of its two buttons is pressed. A yes or a no sets the
 * flag; an empty answer leaves it as it was.
 */
#include "app/subtitles/ui/subtitle_onboarding.h"

#include "app/core/settings_store.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kOnboardingSeen = QStringLiteral("subtitle_onboarding_seen");

// `text` comes in without a parent. Adding the column to the row moves both labels under `body`,
// so the caller must not delete the label itself.
QWidget* wayCard(const QString& icon, const QString& title, QLabel* text) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Stretch 0 and top alignment keep the icon beside the title when the text wraps; the column's
    // stretch of 1 gives the text the remaining width.
    row->addWidget(toneIconLabel(appIcon(icon), 18, TextTone::Accent), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(toneLabel(title, 13, TextTone::Primary, 600));
    column->addWidget(text);
    row->addLayout(column, 1);
    return surfacePanel(body);
}

}  // namespace

// wording() is static, so it can be called here while the QLabel base is still being built.
SubtitleSourceDescription::SubtitleSourceDescription(QWidget* parent) : QLabel(wording(), parent) {
    setObjectName(QStringLiteral("subtitle-source-description"));
    setWordWrap(true);
    new RestyleHook(this, [this] {
        setFont(fontOfSize(12));
        setTextColour(this, paletteOf(this).textSecondaryColor());
    });
}

QString SubtitleSourceDescription::wording() {
    return QStringLiteral(
        "VLX reads the subtitle files sitting beside your videos and the tracks inside them. It keeps a sidecar with "
        "its video when the video is renamed or moved, pulls timing back into line when it drifts, and lets you edit "
        "the wording.");
}

SubtitleOnboardingDialog::SubtitleOnboardingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("subtitle-onboarding"));
    setWindowTitle(QStringLiteral("How VLX gets you a subtitle"));
    // Rounded because widget widths are whole pixels: a scale factor of 1.25 gives a limit of 700.
    setMaximumWidth(qRound(560 * scaleFactorOf(parent)));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(toneLabel(windowTitle(), 16, TextTone::Primary, 600));
    layout->addWidget(toneLabel(QStringLiteral("VLX makes a subtitle from the audio in the file, on this computer. It "
                                               "does not search the internet for one somebody else uploaded."),
                                12, TextTone::Primary));
    layout->addWidget(wayCard(QStringLiteral("subtitles"), QStringLiteral("Generate from the audio"),
                              toneLabel(QStringLiteral("Listens to the file on this computer and writes the subtitle "
                                                       "itself. It works for anything - home footage, an obscure "
                                                       "release - and nothing leaves your machine. It is slower, "
                                                       "roughly a few minutes of processing per hour of video, and "
                                                       "the first run downloads the model it needs."),
                                        12, TextTone::Secondary)));
    layout->addWidget(wayCard(QStringLiteral("folder"), QStringLiteral("A subtitle you already have"),
                              new SubtitleSourceDescription));
    layout->addWidget(toneLabel(QStringLiteral("Either way the subtitle sits next to the video, and you can edit the "
                                               "wording or nudge the timing afterwards in Subtitles. Nothing "
                                               "overwrites a subtitle you already have without asking."),
                                12, TextTone::Primary));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    notNow_ = secondaryButton(QStringLiteral("Not now"), this);
    // Both buttons close with accept(), so the dialog's result code cannot tell them apart;
    // answer_ does. It has to be set before accept(), because the caller reads it once exec()
    // returns. Escape or the window's close button leaves it empty.
    connect(notNow_, &QPushButton::clicked, this, [this] {
        answer_ = false;
        accept();
    });
    generate_ = new PrimaryButton(QStringLiteral("Generate from the audio"), this);
    connect(generate_, &QPushButton::clicked, this, [this] {
        answer_ = true;
        accept();
    });
    buttons->addWidget(notNow_);
    buttons->addWidget(generate_);
    layout->addLayout(buttons);
}

// The result of exec() is dropped on purpose, since it is the same for both buttons. The answer is
// copied out before the dialog on the stack is destroyed.
std::optional<bool> askSubtitleOnboarding(QWidget* parent) {
    SubtitleOnboardingDialog dialog(parent);
    dialog.exec();
    return dialog.answer();
}

bool subtitleOnboardingGate(QWidget* context, SettingsStore* settings,
                            const std::function<std::optional<bool>(QWidget*)>& ask) {
    // Checked before the screen is, so a user who has answered passes even with a null or hidden
    // `context`.
    if (settings && settings->getBool(kOnboardingSeen).value_or(false)) return true;
    if (!context || !context->isVisible()) return false;
    const std::optional<bool> answer = ask(context);
    // No answer stops this generation but leaves the flag unset, so the next attempt asks again.
    if (!answer) return false;
    // The flag records that the user answered, not what the answer was: "Not now" returns false
    // this time, and the next call returns true without asking.
    if (settings) (void)settings->setBool(kOnboardingSeen, true);
    return *answer;
}

}  // namespace vlx

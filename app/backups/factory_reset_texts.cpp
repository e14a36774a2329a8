#include "app/backups/factory_reset_texts.h"

#include <QStringList>

namespace vlx::factory_reset_texts {

QString credentialAction() {
    return QStringLiteral("reset VLX to its first-run state");
}

QString refusalTitle() {
    return QStringLiteral("Nothing was reset");
}

QString explanation(const QString& leadText) {
    const QStringList paragraphs{
        QStringLiteral("This clears the app's internal data only:"),
        QStringLiteral("\u2022 All settings and preferences\n"
                       "\u2022 Library database (metadata, history, playlists)\n"
                       "\u2022 PIN and password locks\n"
                       "\u2022 Stored service keys and sign-ins"),
        QStringLiteral("Your actual media files (movies, TV shows, subtitles) on disk are NOT touched. Backups and "
                       "exports you saved outside the app are also untouched."),
        QStringLiteral("The app will close immediately after the reset. On relaunch you'll see the setup screen."),
        QStringLiteral("This action cannot be undone."),
    };
    const QString standard = paragraphs.join(QStringLiteral("\n\n"));
    return leadText.isEmpty() ? standard : leadText + QStringLiteral("\n\n") + standard;
}

QString forgottenCredentialLead() {
    return QStringLiteral(
        "Forgot your PIN or password?\n\nThe lock screen cannot be bypassed. Your only way back in is a full factory "
        "reset.");
}

bool isResetConfirmation(const QString& typed) {
    return typed.trimmed().toUpper() == QLatin1String("RESET");
}

}  // namespace vlx::factory_reset_texts

/*
 * Judges download addresses by their text alone, without resolving names, and offers two small
 * text helpers. A refusal is the answer `true`, and whatever cannot be parsed is refused.
 */
#include "app/subtitles/speech/download_url_guard.h"

#include "app/core/file_hash.h"

#include <QRegularExpression>
#include <QUrl>

namespace vlx {

bool isBlockedDownloadUrl(const std::optional<QString>& address) {
    // A missing address becomes an empty URL, which QUrl reports as invalid, so it is refused too.
    const QUrl url(address.value_or(QString()), QUrl::StrictMode);
    if (!url.isValid()) return true;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return true;
    const QString host = url.host().toLower();
    if (host.isEmpty()) return true;
    static const QStringList blockedHosts{
        QStringLiteral("169.254.169.254"),    QStringLiteral("metadata.google.internal"),
        QStringLiteral("metadata.azure.com"), QStringLiteral("localhost"),
        QStringLiteral("127.0.0.1"),          QStringLiteral("::1")};
    // QUrl gives an IPv6 host without its brackets, which is why the loopback entry has none.
    if (blockedHosts.contains(host)) return true;
    if (host.startsWith(QStringLiteral("169.254.")) || host.startsWith(QStringLiteral("10.")) ||
        host.startsWith(QStringLiteral("192.168."))) {
        return true;
    }
    // Covers second numbers 16 to 31: 172.16. and 172.31. match, 172.15. and 172.32. do not.
    static const QRegularExpression privateRange(QStringLiteral("^172\\.(1[6-9]|2[0-9]|3[01])\\."));
    return privateRange.match(host).hasMatch();
}

// Changing the name or a single character of the text gives a different result.
QString generationFingerprint(const QString& name, const QString& text) {
    return QStringLiteral("lumaquill:") + name + QStringLiteral("|sha256=") + sha256HexDigest(text.toUtf8());
}

QStringList nonEmptyLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) lines << trimmed;
    }
    return lines;
}

}  // namespace vlx

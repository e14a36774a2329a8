#include "app/subtitles/speech/download_url_guard.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace vlx {

bool isBlockedDownloadUrl(const std::optional<QString>& address) {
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
    if (blockedHosts.contains(host)) return true;
    if (host.startsWith(QStringLiteral("169.254.")) || host.startsWith(QStringLiteral("10.")) ||
        host.startsWith(QStringLiteral("192.168."))) {
        return true;
    }
    static const QRegularExpression privateRange(QStringLiteral("^172\\.(1[6-9]|2[0-9]|3[01])\\."));
    return privateRange.match(host).hasMatch();
}

QString sha256HexDigest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Result<QString> sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tl::unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0) return tl::unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        if (read == 0) break;
        hash.addData(QByteArrayView(chunk.constData(), read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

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

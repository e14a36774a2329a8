#include "app/platform/file_manager.h"

#include "app/platform/system_programs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vlx::platform {
namespace {

constexpr int kDbusTimeoutMs = 1500;

}  // namespace

bool DesktopFileManager::showItem(const QString& absolutePath) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, kDbusTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qInfo().noquote() << "revealInFileManager: the file manager did not answer:" << reply.errorMessage();
        return false;
    }
    return true;
}

bool DesktopFileManager::openFolder(const QString& absolutePath) {
    const std::optional<QString> opener = systemProgramPath(QStringLiteral("xdg-open"));
    if (!opener) {
        qInfo().noquote() << "revealInFileManager: xdg-open is not installed in a system folder";
        return false;
    }
    return QProcess::startDetached(*opener, {QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded)});
}

bool revealInFileManager(const QString& path, FileManagerBackend& backend) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty()) return false;
    try {
        const QFileInfo info(trimmed);
        const QString absolute = info.absoluteFilePath();
        if (info.exists() && backend.showItem(absolute)) return true;
        const QFileInfo parent(info.absolutePath());
        if (!parent.isDir()) return false;
        if (backend.showItem(parent.absoluteFilePath())) return true;
        return backend.openFolder(parent.absoluteFilePath());
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("revealInFileManager failed for \"%1\": %2")
                                     .arg(path, QString::fromUtf8(error.what()));
        return false;
    }
}

bool revealInFileManager(const QString& path) {
    DesktopFileManager backend;
    return revealInFileManager(path, backend);
}

}  // namespace vlx::platform

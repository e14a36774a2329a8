/*
 * Starts a dbus-daemon child process on a socket in a temporary folder and takes the bus's address
 * from the line the daemon prints; the destructor ends the child. The keyring service claims each
 * call but leaves its caller waiting.
 */
#include "tests/platform/private_session_bus.h"

#include <QDBusMessage>
#include <QFile>

#include <signal.h>
#include <sys/prctl.h>

namespace vlx::test {

PrivateSessionBus::PrivateSessionBus() {
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                              "</policy></busconfig>")
                   .arg(dir_.path())
                   .toUtf8());
    file.close();
    // Runs in the child between fork and exec. The kernel then kills the daemon when its parent
    // goes, which covers a killed test process, whose destructor does not run.
    daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
    // Waits for a whole line, so the address is never cut short; on a timeout or an early exit
    // address_ stays empty.
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(10000)) return;
    }
    address_ = daemon_.readLine().trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    daemon_.kill();
    daemon_.waitForFinished(5000);
}

bool SilentKeyringService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // A delayed reply keeps Qt from sending its automatic one, and returning true keeps it from
    // answering with an error.
    message.setDelayedReply(true);
    return true;
}

}  // namespace vlx::test

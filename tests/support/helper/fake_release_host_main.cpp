// A fake release host as a program, for walkthroughs of the real application:
// an https appcast on 127.0.0.1 offering version 99.0.0 for Linux, signed
// with a key made at start. It writes into the folder named by its argument
// "address" (the feed's address) and "release-trust.json" (the key and the
// certificate pin, for the program folder of the copy under test), then
// serves until SIGTERM or SIGINT.
#include "tests/support/helper/stand_in_program.h"
#include "tests/support/release_fixture/release_fixture.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlx_fake_release_host <folder for address and release-trust.json>\n");
        return 2;
    }
    const sigset_t stopSignals = vlx::test::blockStopSignals();

    vlx::test::ReleaseSigningKey key;
    vlx::test::FakeReleaseHost host;
    if (!host.start()) {
        std::fprintf(stderr, "vlx_fake_release_host: no port could be bound\n");
        return 1;
    }
    const QByteArray package = "#!/bin/sh\necho 'Velmora 99.0.0'\n";
    host.put(QStringLiteral("/downloads/Velmora-99.0.0-x86_64.AppImage"), package);
    const QString item = QStringLiteral(
                             R"(<item><title>Velmora 99.0.0</title><enclosure url="%1" length="%2" )"
                             R"(type="application/octet-stream" sparkle:version="99.0.0" sparkle:os="linux" )"
                             R"(sparkle:edSignature="%3"/></item>)")
                             .arg(host.url(QStringLiteral("/downloads/Velmora-99.0.0-x86_64.AppImage")))
                             .arg(package.size())
                             .arg(key.sign(package));
    host.put(QStringLiteral("/appcast.xml"),
             QByteArray(R"(<?xml version="1.0"?><rss version="2.0" )"
                        R"(xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)") +
                 item.toUtf8() + "</channel></rss>");

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QByteArray trust = R"({"publicKey":")" + key.publicKeySpki().toLatin1() + R"(","hostCertificateSha256":")" +
                             host.trust().pinnedSha256 + R"(","downloadHost":")" + host.baseUrl().toLatin1() + "\"}";
    if (!vlx::test::writeWholeFile(folder.filePath(QStringLiteral("release-trust.json")), trust) ||
        !vlx::test::writeWholeFile(folder.filePath(QStringLiteral("address")),
                                   host.url(QStringLiteral("/appcast.xml")).toUtf8() + '\n')) {
        std::fprintf(stderr, "vlx_fake_release_host: the files could not be written\n");
        return 1;
    }
    vlx::test::waitForStopSignal(stopSignals);
    return 0;
}

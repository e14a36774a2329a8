#include "app/backups/library/backup_container.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The recovery key text of 32 bytes 00..1F, and fixed salt and nonce.
const QString kKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
const QByteArray kSalt = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
const QByteArray kNonce = QByteArray::fromHex("b0b1b2b3b4b5b6b7b8b9babb");
const QByteArray kPlain = QByteArrayLiteral("velmora backup payload");

// The openssl command line, fed `input`; its standard output.
QByteArray openssl(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    EXPECT_TRUE(process.waitForStarted(10000)) << "openssl did not start";
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

TEST(BackupContainer, KeyAndCiphertextAgreeWithTheOpensslCommand) {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "no openssl command";
    const QByteArray key = deriveBackupKey(kKey, kSalt);
    const QByteArray cliKey =
        QByteArray::fromHex(openssl({QStringLiteral("kdf"), QStringLiteral("-keylen"), QStringLiteral("32"),
                                     QStringLiteral("-kdfopt"), QStringLiteral("digest:SHA256"),
                                     QStringLiteral("-kdfopt"), QStringLiteral("pass:") + kKey,
                                     QStringLiteral("-kdfopt"), QStringLiteral("hexsalt:") + QString::fromLatin1(kSalt.toHex()),
                                     QStringLiteral("-kdfopt"), QStringLiteral("iter:100000"), QStringLiteral("PBKDF2")})
                                .trimmed()
                                .replace(':', ""));
    EXPECT_EQ(key.toHex(), cliKey.toHex());

    // GCM encrypts with the counter mode of AES from the counter block
    // nonce || 00000002; the tag is the golden one an independent AES-GCM gave.
    const QByteArray container = *encryptBackupPayloadWith(kPlain, kKey, kSalt, kNonce);
    const QByteArray cliCipher = openssl({QStringLiteral("enc"), QStringLiteral("-aes-256-ctr"), QStringLiteral("-K"),
                                          QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                                          QString::fromLatin1(kNonce.toHex()) + QStringLiteral("00000002")},
                                         kPlain);
    EXPECT_EQ(container.toHex(),
              QByteArray("02a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbe735681ff066df0b6d3da309dcf19796"
                         "2a76be7c13d671a98ce9f151370d9c015395ffba1a10"));
    EXPECT_EQ(container.mid(29, kPlain.size()).toHex(), cliCipher.toHex());
    EXPECT_EQ(*decryptBackupPayload(container, kKey), kPlain);
}

TEST(BackupContainer, OlderLayoutMadeByTheOpensslCommandOpens) {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) GTEST_SKIP() << "no openssl command";
    const QByteArray salt = QByteArray::fromHex("11a1a2a3a4a5a6a7a8a9aaabacadaeaf");  // never 0x02 first
    const QByteArray iv = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacbcccdcecf");
    const QByteArray key = deriveBackupKey(kKey, salt);
    const QByteArray cipher = openssl({QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                                       QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                                       QString::fromLatin1(iv.toHex())},
                                      kPlain);
    ASSERT_EQ(cipher.size(), 32);
    EXPECT_EQ(*decryptBackupPayload(salt + iv + cipher, kKey), kPlain);
    EXPECT_EQ(decryptBackupPayload(salt + iv + cipher, QStringLiteral("another key")).error(),
              BackupDecryptFailure::WrongKey);
}

TEST(BackupContainer, InputsOfEverySizeAndFlippedBytesAreTold) {
    const QByteArray sealed = *encryptBackupPayloadWith(kPlain, kKey, kSalt, kNonce);
    const QByteArray empty = *encryptBackupPayloadWith({}, kKey, kSalt, kNonce);
    ASSERT_EQ(empty.size(), kSmallestContainer);
    EXPECT_EQ(*decryptBackupPayload(empty, kKey), QByteArray());

    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = sealed;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray input;
        BackupDecryptFailure failure;
    };
    const Case cases[] = {
        {"empty", {}, BackupDecryptFailure::Damaged},
        {"44 bytes of the current layout", QByteArray(1, '\x02') + QByteArray(43, 'x'), BackupDecryptFailure::Damaged},
        {"47 bytes, older layout", QByteArray(47, 'x'), BackupDecryptFailure::Damaged},
        {"50 bytes, older layout", QByteArray(50, 'x'), BackupDecryptFailure::Damaged},
        {"48 bytes, older layout, tried", QByteArray(48, 'x'), BackupDecryptFailure::WrongKey},
        {"flipped salt byte", flipped(3), BackupDecryptFailure::WrongKey},
        {"flipped ciphertext byte", flipped(30), BackupDecryptFailure::WrongKey},
        {"flipped tag byte", flipped(sealed.size() - 1), BackupDecryptFailure::WrongKey},
        {"cut short", sealed.left(sealed.size() - 1), BackupDecryptFailure::WrongKey},
    };
    for (const Case& c : cases) {
        const auto opened = decryptBackupPayload(c.input, kKey);
        ASSERT_FALSE(opened.has_value()) << c.name;
        EXPECT_EQ(opened.error(), c.failure) << c.name;
    }
    EXPECT_FALSE(decryptBackupPayload(sealed, QStringLiteral("BBECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=")));
}

TEST(BackupContainer, EverySealingIsFreshAndReadsBack) {
    const auto firstKeys = deriveBackupSealingKeys(kKey);
    const auto secondKeys = deriveBackupSealingKeys(kKey);
    ASSERT_TRUE(firstKeys && secondKeys);
    const auto first = encryptAndVerifyBackupPayload(kPlain, *firstKeys);
    const auto second = encryptAndVerifyBackupPayload(kPlain, *secondKeys);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->mid(1, 28), second->mid(1, 28));
    EXPECT_EQ(first->at(0), kContainerFormatByte);
    EXPECT_EQ(first->size(), 1 + 16 + 12 + kPlain.size() + 16);
    EXPECT_EQ(*decryptBackupPayload(*first, kKey), kPlain);
    EXPECT_EQ(*decryptBackupPayload(*second, kKey), kPlain);
}

// Keys derived ahead seal a container any reader opens with the recovery
// key, and the container is given only when the separately derived check key
// opens it.
TEST(BackupContainer, KeysDerivedAheadSealOnlyWhatTheirCheckKeyOpens) {
    auto keys = deriveBackupSealingKeys(kKey);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->salt.size(), kContainerSaltBytes);
    const auto sealed = encryptAndVerifyBackupPayload(kPlain, *keys);
    ASSERT_TRUE(sealed) << sealed.error().toStdString();
    EXPECT_EQ(sealed->mid(1, kContainerSaltBytes), keys->salt);
    EXPECT_EQ(*decryptBackupPayload(*sealed, kKey), kPlain);

    keys->checkKey = WipedKey{deriveBackupKey(QStringLiteral("BBECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="), keys->salt)};
    EXPECT_FALSE(encryptAndVerifyBackupPayload(kPlain, *keys));
}

}  // namespace
}  // namespace vlx

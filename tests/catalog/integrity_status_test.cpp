/*
 * Pins how an integrity status is written, shown and flagged, and which hash is kept for a file.
 * The table runs each listed status through the same four functions, so a stored text has to read
 * back as the status that wrote it.
 */
#include "app/catalog/integrity/integrity_status.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

TEST(IntegrityStatusTest, EveryStatusHasItsStoredTextAndReadsBackFromIt) {
    const struct {
        IntegrityStatus status;
        const char* stored;
        const char* text;
        bool flagged;
    } cases[] = {
        {IntegrityStatus::unknown, "Unknown", "IntegrityStatus.unknown", false},
        {IntegrityStatus::ok, "OK", "IntegrityStatus.ok", false},
        {IntegrityStatus::hashMismatch, "HashMismatch", "IntegrityStatus.hashMismatch", true},
        {IntegrityStatus::structuralError, "StructuralError", "IntegrityStatus.structuralError", true},
        {IntegrityStatus::fileNotFound, "FileNotFound", "IntegrityStatus.fileNotFound", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(storedStatusText(c.status), QLatin1String(c.stored));
        EXPECT_EQ(integrityStatusText(c.status), QLatin1String(c.text));
        EXPECT_EQ(integrityStatusFromStored(QLatin1String(c.stored)), c.status);
        // The flag is read from the stored text, not from the enum, so both forms have to agree on
        // which statuses count as damage.
        EXPECT_EQ(isIntegrityFlagged(QString::fromLatin1(c.stored)), c.flagged);
    }
    EXPECT_FALSE(isIntegrityFlagged(std::nullopt));
    // The first letter here is lower case while the stored form is "StructuralError", so flagging
    // must not depend on case.
    EXPECT_TRUE(isIntegrityFlagged(QStringLiteral("structuralError")));
    EXPECT_FALSE(isIntegrityFlagged(QStringLiteral("ok")));
    // Text outside the table reads as unknown instead of failing.
    EXPECT_EQ(integrityStatusFromStored(QStringLiteral("Damaged")), IntegrityStatus::unknown);
}

TEST(IntegrityStatusTest, OnlyARealFingerprintIsEverKeptAsTheHash) {
    const QString fingerprint(64, QLatin1Char('a'));
    const QString older(64, QLatin1Char('b'));
    const QString readFailure = QStringLiteral("hash_error_1760000000000");

    EXPECT_TRUE(isContentFingerprint(fingerprint));
    EXPECT_FALSE(isContentFingerprint(readFailure));
    EXPECT_FALSE(isContentFingerprint(QString()));
    // The right length is not enough: 64 capital "A"s are refused while 64 small "a"s pass.
    EXPECT_FALSE(isContentFingerprint(QString(64, QLatin1Char('A'))));

    EXPECT_EQ(preferredIntegrityHash(fingerprint, older), fingerprint);
    // A first value that is no fingerprint gives way to the second, which has to pass the same
    // check: two read failures leave no hash.
    EXPECT_EQ(preferredIntegrityHash(readFailure, older), older);
    EXPECT_EQ(preferredIntegrityHash(QString(), older), older);
    EXPECT_EQ(preferredIntegrityHash(readFailure, readFailure), std::nullopt);
    EXPECT_EQ(preferredIntegrityHash(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace vlx

/*
 * Builds backup payloads in memory, both good and broken, and checks what decoding, member
 * picking, the gzip reader and writer, and the encrypted-file check make of them. Most payloads
 * start from one small valid document that is changed, compressed, cut or sealed with a key, and
 * then passed to decodeBackupBytes or pickBackupMembers. A refusal is judged by its problem value
 * or by the exact sentence shown to the user. The decompression bomb is read in a forked child,
 * which reports its results and peak memory through a pipe.
 */
#include "app/backups/library/backup_payload.h"
#include "app/backups/library/backup_container.h"
#include "app/backups/library/gzip_stream.h"
#include "tests/backups/payload_of_document.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vlx {
namespace {

using Json = nlohmann::ordered_json;

// Sealed payloads that are meant to open use this key both for sealing and for opening; the
// wrong-key cases pass some other string.
const QString kPayloadKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");

// One append followed by finish gives a single complete gzip member, which the damage cases then
// cut short or extend.
QByteArray gzipOf(const QByteArray& text) {
    GzipWriter writer;
    writer.append(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    return writer.finish();
}

// Holds the three library lists; the validation cases below show that a document without
// libraryMovies, or with libraryRoots as an object, is refused. The ordered JSON type keeps
// members as inserted, so each call dumps to the same bytes and sizes from separate calls can be
// compared.
Json smallDocument() {
    return Json{{"schema", "vlx-library-export"},
                {"version", 5},
                {"libraryRoots", Json::array({Json{{"id", 1}, {"path", "/media/TV"}, {"type", "TV"}}})},
                {"libraryEpisodes", Json::array()},
                {"libraryMovies", Json::array()}};
}

// Uses EXPECT because ASSERT needs a void function. When the bytes decode after all, the returned
// NotABackup is only a filler: the expectation above it has already failed the test, even for a
// case that expects NotABackup.
BackupOpenProblem problemOf(const QByteArray& bytes, const std::optional<QString>& key = {}) {
    const auto decoded = decodeBackupBytes(bytes, key);
    EXPECT_FALSE(decoded.has_value());
    return decoded ? BackupOpenProblem::NotABackup : decoded.error().problem;
}

TEST(BackupPayload, EncodedDocumentsDecodeWithAndWithoutAKey) {
    const auto plain = vlx::test::encodeBackupPayload(smallDocument(), std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(hasGzipSignature(plain->bytes));
    // Without a key nothing is wrapped around the gzip data, so its size is the size of the whole
    // payload.
    EXPECT_EQ(plain->compressedBytes, plain->bytes.size());
    EXPECT_EQ(plain->originalBytes, static_cast<qint64>(smallDocument().dump().size()));
    const auto fromPlain = decodeBackupBytes(plain->bytes, std::nullopt);
    ASSERT_TRUE(fromPlain) << fromPlain.error().message.toStdString();
    EXPECT_EQ(fromPlain->version(), 5);
    EXPECT_EQ(fromPlain->listLength("libraryRoots"), 1);

    const auto sealed = vlx::test::encodeBackupPayload(smallDocument(), kPayloadKey);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->bytes.at(0), kContainerFormatByte);
    // The compressed size counts the gzip data before sealing, so adding a key must not change it.
    EXPECT_EQ(sealed->compressedBytes, plain->compressedBytes);
    ASSERT_TRUE(decodeBackupBytes(sealed->bytes, kPayloadKey));
    const auto wrong = decodeBackupBytes(sealed->bytes, QStringLiteral("not the key"));
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().problem, BackupOpenProblem::WrongKey);
    EXPECT_EQ(wrong.error().message,
              QStringLiteral("That recovery key does not open this backup. Check it and try again. If the key is "
                             "right, the backup file may be damaged or incomplete."));

    // A plain JSON export that was never compressed opens as it is.
    const auto text = decodeBackupBytes(QByteArray::fromStdString(smallDocument().dump()), std::nullopt);
    ASSERT_TRUE(text);
    // Only entries of lists are visited: the schema and version members and the two empty lists
    // add nothing, which leaves one line for the single root.
    std::vector<std::string> lists;
    ASSERT_TRUE(text->forEachEntry([&](const std::string& list, Json& entry) {
        lists.push_back(list + ":" + entry.value("path", ""));
        return true;
    }));
    EXPECT_EQ(lists, std::vector<std::string>{"libraryRoots:/media/TV"});
}

TEST(BackupPayload, BrokenAndForeignBytesGetTheirSentence) {
    const QByteArray gzip = gzipOf(QByteArray::fromStdString(smallDocument().dump()));
    QByteArray deep = "{\"libraryRoots\":";
    // The brackets balance, so the text is well-formed JSON and its depth of 100,000 is what the
    // reader has to refuse.
    deep += QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    QByteArray badUtf8 = QByteArray::fromStdString(smallDocument().dump());
    // 0xC3 opens a two-byte UTF-8 sequence and must be followed by a byte from 0x80 to 0xBF; 0x28
    // is a plain parenthesis, so the sequence is malformed.
    badUtf8.replace("/media/TV", "/media/\xC3\x28TV");
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> key;
        BackupOpenProblem problem;
    };
    // Cutting 5 bytes leaves 3 of the 8-byte gzip trailer, so the data is whole but its checksum
    // and length are not. Two joined members are valid gzip in general, yet a backup must be
    // exactly one. The escaped quotes take 18 MiB in the text but only 9 MiB once unescaped, and
    // are still too large. The same malformed UTF-8 counts as Damaged inside gzip and as
    // NotABackup when uncompressed, because only the gzip wrapper marks it as a likely backup.
    const Case cases[] = {
        {"truncated gzip", gzip.left(gzip.size() - 5), {}, BackupOpenProblem::Damaged},
        {"a second gzip member", gzip + gzip, {}, BackupOpenProblem::Damaged},
        {"bytes after the member", gzip + "x", {}, BackupOpenProblem::Damaged},
        {"nesting past the limit", gzipOf(deep), {}, BackupOpenProblem::Damaged},
        {"malformed UTF-8", gzipOf(badUtf8), {}, BackupOpenProblem::Damaged},
        {"one text of 17 MiB",
         gzipOf("{\"libraryRoots\":\"" + QByteArray(17 * 1024 * 1024, 'a') + "\"}"),
         {},
         BackupOpenProblem::TooLarge},
        {"one text of 18 MiB of escaped quotes",
         gzipOf("{\"libraryRoots\":\"" + QByteArray("\\\"").repeated(9 * 1024 * 1024) + "\"}"),
         {},
         BackupOpenProblem::TooLarge},
        {"malformed UTF-8, uncompressed", badUtf8, {}, BackupOpenProblem::NotABackup},
        {"random bytes", QByteArray("\x01\x99\x42 not json at all"), {}, BackupOpenProblem::NotABackup},
        {"an empty container", {}, kPayloadKey, BackupOpenProblem::Damaged},
        {"a container of nothing",
         *encryptBackupPayloadWith({}, kPayloadKey, QByteArray(16, 'a'), QByteArray(12, 'b')),
         kPayloadKey,
         BackupOpenProblem::Damaged},
    };
    // One test runs the whole table, so the case name in the message is what tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(problemOf(c.bytes, c.key), c.problem) << c.name;
}

TEST(BackupPayload, ValidationNamesWhatTheDocumentIs) {
    // Applies the changes to a fresh small document and returns its text, so each case differs
    // from a valid backup only in the members it names.
    const auto document = [](std::initializer_list<std::pair<const char*, Json>> changes) {
        Json json = smallDocument();
        for (const auto& [key, value] : changes) {
            // A discarded value asks for the member to be removed. Null could not serve as that
            // mark, since it is a JSON value a member may hold.
            if (value.is_discarded())
                json.erase(key);
            else
                json[key] = value;
        }
        return QByteArray::fromStdString(json.dump());
    };
    const Json gone(Json::value_t::discarded);
    // Makes a list of that many empty objects, for the cases on either side of the profile limit.
    const auto profiles = [](int count) { return Json(std::vector<Json>(static_cast<size_t>(count), Json::object())); };
    struct Case {
        const char* name;
        QByteArray text;
        std::optional<QString> message;  // nothing: it validates
    };
    const QString notABackup = QStringLiteral("This is not a Velmora backup or export.");
    // A version of 5.0 is dumped with its decimal point, so it is read back as a floating-point
    // number and refused although it equals 5. The repeated libraryMovies is written out by hand
    // because a JSON object built in code holds each key once. 1,000 profiles pass and 1,001 do
    // not, which fixes the limit as inclusive.
    const Case cases[] = {
        {"a list", "[1,2]", notABackup},
        {"a number", "5", notABackup},
        {"naming profiles", document({{"schema", "vlx-rename-profiles"}}),
         QStringLiteral("That file is a naming profile, not a library backup.")},
        {"another schema", document({{"schema", "vlx-track-inventory"}}),
         QStringLiteral("That file is another kind of Velmora file, not a library backup.")},
        {"no schema", document({{"schema", gone}}), std::nullopt},
        {"version as text", document({{"version", "5"}}), notABackup},
        {"version as decimal", document({{"version", 5.0}}), notABackup},
        {"newer version", document({{"version", 6}}),
         QStringLiteral("This backup was made by a newer version of Velmora. Update Velmora, then restore it.")},
        {"no films", document({{"libraryMovies", gone}}), notABackup},
        {"roots not a list", document({{"libraryRoots", Json::object()}}), notABackup},
        {"a member twice", "{\"libraryRoots\":[],\"libraryEpisodes\":[],\"libraryMovies\":[],\"libraryMovies\":[]}",
         QStringLiteral("The backup file is damaged or incomplete, so it cannot be restored. Try an older backup.")},
        {"1,000 profiles", document({{"transcodeProfiles", profiles(1000)}}), std::nullopt},
        {"1,001 profiles", document({{"transcodeProfiles", profiles(1001)}}),
         QStringLiteral("This backup holds more pipelines or conversion profiles than Velmora can restore, so it was "
                        "not opened.")},
    };
    for (const Case& c : cases) {
        const auto read = decodeBackupBytes(gzipOf(c.text), std::nullopt);
        if (!c.message) {
            EXPECT_TRUE(read.has_value()) << c.name;
            continue;
        }
        // The error may be read only when there is no value, so an unexpected success ends the
        // test here instead of going on to the message.
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_EQ(read.error().message, *c.message) << c.name;
    }
}

// The resident size of this process now, in KiB.
long residentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    // A result of zero makes the growth computed from it larger, so a failed read tightens the
    // memory check and cannot hide a breach.
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages. With 4096-byte pages, 2500 pages give 2500 * 4 =
    // 10000 KiB.
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A pick takes one member of each object entry of its list, in document
// order: null when the entry lacks it, a nested value whole, nothing from
// deeper objects, other lists or entries that are not objects; and the file
// is checked as an opened one is.
TEST(BackupPayload, PickedMembersComeEntryByEntryFromACheckedDocument) {
    Json document = smallDocument();
    // Of these five entries three are reported: the first gives "/a", the one with only an id
    // gives null, and the last gives its nested object. The number 5 and the inner list are not
    // objects and give nothing, not even null.
    document["libraryEpisodes"] = Json::array({Json{{"filePath", "/a"}, {"season", 1}}, Json{{"id", 2}}, 5,
                                               Json::array({Json{{"filePath", "/in-a-list"}}}),
                                               Json{{"filePath", Json{{"nested", Json::array({1})}}}}});
    // The deeper filePath stands before the entry's own, so a reader that ignored depth would
    // report "/deeper" first.
    document["libraryMovies"] =
        Json::array({Json{{"other", Json{{"filePath", "/deeper"}}}, {"filePath", "/m"}, {"title", "M"}}});
    document["indexedSeries"] = Json::array({Json{{"tmdbId", 100}}});
    // Has a member of a picked name in a list that no pick mentions, so it must stay unseen.
    document["playlists"] = Json::array({Json{{"filePath", "/not-picked"}}});
    // The position of a pick in this vector is the number the visitor receives, so reordering the
    // picks changes the expected pairs below.
    const std::vector<ExportMemberPick> picks{
        {"libraryEpisodes", "filePath"}, {"libraryMovies", "filePath"}, {"indexedSeries", "tmdbId"}};

    // The plain and the sealed payload must give the same visits, so the expected list is shared
    // and the collected one starts empty in each round.
    for (const std::optional<QString>& key : {std::optional<QString>(), std::optional<QString>(kPayloadKey)}) {
        std::vector<std::pair<std::size_t, Json>> seen;
        const auto collect = [&seen](std::size_t pick, const Json& value) { seen.emplace_back(pick, value); };
        auto read = pickBackupMembers(vlx::test::encodeBackupPayload(document, key)->bytes, key, picks, collect);
        ASSERT_TRUE(read) << read.error().message.toStdString();
        // Replacing an existing member of ordered JSON keeps its place and a new one goes to the
        // end. Episodes therefore come before movies and movies before indexedSeries, giving picks
        // 0, 0, 0, 1, 2.
        EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, Json>>{
                            {0, "/a"}, {0, nullptr}, {0, Json{{"nested", Json::array({1})}}}, {1, "/m"}, {2, 100}}));
    }

    Json newer = document;
    newer["version"] = 6;
    // Ignores what it is given, since these cases are judged by the returned problem alone.
    const auto noVisit = [](std::size_t, const Json&) {};
    // Dropping 8 bytes takes off exactly the gzip trailer: all the compressed data is still there,
    // but the stream never reaches its proper end and must be refused.
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QString> key;
        BackupOpenProblem problem;
    } refused[] = {
        {"newer", vlx::test::encodeBackupPayload(newer, std::nullopt)->bytes, std::nullopt, BackupOpenProblem::Newer},
        {"another key", vlx::test::encodeBackupPayload(document, kPayloadKey)->bytes,
         QStringLiteral("BBECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="), BackupOpenProblem::WrongKey},
        {"cut short", vlx::test::encodeBackupPayload(document, std::nullopt)->bytes.chopped(8), std::nullopt,
         BackupOpenProblem::Damaged},
    };
    for (const auto& c : refused) {
        auto read = pickBackupMembers(c.bytes, c.key, picks, noVisit);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().problem, c.problem) << c.name;
    }
}

TEST(BackupPayload, ADecompressionBombIsRefusedWithinBoundedMemory) {
    // A few MiB of gzip that inflate past the 2 GiB limit, made with run-length
    // matches only, which compress zeros as well as any level and much faster.
    z_stream z{};
    // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own
    // wrapper.
    ASSERT_EQ(deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_RLE), Z_OK);
    std::vector<unsigned char> zeros(16 * 1024 * 1024, 0);
    std::vector<unsigned char> out(1024 * 1024);
    QByteArray bomb;
    // The last flag is the exact opposite of the condition for another round, so Z_FINISH is given
    // once, with the final block. With a limit of 2 GiB, 128 blocks of 16 MiB only reach it and
    // the 129th goes past.
    for (qint64 fed = 0; fed <= kBackupInflateLimit + 1; fed += static_cast<qint64>(zeros.size())) {
        const bool last = fed + static_cast<qint64>(zeros.size()) > kBackupInflateLimit + 1;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(zeros.size());
        // A full output buffer means deflate may hold more output, so it is called again until it
        // leaves room. Stopping earlier would lose compressed bytes.
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            bomb.append(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // The input must be small, or holding it would blur the memory measurement below.
    ASSERT_LT(bomb.size(), 8 * 1024 * 1024);

    // In a child, so that its peak memory is its own to measure: the stream
    // is read to its limit, and the document reader refuses it as well.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    // Taken before the fork because the child starts out with the parent's pages; only growth
    // beyond this size is held against the reader.
    const long before = residentKiB();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        GzipReadBuffer reader(bomb);
        // One slice is reused for the whole stream, so the inflated zeros never pile up here. A
        // return of zero does not say why reading ended; the state sent below does.
        std::vector<char> slice(kGzipSliceBytes);
        while (reader.sgetn(slice.data(), static_cast<std::streamsize>(slice.size())) > 0) {
        }
        const bool documentRefused = !decodeBackupBytes(bomb, std::nullopt).has_value();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // Results travel as plain numbers because an expectation that failed in the child would be
        // recorded only in the child's copy of the test state. On Linux ru_maxrss is in KiB, the
        // unit of residentKiB.
        long answer[3] = {static_cast<long>(reader.state()), documentRefused ? 1 : 0, usage.ru_maxrss};
        const ssize_t sent = write(report[1], answer, sizeof answer);
        // Leaves at once, without exit handlers. A normal return would let the child carry on as a
        // second test runner.
        _exit(sent == sizeof answer ? 0 : 1);
    }
    long answer[3] = {0, 0, 0};
    // The three values are far below the size a pipe writes in one piece, so a single read gets
    // them all.
    ASSERT_EQ(read(report[0], answer, sizeof answer), static_cast<ssize_t>(sizeof answer));
    int status = 0;
    waitpid(child, &status, 0);
    close(report[0]);
    close(report[1]);
    EXPECT_EQ(answer[0], static_cast<long>(GzipReadBuffer::State::TooLarge));
    EXPECT_EQ(answer[1], 1);
    // The allowance is 64 MiB of growth, far less than the more than 2 GiB the stream inflates to.
    EXPECT_LT(answer[2] - before, 64 * 1024) << "peak KiB " << answer[2] << " from " << before;
}

// Several slices of text, some pieces small and one larger than a slice:
// the member holds all of it in order.
TEST(BackupPayload, ALongTextAppendedInPiecesComesBackWhole) {
    // Every line has its own id, so a slice that was lost, repeated or swapped would change the
    // text.
    std::string text;
    for (int line = 0; text.size() < 3'500'000; ++line)
        text += "{\"id\":" + std::to_string(line) + ",\"path\":\"/media/TV/Show " + std::to_string(line % 97) + "\"}\n";
    GzipWriter writer;
    std::size_t at = 0;
    bool appendedLargePiece = false;
    // Piece sizes run 1, 8, 57, 400, 2801, 4599 and so on. The remainder is at most 5002, so a
    // size lies between 1 and 5003 and each round makes progress.
    for (std::size_t piece = 1; at < text.size(); piece = piece * 7 % 5003 + 1) {
        // True once, in the first round that starts at or beyond 100,000 bytes, so the large piece
        // arrives while smaller ones have already been appended.
        const bool large = !appendedLargePiece && at >= 100'000;
        appendedLargePiece = appendedLargePiece || large;
        const std::size_t size = large ? 1'500'000 : piece;
        // substr shortens the last piece to what is left, and advancing by the size of the part
        // makes the loop end exactly at the end of the text.
        const std::string_view part = std::string_view(text).substr(at, size);
        writer.append(part);
        at += part.size();
    }
    EXPECT_EQ(writer.originalBytes(), static_cast<qint64>(text.size()));
    const QByteArray gzip = writer.finish();

    GzipReadBuffer reader(gzip);
    std::string back;
    std::vector<char> slice(kGzipSliceBytes);
    for (std::streamsize got; (got = reader.sgetn(slice.data(), static_cast<std::streamsize>(slice.size()))) > 0;)
        back.append(slice.data(), static_cast<std::size_t>(got));
    EXPECT_EQ(reader.state(), GzipReadBuffer::State::Complete);
    // Compared inside EXPECT_TRUE so that a mismatch prints two sizes and not megabytes of text.
    EXPECT_TRUE(back == text) << back.size() << " of " << text.size() << " bytes came back";

    // The slices deflated side by side make one member the system's gzip reads.
    const QString system = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    // Without a gzip program the test ends here and rests on the checks above.
    if (system.isEmpty()) return;
    QTemporaryDir dir;
    QProcess gunzip;
    gunzip.start(system, {QStringLiteral("-dc"), test::writeFile(dir.path(), QStringLiteral("long.gz"), gzip)});
    ASSERT_TRUE(gunzip.waitForFinished(30000));
    EXPECT_EQ(gunzip.exitCode(), 0) << gunzip.readAllStandardError().toStdString();
    EXPECT_TRUE(gunzip.readAllStandardOutput().toStdString() == text);
}

// Each positive case has one sign only. The .bin file is told by its first byte, while the
// .vlx.ENC file holds ordinary gzip and is told by its name, in spite of the capitals. A missing
// file counts as not encrypted.
TEST(BackupPayload, EncryptedFilesAreToldByNameOrFirstByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gzip = test::writeFile(dir.path(), QStringLiteral("library_export.json"), gzipOf("{}"));
    const QString sealed = test::writeFile(dir.path(), QStringLiteral("backup.bin"), QByteArray("\x02rest", 5));
    const QString named = test::writeFile(dir.path(), QStringLiteral("library_export.vlx.ENC"), gzipOf("{}"));
    const QString text = test::writeFile(dir.path(), QStringLiteral("export.json"), "{}");
    EXPECT_FALSE(looksLikeEncryptedBackup(gzip));
    EXPECT_TRUE(looksLikeEncryptedBackup(sealed));
    EXPECT_TRUE(looksLikeEncryptedBackup(named));
    EXPECT_FALSE(looksLikeEncryptedBackup(text));
    EXPECT_FALSE(looksLikeEncryptedBackup(dir.filePath(QStringLiteral("missing.bin"))));
}

}  // namespace
}  // namespace vlx

/*
 * Checks how failed server requests are put into words and which type words produce a connection.
 * One path turns a ServerRequestError into a sentence for the user, another turns it into JSON
 * with credentials removed. The factory test then holds createServerConnection and
 * isLibraryServerType to the same answers. Nothing here needs a running server, since errors are
 * built by hand and connections are made but not used.
 */
#include "app/servers/server_connection_factory.h"
#include "app/servers/server_read_error.h"
#include "app/servers/server_records.h"

#include <gtest/gtest.h>

namespace {

using vlx::HttpErrorKind;
using vlx::servers::ServerRequestError;
using vlx::servers::ServerRequestErrorKind;

TEST(ServerReadError, NamesTheReasonOfEachKindOfFailure) {
    struct Case {
        ServerRequestError error;
        const char* message;
    };
    // The HTTP error kind decides the reason for transport errors and the status code does for
    // status errors: 403 blames the saved sign-in, 500 the server. A protocol failure gets the
    // general wording. The detail text of the format case does not appear in its sentence.
    const Case cases[] = {
        {{ServerRequestErrorKind::transport, HttpErrorKind::tls, 0, {}, {}},
         "Couldn't read a library from Plex: the server's certificate was rejected."},
        {{ServerRequestErrorKind::status, HttpErrorKind::none, 403, {}, {}},
         "Couldn't read a library from Plex: the server refused the saved sign-in (HTTP 403)."},
        {{ServerRequestErrorKind::status, HttpErrorKind::none, 500, {}, {}},
         "Couldn't read a library from Plex: the server could not answer the request (HTTP 500)."},
        {{ServerRequestErrorKind::transport, HttpErrorKind::cancelled, 0, {}, {}},
         "Couldn't read a library from Plex: the request was cancelled."},
        {{ServerRequestErrorKind::transport, HttpErrorKind::connection, 0, {}, {}},
         "Couldn't read a library from Plex: the server could not be reached."},
        {{ServerRequestErrorKind::transport, HttpErrorKind::receiveTimeout, 0, {}, {}},
         "Couldn't read a library from Plex: the server took too long to answer."},
        {{ServerRequestErrorKind::transport, HttpErrorKind::tooLarge, 0, {}, {}},
         "Couldn't read a library from Plex: one of its answers was larger than the 8 MiB VLX reads at once."},
        {{ServerRequestErrorKind::transport, HttpErrorKind::protocol, 0, {}, {}},
         "Couldn't read a library from Plex: the request failed."},
        {{ServerRequestErrorKind::format, HttpErrorKind::none, 0, {}, QStringLiteral("item page is not an object")},
         "Couldn't read a library from Plex: the server answered in a form VLX does not recognise."},
    };
    for (const Case& c : cases) {
        const auto error =
            vlx::servers::serverReadError(QStringLiteral("plex"), vlx::servers::ServerReadTarget::library, c.error);
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
    }
    // Reuses the connection failure by its index, so inserting a case before it changes what is
    // tested here. An unknown type word such as "kodi" is shown as it stands, while "plex" is
    // shown as "Plex". The target changes only the middle of the sentence.
    const auto other = vlx::servers::serverReadError(QStringLiteral("kodi"), vlx::servers::ServerReadTarget::tvLibraries,
                                                     cases[4].error);
    EXPECT_EQ(other.message(), QStringLiteral("Couldn't read the TV libraries from kodi: the server could not be reached."));
}

TEST(ServerRequestError, DescribesItselfWithoutSecrets) {
    // The body repeats a credential, as a server's error page may. The description has to keep the
    // body but not the value abc123.
    const ServerRequestError status{ServerRequestErrorKind::status, HttpErrorKind::none, 401,
                                    QByteArrayLiteral(R"({"error":"bad api_key=abc123"})"),
                                    QStringLiteral("HTTP 401 from http://10.0.0.2:8096")};
    const vlx::Json described = vlx::servers::describeRequestError(status);
    EXPECT_EQ(described.at("error"), "status");
    EXPECT_EQ(described.at("status"), 401);
    EXPECT_EQ(described.at("message"), "HTTP 401 from http://10.0.0.2:8096");
    // Searches for the value alone, so the test does not depend on what is put in its place.
    EXPECT_EQ(described.at("body").get<std::string>().find("abc123"), std::string::npos);

    const ServerRequestError form{ServerRequestErrorKind::format, HttpErrorKind::none, 0, {},
                                  QStringLiteral("library list is not a list")};
    // A format error is described by its message alone, under "error". The comparison is with the
    // whole object, so an added status or body field would fail it. A status error instead puts
    // the word "status" there and its text under "message".
    EXPECT_EQ(vlx::servers::describeRequestError(form), (vlx::Json{{"error", "library list is not a list"}}));
}

TEST(ServerConnectionFactory, MakesTheConnectionOfEachTypeWordExactly) {
    // Matching is by exact case: "plex" makes a connection and "Plex" does not. Tautulli is a
    // known server type elsewhere but has no library connection.
    const std::pair<const char*, bool> words[] = {{"plex", true},   {"jellyfin", true}, {"emby", true},
                                                  {"tautulli", false}, {"Plex", false},  {"kodi", false}};
    for (const auto& [word, made] : words) {
        const auto connection = vlx::servers::createServerConnection(QString::fromLatin1(word),
                                                                     QStringLiteral("http://127.0.0.1:1"), QStringLiteral("t"));
        ASSERT_EQ(connection != nullptr, made) << word;
        // Both functions have to accept the same words. Otherwise a type could pass the check and
        // still come back from the factory as null.
        EXPECT_EQ(vlx::servers::isLibraryServerType(QString::fromLatin1(word)), made) << word;
        // Refused words give a null pointer, so the type is read only from a connection that was
        // made.
        if (connection) {
            EXPECT_EQ(connection->serverType(), QString::fromLatin1(word));
        }
    }
}

}  // namespace

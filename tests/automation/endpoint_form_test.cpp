/*
 * Checks the endpoint form from typing to saving: which reason refuses a form, which values
 * survive into the stored endpoint, and which characters the text checks find. The builders stack,
 * as the ntfy and SMTP forms start from the webhook form and inherit its ticked event. A
 * validation case takes one of these valid forms, alters it and expects either the exact message
 * or no refusal.
 */
#include "app/automation/notifications/endpoint_form.h"
#include "app/automation/notifications/notification_text_safety.h"
#include "tests/support/refusal_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vlx;
using E = NotificationEvent;

// Sets neither type nor auth mode, so it relies on the form's defaults describing a webhook
// without login.
EndpointForm validWebhook() {
    EndpointForm form;
    form.url = QStringLiteral("https://hooks.example.com/in");
    form.tickedEvents = {E::renameBatchComplete};
    return form;
}

EndpointForm validNtfy() {
    EndpointForm form = validWebhook();
    form.type = QStringLiteral("ntfy");
    form.url = QStringLiteral("https://ntfy.example.com/topic");
    return form;
}

// Keeps the webhook's URL and the default port; both pass the check for this type.
EndpointForm validSmtp() {
    EndpointForm form = validWebhook();
    form.type = QStringLiteral("smtp");
    form.smtpHost = QStringLiteral("mail.example.com");
    form.smtpUser = QStringLiteral("me@example.com");
    form.smtpPassword = QStringLiteral("pw");
    form.smtpRecipient = QStringLiteral("you@example.com");
    return form;
}

TEST(EndpointForm, ValidationGivesTheFirstReasonInOrder) {
    // One character long, not empty: QString stores its length and does not end at a NUL.
    const QString nul(QChar(u'\0'));
    const struct {
        const char* what;
        // Builds a fresh form on every call, so no case can leak its changes into another.
        std::function<EndpointForm()> make;
        const char* error;  // nullptr: the form can be saved
    } cases[] = {
        {"valid webhook", [] { return validWebhook(); }, nullptr},
        {"valid ntfy", [] { return validNtfy(); }, nullptr},
        {"valid smtp", [] { return validSmtp(); }, nullptr},
        {"header name with blanks around it",
         [] {
             auto f = validWebhook();
             f.authMode = QStringLiteral("header");
             // The blanks are trimmed before the name is judged, so this one passes.
             f.authHeaderName = QStringLiteral("  X-Api-Key ");
             return f;
         },
         nullptr},
        {"header name with an underscore",
         [] {
             auto f = validWebhook();
             f.authMode = QStringLiteral("header");
             f.authHeaderName = QStringLiteral("X_Api_Key");
             // The empty URL is a second mistake. The header name is still the one reported, which
             // fixes that it is checked before the URL.
             f.url.clear();
             return f;
         },
         "Header name must be letters, digits, and hyphens only (e.g. X-Api-Key)."},
        {"header name of 65 characters",
         [] {
             auto f = validWebhook();
             f.authMode = QStringLiteral("header");
             // Made of letters alone, so it is the length that refuses it, with the same message
             // as a forbidden character.
             f.authHeaderName = QString(65, u'a');
             return f;
         },
         "Header name must be letters, digits, and hyphens only (e.g. X-Api-Key)."},
        {"basic credential without a colon",
         [] {
             auto f = validWebhook();
             f.authMode = QStringLiteral("basic");
             f.authCredential = QStringLiteral("userpw");
             return f;
         },
         "Basic auth expects username:password in the credential field."},
        {"empty basic credential",
         [] {
             // The colon is demanded only of a credential that was typed; an empty one passes.
             auto f = validWebhook();
             f.authMode = QStringLiteral("basic");
             return f;
         },
         nullptr},
        {"empty URL",
         [] {
             auto f = validNtfy();
             // Blanks count as empty, and the URL is required for ntfy as well.
             f.url = QStringLiteral("  ");
             return f;
         },
         "URL is required."},
        {"URL scheme in capitals",
         [] {
             auto f = validWebhook();
             // The scheme is compared as typed, so capitals are refused.
             f.url = QStringLiteral("HTTPS://hooks.example.com");
             return f;
         },
         "URL must start with http:// or https://."},
        {"no event",
         [] {
             // The event rule holds for SMTP too, not just for the types with a URL.
             auto f = validSmtp();
             f.tickedEvents.clear();
             return f;
         },
         "Pick at least one event to subscribe to."},
        {"empty SMTP host",
         [] {
             auto f = validSmtp();
             f.smtpHost = QStringLiteral(" ");
             return f;
         },
         "SMTP host is required."},
        {"SMTP port 0",
         [] {
             auto f = validSmtp();
             // 0 and, in the next case, 65536 lie directly outside the two ends of the accepted
             // range.
             f.smtpPort = QStringLiteral("0");
             return f;
         },
         "SMTP port must be between 1 and 65535."},
        {"SMTP port 65536",
         [] {
             auto f = validSmtp();
             f.smtpPort = QStringLiteral("65536");
             return f;
         },
         "SMTP port must be between 1 and 65535."},
        {"SMTP port text",
         [] {
             auto f = validSmtp();
             // The port is kept as typed text, so it may not be a number at all; that gets the
             // same message as a number out of range.
             f.smtpPort = QStringLiteral("smtp");
             return f;
         },
         "SMTP port must be between 1 and 65535."},
        {"empty SMTP user",
         [] {
             auto f = validSmtp();
             f.smtpUser.clear();
             return f;
         },
         "SMTP username is required."},
        {"empty SMTP recipient",
         [] {
             auto f = validSmtp();
             f.smtpRecipient.clear();
             return f;
         },
         "SMTP recipient is required."},
        {"new SMTP endpoint without password",
         [] {
             auto f = validSmtp();
             f.smtpPassword.clear();
             return f;
         },
         "SMTP password is required."},
        {"edited SMTP endpoint without password",
         [] {
             auto f = validSmtp();
             f.smtpPassword.clear();
             // An endpoint stored here marks the form as a change to an existing one. The missing
             // password is then accepted, although the case above refuses it for a new endpoint.
             f.edited = NotificationEndpoint{};
             return f;
         },
         nullptr},
        // Nothing that reaches a header or a mail command may break its line.
        {"line feed in the URL",
         [] {
             auto f = validWebhook();
             f.url += QStringLiteral("\nX-Injected: 1");
             return f;
         },
         "URL must not contain line breaks or null characters."},
        {"line feed in a bearer token",
         [] {
             auto f = validWebhook();
             f.authMode = QStringLiteral("bearer");
             f.authCredential = QStringLiteral("token\r\nX-Injected: 1");
             return f;
         },
         "Bearer token must not contain line breaks or null characters."},
        {"line feed in a header value",
         [] {
             auto f = validWebhook();
             f.authMode = QStringLiteral("header");
             f.authHeaderName = QStringLiteral("X-Key");
             f.authCredential = QStringLiteral("v\nX-Injected: 1");
             return f;
         },
         "Header value must not contain line breaks or null characters."},
        {"line feed in an ntfy token",
         [] {
             auto f = validNtfy();
             // The ntfy token is judged without any auth mode being set, and its message is the
             // one used for a webhook's bearer token.
             f.ntfyToken = QStringLiteral("tk_\nX: 1");
             return f;
         },
         "Bearer token must not contain line breaks or null characters."},
        {"carriage return in ntfy tags",
         [] {
             auto f = validNtfy();
             // A carriage return alone is enough; it need not be followed by a line feed.
             f.ntfyTags = QStringLiteral("warning\rX: 1");
             return f;
         },
         "Tags must not contain line breaks or null characters."},
        {"line feed in the SMTP user",
         [] {
             auto f = validSmtp();
             // Holds both an angle bracket and a line break. The message expected is the one for
             // the line break, so that check comes first.
             f.smtpUser = QStringLiteral("me@example.com>\r\nRCPT TO:<x@evil.example");
             return f;
         },
         "SMTP username must not contain line breaks or null characters."},
        {"angle bracket in the SMTP recipient",
         [] {
             auto f = validSmtp();
             // No line break here, just the bracket: in a mail command it would close the address
             // early, and the rest would be read as a parameter.
             f.smtpRecipient = QStringLiteral("you@example.com> NOTIFY=NEVER");
             return f;
         },
         "SMTP recipient must not contain \"<\" or \">\"."},
        {"NUL in the SMTP password",
         [nul] {
             auto f = validSmtp();
             f.smtpPassword = QStringLiteral("pw") + nul + QStringLiteral("x");
             return f;
         },
         "SMTP password must not contain line breaks or null characters."},
        {"line feed in the SMTP host",
         [] {
             auto f = validSmtp();
             f.smtpHost = QStringLiteral("mail.example.com\nQUIT");
             return f;
         },
         "SMTP host must not contain line breaks or null characters."},
        // A credential of a mode that is off is never sent, so it is not judged.
        {"line feed in a credential with auth off",
         [] {
             auto f = validWebhook();
             f.authCredential = QStringLiteral("a\nb");
             return f;
         },
         nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> error = refusalText(checkEndpointForm(c.make()));
        if (c.error) {
            // The placeholder lets a form that was wrongly accepted fail with a readable
            // comparison instead of reading an empty optional.
            EXPECT_EQ(error.value_or(QStringLiteral("<none>")).toStdString(), std::string(c.error)) << c.what;
        } else {
            EXPECT_EQ(error, std::nullopt) << c.what << ": " << error.value_or(QString()).toStdString();
        }
    }
}

// Switching the type in the dialog leaves earlier input behind in the form. The signing secret,
// the login and the SMTP host set here belong to other types and must not reach an ntfy endpoint.
TEST(EndpointForm, OnlyTheChosenTypesValuesAreSaved) {
    EndpointForm form = validNtfy();
    form.url = QStringLiteral("  https://ntfy.example.com/topic  ");
    form.hmacEnabled = true;
    form.hmacSecret = QStringLiteral("typed before switching");
    form.authMode = QStringLiteral("bearer");
    form.authCredential = QStringLiteral("also typed before");
    form.smtpHost = QStringLiteral("mail.example.com");
    form.ntfyToken = QStringLiteral("tk_abc");
    form.ntfyPriority = 5;
    form.redactPaths = false;
    // The number becomes the id as text: 1234 turns into "1234".
    const EndpointWithSecrets made = endpointFromForm(form, 1234);

    // Starts from defaults and fills in just what ntfy may keep, and the two values are then
    // compared as a whole. The URL is expected without its blanks, and redactPaths survives
    // because it does not depend on the type.
    EndpointWithSecrets expected;
    expected.endpoint.id = QStringLiteral("1234");
    expected.endpoint.type = QStringLiteral("ntfy");
    expected.endpoint.url = QStringLiteral("https://ntfy.example.com/topic");
    expected.endpoint.enabledEvents = {E::renameBatchComplete};
    expected.endpoint.redactPaths = false;
    expected.ntfyToken = QStringLiteral("tk_abc");
    expected.ntfyPriority = 5;
    EXPECT_EQ(made, expected);
}

TEST(EndpointForm, HeaderModeKeepsTheTrimmedHeaderNameOnlyForWebhooks) {
    EndpointForm form = validWebhook();
    form.authMode = QStringLiteral("header");
    form.authHeaderName = QStringLiteral(" X-Api-Key ");
    form.authCredential = QStringLiteral("value");
    const EndpointWithSecrets made = endpointFromForm(form, 1);
    EXPECT_EQ(made.endpoint.authHeaderName, QStringLiteral("X-Api-Key"));
    EXPECT_EQ(made.webhookAuth, QStringLiteral("value"));

    // The header name is still in the form, but another mode saves none: the field is unset, not
    // an empty text.
    form.authMode = QStringLiteral("bearer");
    EXPECT_EQ(endpointFromForm(form, 1).endpoint.authHeaderName, std::nullopt);
}

// A tab passes, while a carriage return, a line feed and a NUL are each found. Text for a mail
// address must also be free of both angle brackets, wherever they stand.
TEST(NotificationTextSafety, LineBreakingCharactersAndBracketsAreFound) {
    EXPECT_FALSE(holdsLineBreakingCharacter(u"plain value, with\ttab"));
    EXPECT_TRUE(holdsLineBreakingCharacter(u"a\rb"));
    EXPECT_TRUE(holdsLineBreakingCharacter(u"a\nb"));
    EXPECT_TRUE(holdsLineBreakingCharacter(QString(QChar(u'\0'))));
    EXPECT_TRUE(isSafeMailAddressText(u"me@example.com"));
    EXPECT_FALSE(isSafeMailAddressText(u"<me@example.com"));
    EXPECT_FALSE(isSafeMailAddressText(u"me@example.com>"));
    EXPECT_FALSE(isSafeMailAddressText(u"me@example.com\n"));
}

}  // namespace

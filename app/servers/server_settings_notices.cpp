/*
 * Turns the values of the two add-server forms into drafts to save, and words the outcomes of
 * saving, editing, removing and rescanning for the screens. Both form functions return a variant,
 * a draft or the warning to show instead, so a caller has to check which one it holds. When saving
 * a draft is refused, the resulting SavedServerError goes to one of two functions, which differ in
 * how they split title and detail. Nothing here contacts a server, writes to a store or keeps
 * state between calls.
 */
#include "app/servers/server_settings_notices.h"

#include "app/core/text_sanitizer.h"
#include "app/servers/server_type_texts.h"

namespace vlx::servers {

// Address and token are trimmed before the check, so a field holding only spaces counts as
// missing.
std::variant<ServerConnectionDraft, ServerNotice> addServerDraft(const AddServerFormValues& form) {
    const QString url = form.url.trimmed();
    const QString token = form.token.trimmed();
    if (url.isEmpty() || token.isEmpty()) {
        return ServerNotice{QStringLiteral("URL and token are required"), ServerNoticeLevel::warning};
    }
    ServerConnectionDraft draft;
    draft.serverType = form.serverType;
    draft.name = sanitizeDisplayText(form.name, 100);
    // Tested after cleaning, so a name that cleaning leaves empty gets the default too: "PLEX
    // Server" for type "plex".
    if (draft.name.isEmpty()) draft.name = defaultServerName(form.serverType);
    draft.url = url;
    draft.token = token;
    draft.useServerMetadata = form.useServerMetadata;
    draft.isLocal = form.isLocal;
    const QString prefix = sanitizeDisplayText(form.mediaPathPrefix);
    // With nothing left after cleaning, the prefix is not assigned and the draft keeps its own
    // default.
    if (!prefix.isEmpty()) draft.mediaPathPrefix = prefix;
    draft.allowSelfSignedCert = form.allowSelfSignedCert;
    return draft;
}

ServerNotice savedServerErrorNotice(const SavedServerError& error) {
    switch (error.kind) {
        case SavedServerErrorKind::duplicateAddress:
        case SavedServerErrorKind::duplicateName:
            return {error.message, ServerNoticeLevel::warning};
        case SavedServerErrorKind::connectionFailed:
            return {error.message, ServerNoticeLevel::error};
        case SavedServerErrorKind::invalidInput:
            return {error.message.isEmpty() ? QStringLiteral("Invalid URL") : error.message, ServerNoticeLevel::error};
        // Store failures leave the switch for the shared return below. Listing them instead of
        // writing a default label lets a compiler that checks enum switches report a kind added
        // later.
        case SavedServerErrorKind::secureStore:
        case SavedServerErrorKind::database:
            break;
    }
    return {QStringLiteral("Failed to save: ") + error.message, ServerNoticeLevel::error};
}

// Unlike addServerDraft this trims nothing, so a field of only spaces is not empty here and enters
// the draft as typed. Prefix, metadata and certificate settings are not on this form and keep the
// draft's defaults.
std::variant<ServerConnectionDraft, ServerNotice> corvantaServerDraft(const CorvantaServerFormValues& form) {
    if (form.url.isEmpty() || form.token.isEmpty()) {
        return ServerNotice{QStringLiteral("URL and token are required"), ServerNoticeLevel::warning};
    }
    ServerConnectionDraft draft;
    draft.serverType = form.serverType;
    draft.name = sanitizeDisplayText(form.name, 100);
    if (draft.name.isEmpty()) draft.name = defaultServerName(form.serverType);
    draft.url = form.url;
    draft.token = form.token;
    draft.isLocal = form.sameMachine;
    return draft;
}

// The title is a fixed short phrase and the error's message goes into the detail;
// savedServerErrorNotice puts the message into the title and sets no detail.
ServerNotice corvantaSaveErrorNotice(const SavedServerError& error) {
    switch (error.kind) {
        case SavedServerErrorKind::duplicateAddress:
        case SavedServerErrorKind::duplicateName:
            return {QStringLiteral("Already added"), ServerNoticeLevel::warning, error.message};
        case SavedServerErrorKind::connectionFailed:
            return {QStringLiteral("Connection failed"), ServerNoticeLevel::error, error.message};
        case SavedServerErrorKind::invalidInput:
            return {QStringLiteral("Invalid server"), ServerNoticeLevel::error,
                    error.message.isEmpty() ? QStringLiteral("Invalid URL or token") : error.message};
        case SavedServerErrorKind::secureStore:
        case SavedServerErrorKind::database:
            break;
    }
    return {QStringLiteral("Failed to save"), ServerNoticeLevel::error, error.message};
}

ServerNotice corvantaServerSavedNotice() {
    return {QStringLiteral("Server saved"), ServerNoticeLevel::success,
            QStringLiteral("To see its content in the dashboard, add a library root pointing at the same media folder "
                           "and scan it.")};
}

// Joined with + and not with arg(), so a name or address that contains "%1" is shown unchanged.
QString savedConnectionRemovalQuestion(const ServerConnectionRow& row) {
    return QStringLiteral("Remove \"") + row.name + QStringLiteral("\" (") + row.url + QStringLiteral(")?");
}

ServerNotice rescanAskedNotice(const QString& name) {
    return {QStringLiteral("Asking ") + name + QStringLiteral(" to rescan…"), ServerNoticeLevel::info};
}

// Acceptance is about the request alone: a success notice does not say that the scan has finished.
ServerNotice rescanAnsweredNotice(const QString& name, bool accepted) {
    if (accepted) return {name + QStringLiteral(" accepted the rescan request"), ServerNoticeLevel::success};
    return {name + QStringLiteral(" rescan failed — check the server is online and the token is still valid"),
            ServerNoticeLevel::error};
}

ServerNotice editSavedNotice(const QString& name) {
    return {QStringLiteral("Saved changes to ") + name, ServerNoticeLevel::success};
}

QString editServerPinAction(const QString& name) {
    return QStringLiteral("edit the media server \"") + name + QLatin1Char('"');
}

QString removeServerPinAction(const QString& name) {
    return QStringLiteral("remove the media server \"") + name + QLatin1Char('"');
}

// Shows the type in capitals where savedConnectionRemovalQuestion shows the address: a "plex" row
// named "Den" starts with: Remove "Den" (PLEX)?
QString serverRemovalQuestion(const ServerConnectionRow& row) {
    return QStringLiteral("Remove \"") + row.name + QStringLiteral("\" (") + row.serverType.toUpper() +
           QStringLiteral(
               ")? This deletes the saved URL and removes the token from secure storage. Server-side data is "
               "untouched.");
}

}  // namespace vlx::servers

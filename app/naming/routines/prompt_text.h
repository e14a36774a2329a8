#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Text from file names, tags or the user can reach a language-model prompt.
// `neutralizePromptText` puts a zero-width space (U+200B) after the first
// character of every chat-template marker ("<|im_start|>", "[INST]",
// "<<SYS>>", ...; found in any letter case, written back as the marker is
// spelled) and between a line's leading "Human", "Assistant" or "System" and
// its colon, so the text reads the same to a person and forms no marker.
QString neutralizePromptText(const QString& text);

// The first of `keys` (in order) whose value in `tags` (lower-cased keys)
// gives a non-empty text once cleaned of invisible characters, cut to
// `maxLength` code points, neutralised and trimmed; none when no key does.
std::optional<QString> pickTagValue(const QHash<QString, QString>& tags, const QStringList& keys, int maxLength);

}  // namespace vlx

/*
 * Breaks up chat markers and speaker prefixes in free text, and picks the first tag value that
 * still holds text after cleaning and that same treatment.
 */
#include "app/naming/routines/prompt_text.h"

#include "app/core/text_sanitizer.h"

#include <QRegularExpression>

#include <array>

namespace vlx {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

constexpr std::array<const char*, 11> kMarkers = {"<|im_start|>",  "<|im_end|>", "<|system|>", "<|user|>",
                                                  "<|assistant|>", "<system>",   "</system>",  "[INST]",
                                                  "[/INST]",       "<<SYS>>",    "<</SYS>>"};

}  // namespace

QString neutralizePromptText(const QString& text) {
    QString result = text;
    for (const char* spelled : kMarkers) {
        const QString marker = QString::fromLatin1(spelled);
        // "<system>" becomes "<", U+200B, "system>", which the search no longer finds.
        const QString broken = marker.left(1) + kZeroWidthSpace + marker.mid(1);
        qsizetype at = 0;
        while ((at = result.indexOf(marker, at, Qt::CaseInsensitive)) >= 0) {
            result.replace(at, marker.size(), broken);
            // The search goes on behind the inserted text, so each occurrence is handled once.
            at += broken.size();
        }
    }
    // The multiline option lets ^ match after every line feed, so a speaker on a later line is
    // caught too.
    static const QRegularExpression speaker(
        QStringLiteral("^(human|assistant|system):"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // "\\1" puts the word back in the letter case it was found in, unlike the markers above.
    result.replace(speaker, QStringLiteral("\\1") + kZeroWidthSpace + u':');
    return result;
}

std::optional<QString> pickTagValue(const QHash<QString, QString>& tags, const QStringList& keys, int maxLength) {
    for (const QString& key : keys) {
        const auto found = tags.constFind(key);
        if (found == tags.constEnd() || found->trimmed().isEmpty()) continue;
        // The cut comes before the zero-width spaces go in, so the value can end up longer than
        // `maxLength`.
        const QString value = neutralizePromptText(stripInvisibleCharacters(*found, maxLength)).trimmed();
        // A value can become empty through cleaning alone; the next key then gets its turn.
        if (!value.isEmpty()) return value;
    }
    return std::nullopt;
}

}  // namespace vlx

#pragma once

#include <QString>

namespace vlx {

// Whether a language code is a plain lower-case code that may become part of
// a file name: "en", "pt-br", "zh-hant"; never a path or anything else.
bool isPlainLanguageCode(const QString& code);

}  // namespace vlx

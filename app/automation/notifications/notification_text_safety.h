#pragma once

#include <QString>
#include <QStringView>

namespace vlx {

// Texts that reach a request header or an SMTP command line: a carriage
// return or line feed would end the line and start another header or
// command of the sender's choosing, and a NUL cuts the line short. The
// endpoint form refuses them, and every sender checks again before it sends.
bool holdsLineBreakingCharacter(QStringView text);

// A mail address goes between "<" and ">" in MAIL FROM and RCPT TO: it may
// hold neither a line-breaking character nor an angle bracket.
bool isSafeMailAddressText(QStringView text);

// A custom authorisation header's name: 1 to 64 letters, digits and hyphens.
bool isValidAuthHeaderName(const QString& name);

}  // namespace vlx

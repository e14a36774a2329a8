#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx::servers {

// Reading the members of server answers, which may hold anything: every
// reader checks the shape it takes.

// The member of an object, or nothing when it is not an object, the member
// is absent or null.
const Json* serverJsonMember(const Json* object, const char* key);
inline const Json* serverJsonMember(const Json& object, const char* key) {
    return serverJsonMember(&object, key);
}
// A member that is text, or a whole number written as text.
std::optional<QString> serverJsonText(const Json* object, const char* key);
inline std::optional<QString> serverJsonText(const Json& object, const char* key) {
    return serverJsonText(&object, key);
}
// A whole number given as a number or as its text ("1234").
std::optional<qint64> serverJsonWholeNumber(const Json* value);
inline std::optional<qint64> serverJsonWholeNumber(const Json& object, const char* key) {
    return serverJsonWholeNumber(serverJsonMember(object, key));
}
// A season or episode number: a whole number from 0 up, as a number or text.
std::optional<int> serverJsonIndex(const Json& object, const char* key);
// The object entries of a list (none when it is not a list), and of an
// object's list member.
std::vector<const Json*> serverJsonObjects(const Json* list);
inline std::vector<const Json*> serverJsonObjects(const Json* object, const char* key) {
    return serverJsonObjects(serverJsonMember(object, key));
}
// The first entry of a list when it is an object.
const Json* serverJsonFirstObject(const Json* list);

}  // namespace vlx::servers

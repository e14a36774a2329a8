#pragma once

#include "app/core/json.h"
#include "app/servers/server_request.h"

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

// The item readers' strict reads. A member that is absent or null reads as
// nothing; one of another JSON type fails the read with a format error
// naming the member, so a server whose answer changed shape fails the list
// read instead of handing over items with their numbers silently lost. A
// reader reads on and gives the first failure at its end (`outcome`).
template <class T>
using ServerJsonRead = Result<T, ServerRequestError>;

class ServerStrictReads {
public:
    // A JSON integer.
    std::optional<qint64> integer(const Json& object, const char* key);
    // A JSON integer from 0 to the largest int (a season or episode
    // number); one out of that range reads as nothing.
    std::optional<int> index(const Json& object, const char* key);
    // A list, or a map.
    const Json* list(const Json& object, const char* key);
    const Json* map(const Json& object, const char* key);
    // The first entry of a list, which must be a map; nothing for no list or
    // an empty one. `key` names the list.
    const Json* firstMap(const Json* list, const char* key);

    template <class T>
    ServerJsonRead<T> outcome(T value) const {
        if (failure_) return tl::make_unexpected(*failure_);
        return value;
    }

private:
    void fail(const char* key, const char* wanted);

    std::optional<ServerRequestError> failure_;
};

}  // namespace vlx::servers

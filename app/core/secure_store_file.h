#pragma once

namespace vlx {

// The file name of the secure store in the application-support folder. Its
// companions ("<name>.lock", "<name>.tmp", "<name>.unreadable-<stamp>") all
// begin with it, so code that must never copy or touch secrets can recognise
// every one of them by this prefix.
inline constexpr auto kSecureStoreFileName = "vlx_secure_store.dat";

}  // namespace vlx

#pragma once

namespace vlx {

class AppProviders;

// Makes the program's one notification service over the providers' settings,
// secure store and background threads, with its notices in the window's
// notice centre, and routes the events the library and rename areas raise
// to it. Without a secure store nothing is installed and events stay logged.
// Call on the UI thread once the providers exist.
void installNotifications(AppProviders& providers);

// Stops routing events and removes the service, before the providers go.
// Waits for an event being handed over; sends under way end with the
// providers' background threads.
void removeNotifications();

}  // namespace vlx

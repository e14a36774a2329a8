#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <thread>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx::test {

// Runs `work` on a thread of its own that meets the file system as an
// ordinary user. Under root that thread's file-system identity becomes
// "nobody" (65534): setfsuid and setfsgid change the calling thread only, and
// leaving identity 0 takes the thread's right to pass over permissions, so
// the rest of the test process stays root. As any other user the thread is
// that user already. Threads that `work` starts inherit the identity, so
// workers it relies on (the database's, say) must be running before.
inline void runAsOrdinaryUser(const std::function<void()>& work) {
    std::thread([&work] {
        if (::geteuid() == 0) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
        work();
    }).join();
}

// Takes every permission from `folder` for as long as it lives, so that only
// a privileged process could read it (see runAsOrdinaryUser); gives them back
// after, so the test's temporary folder can be removed.
class UnreadableFolder {
public:
    explicit UnreadableFolder(const QString& folder) : native_(QFile::encodeName(folder)) {
        ::chmod(native_.constData(), 0);
    }
    ~UnreadableFolder() { ::chmod(native_.constData(), 0755); }
    UnreadableFolder(const UnreadableFolder&) = delete;
    UnreadableFolder& operator=(const UnreadableFolder&) = delete;

private:
    QByteArray native_;
};

}  // namespace vlx::test

#pragma once

#include "desktop/DesktopServices.h"

namespace tally::desktop {

// One copy per user: an exclusive lock on a file in the user's runtime
// folder (private to the user, so no one else can take or block it), named
// from the application GUID. The lock is the kernel's (flock): it is held as
// long as the descriptor is open and goes away with the process, however
// that ends, so a crashed copy never blocks the next start. The descriptor
// is not inherited by programs we start (a viewer opened for the read-me
// must not keep the claim alive).
class LockFileInstanceGuard : public SingleInstanceGuard {
public:
    LockFileInstanceGuard();
    explicit LockFileInstanceGuard(QString folder);
    ~LockFileInstanceGuard() override;
    LockFileInstanceGuard(const LockFileInstanceGuard&) = delete;
    LockFileInstanceGuard& operator=(const LockFileInstanceGuard&) = delete;

    // True when this process holds the claim afterwards (also when it held
    // it already). When no lock can be made at all, the program is let run.
    bool claimInstance(const QString& guid) override;

    // The lock file for the GUID in this guard's folder.
    QString lockFilePath(const QString& guid) const;

private:
    QString m_folder;
    QString m_heldGuid;
    int m_fd = -1;
};

} // namespace tally::desktop

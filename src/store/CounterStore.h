#pragma once

#include "store/ItemOperation.h"
#include "support/Error.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace tally {

// Where the window's counters live, as the window sees it: the data file or
// a PostgreSQL server. Either keeps the window's ItemCollection equal to
// what it holds, reads new versions without stalling the thread that asks,
// and takes every change as one transaction of its own. Qt Core only.
class CounterStore : public QObject {
    Q_OBJECT
public:
    enum class Kind { File, Server };

    using QObject::QObject;

    virtual Kind kind() const = 0;
    // The store as messages name it: the data file's path, or the server's
    // URL without any password.
    virtual QString place() const = 0;

    // The window's poll: starts reading a new version when there may be
    // one; the rows change on a later turn of the event loop.
    virtual void refresh() = 0;
    // A reader's catch-up before it answers: the rows as the store holds
    // them now, or the Error that keeps them from being read.
    virtual Status catchUp() = 0;
    // Asked before rows read in the background replace the collection:
    // false drops them (a command's dialog is open), to be read again.
    virtual void setRefreshAdmission(std::function<bool()> admit) = 0;

    // One attempt at a change, a transaction: on success the rows show what
    // it committed; on an Error they hold nothing of it. changeId is the
    // user's action: a Retry of the same action passes the same id, so a
    // change whose commit was cut off is never applied twice.
    virtual Result<ChangeResult> apply(const ItemOperation& operation, const QUuid& changeId) = 0;
    // After the user cancelled a failed change: the change shown in the
    // rows, unsaved, where the store keeps it for its next change (the data
    // file); nothing where it would show what no one committed (a server).
    virtual std::optional<ChangeResult> showUnsaved(const ItemOperation& operation) = 0;

    // The store could not be read: the window shows red, its rows kept.
    virtual bool loadFailed() const = 0;
    // Why (while loadFailed()), in the program's words.
    virtual const Error& loadError() const = 0;

Q_SIGNALS:
    void loadFailedChanged(bool failed);
};

} // namespace tally

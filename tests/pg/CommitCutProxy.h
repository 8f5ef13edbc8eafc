#pragma once

// A relay between the program and the test server's Unix socket that cuts
// one connection at the message that commits a change, for the changes
// whose commit goes unanswered: either before it reaches the server
// (nothing committed), or after the server had time to commit it
// (committed, answer lost). That message is a transaction's COMMIT, or the
// run of a step made in one statement (the kept statement's name, without
// the statement's text that only its preparing carries), as asked. Every
// other connection, and every one after the cut, is relayed untouched.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pgtest {

class CommitCutProxy {
public:
    enum class Cut { BeforeCommit, AfterCommit };
    enum class At { Commit, OneStatementStep };

    // Listens in folder (as a server's socket folder) and relays to the
    // server's socket folder.
    CommitCutProxy(const QString& folder, const QString& serverFolder, Cut cut, At at)
        : m_server(socketPath(serverFolder)), m_cut(cut), m_at(at) {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(socketPath(folder));
        if (m_listen < 0 ||
            ::bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 8) != 0)
            qFatal("proxy cannot listen in %s", qPrintable(folder));
        m_thread = std::thread([this] { run(); });
    }
    ~CommitCutProxy() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
        for (const Pair& pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
    }
    bool cutDone() const { return m_cutDone; }

private:
    struct Pair {
        int client;
        int server;
    };

    static QByteArray socketPath(const QString& folder) {
        return (folder + QStringLiteral("/.s.PGSQL.5432")).toUtf8();
    }
    static sockaddr_un addressOf(const QByteArray& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min(sizeof address.sun_path - 1, size_t(path.size())));
        return address;
    }

    void accept() {
        const int client = ::accept(m_listen, nullptr, nullptr);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(m_server);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            qFatal("proxy cannot reach the server");
        m_pairs.push_back({client, server});
    }

    // Relays what arrived; false when the pair is done with.
    bool relay(Pair& pair, bool fromClient) {
        char buffer[65536];
        const ssize_t got = ::read(fromClient ? pair.client : pair.server, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        const QByteArray sent = QByteArray::fromRawData(buffer, got);
        const bool commit =
            fromClient && !m_cutDone &&
            (m_at == At::Commit
                 ? sent.contains("COMMIT")
                 : sent.contains("tallyroll_step_") && !sent.contains("WITH stepped"));
        if (commit && m_cut == Cut::BeforeCommit) {
            m_cutDone = true;
            return false;
        }
        if (::write(fromClient ? pair.server : pair.client, buffer, size_t(got)) != got)
            return false;
        if (commit) {
            // The server commits; its answer never reaches the program.
            ::usleep(500000);
            m_cutDone = true;
            return false;
        }
        return true;
    }

    void run() {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Pair& pair : m_pairs) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            // The pairs polled; one accepted now joins at the end, unpolled.
            const size_t polled = m_pairs.size();
            if (fds[0].revents & POLLIN)
                accept();
            for (size_t i = polled; i-- > 0;) {
                const short fromClient = fds[1 + 2 * i].revents;
                const short fromServer = fds[2 + 2 * i].revents;
                bool alive = true;
                if (fromClient & (POLLIN | POLLHUP))
                    alive = relay(m_pairs[i], true);
                if (alive && (fromServer & (POLLIN | POLLHUP)))
                    alive = relay(m_pairs[i], false);
                if (!alive) {
                    ::close(m_pairs[i].client);
                    ::close(m_pairs[i].server);
                    m_pairs.erase(m_pairs.begin() + qsizetype(i));
                }
            }
        }
    }

    QByteArray m_server;
    Cut m_cut;
    At m_at;
    int m_listen = -1;
    std::vector<Pair> m_pairs;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cutDone{false};
    std::thread m_thread;
};

} // namespace pgtest

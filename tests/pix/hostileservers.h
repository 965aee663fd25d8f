#pragma once

#include "mockpsp.h"

#include <QString>

#include <memory>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// A plain-http server on 127.0.0.1 that records what reaches it: a request that
// carries a secret must never arrive here. It answers the token path with a token
// of its own and anything else with 404.
class PlainHttpRecorder
{
public:
    PlainHttpRecorder();
    ~PlainHttpRecorder();

    QString origin() const;
    std::vector<MockPsp::Request> requests() const;
    static QString token() { return QStringLiteral("plain-token-5c81e0"); }

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<MockPsp::Request> m_requests;
};

// A port on 127.0.0.1 that takes connections and never says a word: the TCP
// handshake completes in the kernel's backlog, the TLS one never does.
class StalledListener
{
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener &) = delete;
    StalledListener &operator=(const StalledListener &) = delete;

    QString origin() const;

private:
    int m_socket = -1;
    int m_port = 0;
};

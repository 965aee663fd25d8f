#pragma once

#include <QByteArray>
#include <QString>

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 that answers every POST to /soap with one canned body and
// keeps what the last request carried.
class LoopbackServer
{
public:
    LoopbackServer(int status, std::string answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    QString url() const;
    QByteArray body() const;
    QString action() const;
    QString contentType() const;

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    QByteArray m_body;
    QString m_action;
    QString m_contentType;
};

/*
 * Keeps one Session for the whole process, built on first use, and fills in this machine's name
 * and address; ip stays empty when no IPv4 address but loopback exists.
 */
#include "data/session.h"

#include <QHostInfo>
#include <QNetworkInterface>

Session &session()
{
    static Session s;
    return s;
}

void Session::detectWorkstation()
{
    host = QHostInfo::localHostName();
    ip.clear();
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            ip = a.toString();
            break;
        }
    }
}

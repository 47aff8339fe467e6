#pragma once
#include <QString>

// Who is working and where: filled by the login, read by every writer of the
// user and workstation columns (KULLANICI_ADI, PERSONELADI, HOST, IP).
struct Session {
    QString period;      // the period's database name
    QString userName;    // kullanici.KULLANICI_ADI (login name)
    QString staffName;   // kullanici.KULLANICI (the person's name)
    int userSN = 0;      // kullanici.SN
    QString host;        // the workstation's name
    QString ip;          // the workstation's first non-loopback IPv4 address

    // Fills host and ip from this machine.
    void detectWorkstation();
};

Session &session();

#include "kit/db/connection.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kit::Connection::Params p;
    p.user = QStringLiteral("terminal");
    p.password = QStringLiteral("KuLa_8207_Vm");
    p.database = qEnvironmentVariable("ARVELON_PERIOD", QStringLiteral("2026"));
    p = kit::Connection::withEnvironment(p);
    kit::Connection conn;
    kit::Connection::setDefaultConnection(&conn);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Arvelon"));
    w.setCentralWidget(new QLabel(QStringLiteral("Arvelon"), &w));
    w.statusBar()->showMessage(conn.open(p) ? QStringLiteral(" Dönem : %1").arg(p.database)
                                            : QStringLiteral("Bağlantı Kurulamadı.\n%1").arg(conn.lastError()));
    w.resize(800, 600);
    w.show();
    return app.exec();
}

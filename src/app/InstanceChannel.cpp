#include "app/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace lorvane {

namespace {

constexpr int kWaitMs = 2000;
// A path longer than this is no path: the rest is not read.
constexpr qint64 kMostBytes = 64 * 1024;

}  // namespace

QString InstanceChannel::userChannelName() {
#ifdef Q_OS_WIN
    // A pipe name is already the session's own.
    return QStringLiteral("Lorvane-") + qEnvironmentVariable("USERNAME");
#else
    // A folder only the user can enter, so no one else can listen in. One
    // channel per display: a board opened on one display (a second seat, a
    // remote or virtual X server) opens there, not in a window on another
    // display the user may not even see.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    display.replace(QLatin1Char('/'), QLatin1Char('_'));  // a Wayland socket's own path
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/lorvane") + (display.isEmpty() ? QString() : "-" + display) +
           QStringLiteral(".channel");
#endif
}

bool InstanceChannel::handOver(const QString& name, const QString& file) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // As the system writes paths, like a file given on the command line or
    // dropped: the running program shows it in its messages.
    socket.write(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()).toUtf8());
    const bool sent = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return sent;
}

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                const QString path = QString::fromUtf8(socket->read(kMostBytes));
                socket->deleteLater();
                if (!path.isEmpty())
                    emit fileGiven(path);
            });
        }
    });
}

bool InstanceChannel::listen(const QString& name) {
    // A server of the user's own access takes the name over whatever stands
    // there, so whether a program answers is asked first.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(kWaitMs))
        return false;
    QLocalServer::removeServer(name);  // left behind by a program that ended
    return m_server->listen(name);
}

}  // namespace lorvane

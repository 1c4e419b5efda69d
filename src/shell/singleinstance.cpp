/*
 * Makes this process the viewer or passes its guide to the one already running. claim() first acts
 * as a client through handOver() and listens only when no viewer of this user is found. serve()
 * then opens the receiving side, where takeConnections() checks who is calling and readHandOver()
 * decodes the path, confirms it and emits guideHandedOver(). Both ends share one format, a QString
 * written by QDataStream and answered by one byte, so they must change together.
 */
#include "shell/singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarine::shell {

Q_LOGGING_CATEGORY(lcSingleInstance, "tessarine.singleinstance")

namespace {

constexpr int ConnectTimeoutMs = 2000;
constexpr int LockTimeoutMs = 5000;
// A path is a few hundred bytes; anything far beyond is not a hand-over.
constexpr qint64 MaxMessageBytes = 64 * 1024;
constexpr char Confirmation = '1';

// The socket's other end runs as this user. A socket file in the shared temporary folder could
// have been put there by anyone.
bool isSameUser(qintptr descriptor)
{
    // The kernel records these credentials itself, so the other process cannot claim a different
    // user.
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// lstat() does not follow a link, so a link to a folder fails S_ISDIR. Any right for group or
// others fails the mask: 0700 passes, while 0750 leaves 0050 and is turned down.
bool isOwnPrivateFolder(const QString& folder)
{
    struct stat info { };
    const QByteArray path = QFile::encodeName(folder);
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 0077) == 0;
}

} // namespace

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath)
    , m_server(new QLocalServer(this))
{
    // Must be set before listen(), which creates the socket with these rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    // A runtime folder that fails the check is treated like one that is not set. The user id keeps
    // users of a shared temporary folder apart: user 1000 gets Tessarine-1000.socket.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isOwnPrivateFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("Tessarine.socket"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("Tessarine-%1.socket").arg(::getuid()));
}

SingleInstance::Role SingleInstance::claim(const QString& guidePath, int answerTimeoutMs)
{
    // Two starts at once must not both find the socket unanswered and both replace it.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    // The lock is held until claim() returns, so it also covers removing and recreating the socket
    // below.
    if (!lock.tryLock(LockTimeoutMs))
        qCWarning(lcSingleInstance) << "cannot lock" << lock.fileName() << "- going on without it";

    switch (handOver(guidePath, answerTimeoutMs)) {
    case HandOver::Delivered:
        return Role::HandedOver;
    case HandOver::NoAnswer:
        return Role::Unanswered;
    case HandOver::NoViewer:
        break;
    }
    // Nobody answers on the socket: what is left there is a closed viewer's.
    QLocalServer::removeServer(m_socketPath);
    // From here on later starts can connect, but they get no confirmation until serve() runs; each
    // waits no longer than its own answer timeout.
    if (m_server->listen(m_socketPath))
        return Role::Primary;
    qCWarning(lcSingleInstance) << "cannot listen on" << m_socketPath << ":" << m_server->errorString();
    return Role::Alone;
}

SingleInstance::HandOver SingleInstance::handOver(const QString& guidePath, int answerTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return HandOver::NoViewer;
    if (!isSameUser(socket.socketDescriptor())) {
        qCWarning(lcSingleInstance) << m_socketPath << "belongs to another user";
        return HandOver::NoViewer;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // The stream puts a four-byte length before the UTF-16 text, so the reader can tell when the
    // path is complete: "/a" takes 8 bytes, and an empty path still sends 4.
    out << guidePath;
    socket.write(message);
    // Once connected, a failure counts as NoAnswer. NoViewer would make claim() remove the socket
    // of a viewer that is still running.
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return HandOver::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return HandOver::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == Confirmation ? HandOver::Delivered : HandOver::NoAnswer;
}

void SingleInstance::serve()
{
    if (m_serving || !m_server->isListening())
        return;
    m_serving = true;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnections);
    // Connections that came before the signal was connected would not be announced again, so they
    // are fetched here.
    takeConnections();
}

void SingleInstance::takeConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(socket->socketDescriptor())) {
            qCWarning(lcSingleInstance) << "refused a hand-over from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOver(socket); });
        // The path may have arrived before readyRead was connected, so one read is tried at once.
        readHandOver(socket);
    }
}

void SingleInstance::readHandOver(QLocalSocket* socket)
{
    // Bytes of an unfinished message stay buffered, so this bounds what one sender can pile up.
    if (socket->bytesAvailable() > MaxMessageBytes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QDataStream in(socket);
    in.startTransaction();
    QString guidePath;
    in >> guidePath;
    // When part of the path is still missing, the bytes go back into the socket and the next
    // readyRead decodes from the length again.
    if (!in.commitTransaction())
        return;
    // The answer goes out before the signal, so the sender does not wait while the guide opens.
    socket->putChar(Confirmation);
    socket->flush();
    socket->disconnectFromServer();
    emit guideHandedOver(guidePath);
}

} // namespace tessarine::shell

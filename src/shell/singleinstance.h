#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tessarine::shell {

// One viewer per user. The first one listens on a local socket of this user; a later start hands its
// guide over that socket and ends, so that two viewers never write into one PageSet folder or remove
// each other's work folder. Only a process of the same user is listened to or handed to.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        // This process serves the socket: it is the viewer.
        Primary,
        // A running viewer took the guide; this process ends.
        HandedOver,
        // A viewer is running but did not confirm the guide in time; this process ends.
        Unanswered,
        // The socket could not be used (its folder, another user's file); this process runs on its own.
        Alone,
    };

    // socketPath: where the socket lives; defaultSocketPath() in the program.
    explicit SingleInstance(const QString& socketPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/Tessarine.socket, or Tessarine-<uid>.socket in the temporary folder when that
    // folder is not set.
    static QString defaultSocketPath();

    // Becomes the viewer that serves the socket, or hands guidePath (absolute; empty to only bring
    // the running window forward) to the one that does. A socket left behind by a viewer that ended
    // without closing it is replaced. answerTimeoutMs bounds the wait for a running viewer's answer.
    Role claim(const QString& guidePath, int answerTimeoutMs = 10000);

    // Starts taking hand-overs; those that arrived since claim() are taken first. Call it once the
    // window can open guides.
    void serve();

    [[nodiscard]] const QString& socketPath() const { return m_socketPath; }

signals:
    // A later start handed over this guide (empty: it named none); the window opens it and comes
    // forward.
    void guideHandedOver(const QString& guidePath);

private:
    enum class HandOver { Delivered, NoViewer, NoAnswer };
    HandOver handOver(const QString& guidePath, int answerTimeoutMs);
    void takeConnections();
    void readHandOver(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
    bool m_serving = false;
};

} // namespace tessarine::shell

// One viewer per user: a later start hands its guide to the viewer that serves the socket.
#include "shell/singleinstance.h"

#include <QFile>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using tessarine::shell::SingleInstance;
using Role = SingleInstance::Role;

Q_DECLARE_METATYPE(SingleInstance::Role)

namespace {

// A later start, in a thread of its own as it would be in a process of its own: its waits must not
// hold up the event loop of the viewer it talks to.
std::future<Role> startLater(const QString& socketPath, const QString& guide, int answerTimeoutMs = 10000)
{
    return std::async(std::launch::async, [socketPath, guide, answerTimeoutMs] {
        SingleInstance later(socketPath);
        return later.claim(guide, answerTimeoutMs);
    });
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void laterStart_handsItsGuideToTheFirst()
    {
        QTemporaryDir folder;
        const QString socketPath = folder.filePath(QStringLiteral("Tessarine.socket"));
        SingleInstance first(socketPath);
        QCOMPARE(first.claim(QString()), Role::Primary);
        QSignalSpy handedOver(&first, &SingleInstance::guideHandedOver);
        first.serve();

        // A path with a blank, a line break and a non-Latin letter arrives whole.
        const QString guide = QStringLiteral("/home/ann/my guides/\u00DCbersicht\n.guide");
        std::future<Role> later = startLater(socketPath, guide);
        QTRY_COMPARE(handedOver.size(), 1);
        QCOMPARE(handedOver[0][0].toString(), guide);
        QCOMPARE(later.get(), Role::HandedOver);

        // A start without a guide only asks the window to come forward.
        std::future<Role> bare = startLater(socketPath, QString());
        QTRY_COMPARE(handedOver.size(), 2);
        QCOMPARE(handedOver[1][0].toString(), QString());
        QCOMPARE(bare.get(), Role::HandedOver);
    }

    void socketOfAnEndedViewer_isTakenOver()
    {
        QTemporaryDir folder;
        const QString socketPath = folder.filePath(QStringLiteral("Tessarine.socket"));
        // What a viewer that crashed leaves behind: the socket file, with nobody listening.
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        QCOMPARE(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(descriptor);
        QVERIFY(QFile::exists(socketPath));

        SingleInstance next(socketPath);
        QCOMPARE(next.claim(QStringLiteral("/g/a.guide")), Role::Primary);
        QSignalSpy handedOver(&next, &SingleInstance::guideHandedOver);
        next.serve();
        std::future<Role> later = startLater(socketPath, QStringLiteral("/g/b.guide"));
        QTRY_COMPARE(handedOver.size(), 1);
        QCOMPARE(later.get(), Role::HandedOver);
    }

    void viewerThatNeverAnswers_isNotTakenForGone()
    {
        QTemporaryDir folder;
        const QString socketPath = folder.filePath(QStringLiteral("Tessarine.socket"));
        QLocalServer busy;
        QVERIFY(busy.listen(socketPath));
        // The later start neither claims the socket nor says the guide was taken.
        QCOMPARE(startLater(socketPath, QStringLiteral("/g/a.guide"), 200).get(), Role::Unanswered);
        QVERIFY(busy.isListening());
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)

#include "singleinstance_test.moc"

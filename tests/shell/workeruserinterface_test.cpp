// The conversion's user interface on its own thread: questions reach the window's thread and wait
// for their answer, progress goes there without waiting, and a window that goes away leaves no
// question waiting forever.
#include "shell/workeruserinterface.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <thread>

using namespace tessarine;

namespace {

// Records each call and the thread it came on.
class WindowInterface : public convert::UserInterface {
public:
    void showMessage(convert::TextView title, convert::TextView) override
    {
        note(u"message " + convert::Text(title));
    }
    bool askYesNo(convert::TextView title, convert::TextView) override
    {
        note(u"question " + convert::Text(title));
        return true;
    }
    std::optional<convert::Text> chooseGuideFile(convert::TextView, convert::TextView startFolder,
                                                 convert::TextView, convert::TextView) override
    {
        note(u"dialog");
        return convert::Text(startFolder) + u"chosen.guide";
    }
    void progressOpen() override { note(u"open"); }
    void progressStart(convert::TextView label, std::int32_t maximum) override
    {
        note(u"start " + convert::Text(label) + u" " + convert::decimal(maximum));
    }
    void progressSetValue(std::int32_t value) override { note(u"value " + convert::decimal(value)); }
    void progressClose() override { note(u"close"); }

    void note(const convert::Text& call)
    {
        calls.append(QString::fromStdU16String(call));
        onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
    }

    QStringList calls;
    bool onWindowThread = true;
};

} // namespace

class WorkerUserInterfaceTest : public QObject {
    Q_OBJECT

private slots:
    void callsArriveOnTheWindowThreadInOrder()
    {
        WindowInterface window;
        QObject context;
        shell::WorkerUserInterface worker(window, &context);
        bool answer = false;
        std::optional<convert::Text> chosen;
        std::thread run([&] {
            worker.progressOpen();
            worker.progressStart(u"Loading", 3);
            for (std::int32_t page = 1; page <= 1000; ++page)
                worker.progressSetValue(page);
            answer = worker.askYesNo(u"Question", u"Go on?");
            chosen = worker.chooseGuideFile(u"Load", u"/guides/", u"AmigaGuide File", u"*.guide");
            worker.showMessage(u"Info", u"Done");
            worker.progressClose();
        });
        QVERIFY(QTest::qWaitFor([&] { return window.calls.endsWith(QStringLiteral("close")); }, 10000));
        run.join();
        QVERIFY(window.onWindowThread);
        QVERIFY(answer);
        QCOMPARE(chosen, std::optional<convert::Text>(u"/guides/chosen.guide"));
        // The bar gets the newest value when the window comes to it, so it may skip values but always
        // ends on the last one.
        QStringList calls;
        int lastValue = 0;
        for (const QString& call : window.calls) {
            if (!call.startsWith(QStringLiteral("value "))) {
                calls.append(call);
                continue;
            }
            const int value = call.mid(6).toInt();
            QVERIFY(value > lastValue);
            lastValue = value;
            if (value == 1000)
                calls.append(call);
        }
        QCOMPARE(calls,
                 QStringList({ QStringLiteral("open"), QStringLiteral("start Loading 3"),
                               QStringLiteral("value 1000"), QStringLiteral("question Question"),
                               QStringLiteral("dialog"), QStringLiteral("message Info"),
                               QStringLiteral("close") }));
    }

    // The window took the run's end before the event loop delivered the run's last progress calls:
    // they must not open the progress window again.
    void progressArrivingAfterTheRunWasTakenIsDropped()
    {
        WindowInterface window;
        QObject context;
        shell::WorkerUserInterface worker(window, &context);
        std::thread run([&] {
            worker.progressOpen();
            worker.progressSetValue(3);
            worker.progressClose();
        });
        run.join();
        worker.retire();
        QCoreApplication::processEvents();
        QVERIFY(window.calls.isEmpty());
    }

    void questionWaitingWhenTheWindowGoesAwayIsAnsweredNo()
    {
        WindowInterface window;
        QObject context;
        shell::WorkerUserInterface worker(window, &context);
        std::atomic<bool> returned = false;
        bool answer = true;
        std::thread run([&] {
            answer = worker.askYesNo(u"Question", u"Go on?");
            returned = true;
        });
        // The window's thread is busy elsewhere and never gets to the question.
        QTest::qSleep(200);
        QVERIFY(!returned);
        worker.abandon();
        worker.requestStop();
        run.join();
        QVERIFY(!answer);
        QVERIFY(worker.stopRequested());
        // Asked later, it is not even handed over.
        QCOMPARE(worker.chooseGuideFile(u"Load", u"/", u"", u""), std::optional<convert::Text>());
        QCoreApplication::processEvents();
        QVERIFY(window.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(WorkerUserInterfaceTest)

#include "workeruserinterface_test.moc"

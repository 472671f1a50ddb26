// What the window tells the desktop over the session bus, heard by a small
// listener of our own on that bus: a notification at the end of a long run
// in a window the user left, and the run's progress on the taskbar entry.
// Runs inside dbus-run-session.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include "window_fixture.h"

using namespace howa;
using namespace howa::test;

// The notification daemon's side of org.freedesktop.Notifications.
class NotificationListener : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Note {
        QString app, summary, body, entry;
    };
    QList<Note> notes;
    QList<QPair<bool, double>> updates;  // LauncherEntry: progress-visible, progress
    QStringList uris;

public slots:
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        notes.append({app, summary, body, hints.value("desktop-entry").toString()});
        return uint(notes.size());
    }
    void launcherUpdate(const QString& uri, const QVariantMap& properties) {
        uris << uri;
        updates.append({properties.value("progress-visible").toBool(), properties.value("progress").toDouble()});
    }
};

class DesktopBusTest : public QObject {
    Q_OBJECT
    QDBusConnection listenerBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "listener");
    NotificationListener listener;

    // A conversion pressed in a window that is not the active one, the
    // run's clock saying it took the given seconds.
    void runWhileAway(int seconds) {
        WindowFixture f;
        QWidget other;  // where the user went meanwhile
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!f.w->isActiveWindow());
        int calls = 0;
        const auto start = std::chrono::steady_clock::now();
        f.w->rules().setClock([&] { return start + std::chrono::seconds(calls++ ? seconds : 0); });
        f.w->AddFilesToList({f.make("report.doc", std::string(3 << 20, 'x'))});
        f.button("cmdEnc")->click();
        QVERIFY(QFileInfo::exists(QString::fromStdString(f.dir.file("report_E.txt"))));
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected()) QSKIP("no session bus (run inside dbus-run-session)");
        QVERIFY(listenerBus.isConnected());
        QVERIFY(listenerBus.registerObject("/org/freedesktop/Notifications", &listener, QDBusConnection::ExportAllSlots));
        QVERIFY(listenerBus.registerService("org.freedesktop.Notifications"));
        QVERIFY(listenerBus.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", &listener,
                                    SLOT(launcherUpdate(QString, QVariantMap))));
        QGuiApplication::setDesktopFileName("com.example.howa");
    }

    void aLongRunInALeftWindowIsToldAndShownOnTheTaskbar() {
        listener.notes.clear();
        listener.updates.clear();
        runWhileAway(8);
        QTRY_COMPARE(listener.notes.size(), 1);
        QCOMPARE(listener.notes[0].summary, QString("ホワリン"));
        QCOMPARE(listener.notes[0].body, QString("変換終了"));
        QCOMPARE(listener.notes[0].entry, QString("com.example.howa"));
        // Shown at the start, rising as the window's bar does (back to 0
        // when a file is done), taken away at the end.
        QTRY_VERIFY(!listener.updates.isEmpty() && !listener.updates.last().first);
        QVERIFY(listener.updates.first().first);
        QCOMPARE(listener.uris.first(), QString("application://com.example.howa.desktop"));
        double last = 0;
        bool between = false;
        for (int i = 0; i + 1 < listener.updates.size(); ++i) {
            QVERIFY(listener.updates[i].first);
            QVERIFY(listener.updates[i].second >= last || listener.updates[i].second == 0);
            last = listener.updates[i].second;
            between = between || (last > 0 && last < 1);
        }
        QVERIFY(between);
    }

    void aShortRunIsNotTold() {
        listener.notes.clear();
        runWhileAway(1);
        QTest::qWait(300);  // what was sent has arrived by now
        QCOMPARE(listener.notes.size(), 0);
    }

    void withNobodyListeningTheRunEndsAsAlways() {
        QVERIFY(listenerBus.unregisterService("org.freedesktop.Notifications"));
        listener.notes.clear();
        runWhileAway(8);
        QTest::qWait(300);
        QCOMPARE(listener.notes.size(), 0);
        QVERIFY(listenerBus.registerService("org.freedesktop.Notifications"));
    }
};

QTEST_MAIN(DesktopBusTest)
#include "desktop_bus_test.moc"

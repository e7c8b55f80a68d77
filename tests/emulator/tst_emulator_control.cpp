// The control socket layer on its own: request parsing, the server's line protocol and
// file handling. (kv900-emuctl is tested against the real daemon.)
#include "emulator/control/CommandTable.h"
#include "emulator/control/ControlClient.h"
#include "emulator/control/ControlServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>

using kv900emu::CommandArgs;
using kv900emu::CommandError;
using kv900emu::CommandTable;
using kv900emu::ControlServer;

namespace {

// Builds a table that exercises each argument kind and each way a handler ends. add takes name,
// usage text, minimum and maximum argument count and handler; the usage text comes back in "error
// usage: ..." replies, and the last argument of each reader names the value in error messages.
CommandTable _sampleTable()
{
    CommandTable table;
    table.add("port", "N", 1, 1, [](const CommandArgs &args) {
        return "port=" + std::to_string(args.number(0, 0, 4, "port"));
    });
    table.add("scale", "X", 1, 1, [](const CommandArgs &args) {
        // The cast truncates, so "scale 2.5" replies "scale=2".
        return "scale=" + std::to_string(static_cast<int>(args.real(0, 0.0, 1000.0, "scale")));
    });
    table.add("fault", "open|read|write [on|off]", 1, 2, [](const CommandArgs &args) {
        const size_t nOp = args.choice(0, {"open", "read", "write"}, "operation");
        // choice returns the index of the matching word, and onOff reads as on when the argument
        // is absent: "fault read" gives "1 on".
        return std::to_string(nOp) + (args.onOff(1) ? " on" : " off");
    });
    table.add("refuse", "", 0, 0, [](const CommandArgs &) -> std::string {
        // A CommandError's text becomes the error reply as it stands.
        throw CommandError("not now");
    });
    table.add("quiet", "", 0, 0, [](const CommandArgs &) { return std::string(); });
    table.add("crash", "", 0, 0, [](const CommandArgs &) -> std::string {
        // Any other exception is reported as "error internal: " followed by its text.
        throw std::out_of_range("slot 9 of 5");
    });
    return table;
}

// Connects a raw client socket, for exchanges the one-shot client cannot express.
int _connectRaw(const QString &szPath)
{
    const int nFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = szPath.toLocal8Bit();
    // The zero-initialised address supplies the null after the copied bytes.
    memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // On failure the socket is closed and -1 returned, which the tests check with nFd >= 0.
    if (::connect(nFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(nFd);
        return -1;
    }
    return nFd;
}

// Reads until nLines newline-terminated lines arrived or the peer closed.
QByteArray _readLines(int nFd, int nLines)
{
    QByteArray data;
    char buffer[256];
    // recv may deliver part of a line or several lines, so the count is taken over everything
    // received so far; 0 (peer closed) or -1 ends the loop early, and the caller then gets fewer
    // lines.
    while (data.count('\n') < nLines) {
        const ssize_t n = recv(nFd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, static_cast<int>(n));
    }
    return data;
}

} // namespace

// Tests the request table and the control server without the daemon.
class TestControl : public QObject {
    Q_OBJECT

private slots:
    void parsesRequests_data();
    void parsesRequests();
    void serverAnswersEachLineInOrder();
    void serverRejectsOverlongRequest();
    void serverSocketFileHandling();
};

// Each row pairs a request with its full reply. Hex is accepted, while a sign, overflow or
// trailing junk is reported as "not a number". The real's range message carries no bounds, while
// the number's does.
void TestControl::parsesRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::newRow("number") << "port 3" << "ok port=3";
    QTest::newRow("hex number") << "port 0x4" << "ok port=4";
    QTest::newRow("extra blanks") << "  port\t 2  " << "ok port=2";
    QTest::newRow("number above range") << "port 5" << "error port 5 is out of range 0..4";
    QTest::newRow("negative number") << "port -1" << "error port must be a number, not \"-1\"";
    QTest::newRow("signed number") << "port +1" << "error port must be a number, not \"+1\"";
    QTest::newRow("overflowing number") << "port 99999999999999999999999"
                                        << "error port must be a number, not \"99999999999999999999999\"";
    QTest::newRow("junk after digits") << "port 2x" << "error port must be a number, not \"2x\"";
    QTest::newRow("real") << "scale 2.5" << "ok scale=2";
    QTest::newRow("real not finite") << "scale nan" << "error scale must be a number, not \"nan\"";
    QTest::newRow("real out of range") << "scale 1001" << "error scale 1001 is out of range";
    QTest::newRow("choice default on") << "fault read" << "ok 1 on";
    QTest::newRow("choice off") << "fault write off" << "ok 2 off";
    QTest::newRow("bad choice") << "fault erase"
                                << "error operation must be one of open|read|write, not \"erase\"";
    QTest::newRow("bad switch") << "fault open maybe"
                                << "error switch must be one of off|on|0|1, not \"maybe\"";
    // Too few and too many arguments both answer with the usage text given to add.
    QTest::newRow("too few arguments") << "port" << "error usage: port N";
    QTest::newRow("too many arguments") << "port 1 2" << "error usage: port N";
    QTest::newRow("handler refuses") << "refuse" << "error not now";
    QTest::newRow("empty ok") << "quiet" << "ok";
    QTest::newRow("handler fault") << "crash" << "error internal: slot 9 of 5";
    QTest::newRow("unknown command") << "explode 1" << "error unknown command \"explode\"";
    // A request of only blanks is refused before any lookup.
    QTest::newRow("empty request") << "   " << "error empty request";
}

void TestControl::parsesRequests()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    // A fresh table per row, and the whole reply text is compared.
    const CommandTable table = _sampleTable();
    QCOMPARE(QString::fromStdString(table.dispatch(request.toStdString())), reply);
}

void TestControl::serverAnswersEachLineInOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString szPath = dir.filePath("c.sock");
    const CommandTable table = _sampleTable();
    // A handler text with line breaks must still come back as one line.
    ControlServer server(szPath.toStdString(), [&table](const std::string &szRequest) {
        return szRequest == "multi" ? std::string("ok a\nb") : table.dispatch(szRequest);
    });
    std::string szError;
    // start reports why it failed in szError.
    QVERIFY2(server.start(szError), szError.c_str());

    const int nFd = _connectRaw(szPath);
    QVERIFY(nFd >= 0);
    // Three requests in one write, the last split over two writes.
    const QByteArray first = "port 1\nmulti\nfault op";
    QCOMPARE(send(nFd, first.constData(), static_cast<size_t>(first.size()), 0), static_cast<ssize_t>(first.size()));
    QCOMPARE(send(nFd, "en\n", 3, 0), static_cast<ssize_t>(3));
    // Three lines in request order; the line break inside "ok a\nb" came back as a space.
    const QByteArray replies = _readLines(nFd, 3);
    close(nFd);
    QCOMPARE(replies, QByteArray("ok port=1\nok a b\nok 0 on\n"));

    // The one-shot client sees the same server.
    const auto reply = kv900emu::sendControlRequest(szPath.toStdString(), "port 9", szError);
    QVERIFY2(reply.has_value(), szError.c_str());
    QCOMPARE(QString::fromStdString(*reply), QString("error port 9 is out of range 0..4"));
    QVERIFY(!kv900emu::isOkReply(*reply));
    QVERIFY(kv900emu::isOkReply("ok"));
    // "okay" is rejected although it begins with "ok".
    QVERIFY(!kv900emu::isOkReply("okay"));
    // A request with a line break would be two requests: the client refuses it.
    QVERIFY(!kv900emu::sendControlRequest(szPath.toStdString(), "port 1\nport 2", szError));
}

void TestControl::serverRejectsOverlongRequest()
{
    QTemporaryDir dir;
    const QString szPath = dir.filePath("c.sock");
    // Counts handler calls, so the end of the test can show the overlong request never reached it.
    std::atomic<int> nHandled {0};
    ControlServer server(szPath.toStdString(), [&nHandled](const std::string &) {
        ++nHandled;
        return std::string("ok");
    });
    std::string szError;
    QVERIFY2(server.start(szError), szError.c_str());
    const int nFd = _connectRaw(szPath);
    QVERIFY(nFd >= 0);
    // 100 bytes past the limit and no line break; the exact reply below puts the limit at 4096
    // bytes. MSG_NOSIGNAL turns a write to a closed connection into an error instead of SIGPIPE.
    const QByteArray flood(static_cast<int>(ControlServer::kMaxRequestLength) + 100, 'a');
    QCOMPARE(send(nFd, flood.constData(), static_cast<size_t>(flood.size()), MSG_NOSIGNAL),
             static_cast<ssize_t>(flood.size()));
    const QByteArray reply = _readLines(nFd, 1);
    QCOMPARE(reply, QByteArray("error request longer than 4096 bytes\n"));
    // The server then closes the connection.
    char c;
    // recv returning 0 is the orderly close by the server.
    QCOMPARE(recv(nFd, &c, 1, 0), static_cast<ssize_t>(0));
    close(nFd);
    QCOMPARE(nHandled.load(), 0);
    // And still serves others.
    QVERIFY(kv900emu::sendControlRequest(szPath.toStdString(), "x", szError).has_value());
}

void TestControl::serverSocketFileHandling()
{
    QTemporaryDir dir;
    const auto handler = [](const std::string &) { return std::string("ok"); };
    std::string szError;

    // Only the owner may talk to the socket, and stop() removes it.
    const QString szPath = dir.filePath("c.sock");
    {
        // Even under the most permissive mask; the process's own mask is left as it was.
        const mode_t nMask = umask(0);
        ControlServer server(szPath.toStdString(), handler);
        const bool bStarted = server.start(szError);
        QCOMPARE(umask(nMask), mode_t(0));
        QVERIFY2(bStarted, szError.c_str());
        struct stat info {};
        QCOMPARE(stat(szPath.toLocal8Bit().constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // Mode 0600 even with mask 0, so start sets the mode itself.
        QCOMPARE(info.st_mode & 0777, 0600u);

        // A second server on a live socket is refused and leaves the first one working.
        ControlServer second(szPath.toStdString(), handler);
        QVERIFY(!second.start(szError));
        QVERIFY2(QString::fromStdString(szError).contains("already listens"), szError.c_str());
        QVERIFY(kv900emu::sendControlRequest(szPath.toStdString(), "x", szError).has_value());
    }
    // Leaving the scope destroys both servers, and the socket file is gone.
    QVERIFY(!QFile::exists(szPath));

    // A socket file nobody listens on (a killed daemon's) is replaced.
    {
        // A socket bound and then closed leaves a socket file with no listener behind it.
        const int nFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        strcpy(address.sun_path, szPath.toLocal8Bit().constData());
        QCOMPARE(bind(nFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        close(nFd);
        QVERIFY(QFile::exists(szPath));
        ControlServer server(szPath.toStdString(), handler);
        // start replaces that file and listens.
        QVERIFY2(server.start(szError), szError.c_str());
        QVERIFY(kv900emu::sendControlRequest(szPath.toStdString(), "x", szError).has_value());
    }

    // Any other file at the path is not ours to delete.
    const QString szFile = dir.filePath("precious");
    {
        QFile file(szFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of the block, so its four bytes are written before the
        // server looks at the path.
        file.write("data");
    }
    ControlServer server(szFile.toStdString(), handler);
    // Refused with "not a socket", and the file below still holds its data.
    QVERIFY(!server.start(szError));
    QVERIFY2(QString::fromStdString(szError).contains("not a socket"), szError.c_str());
    QFile file(szFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("data"));

    // A path too long for a socket address is reported, not truncated.
    ControlServer tooLong(dir.filePath(QString(120, 'x')).toStdString(), handler);
    QVERIFY(!tooLong.start(szError));
    QVERIFY2(QString::fromStdString(szError).contains("longer than"), szError.c_str());
}

QTEST_GUILESS_MAIN(TestControl)
#include "tst_emulator_control.moc"

// History mode: which connection a form's data components get, and the history
// connection's failure.
#include "FormFixture.h"
#include "TestForms.h"

#include <QElapsedTimer>
#include <QPointer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP port that accepts connections and never answers: a history server that hangs.
class SilentServer
{
public:
    // The port in the zeroed address is 0, so the system picks a free one and getsockname reads it
    // back. Nothing calls accept: the kernel completes the handshake from the listen backlog, so a
    // client connects and then waits for a reply.
    SilentServer() : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 8);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        // The socket address holds the port in network byte order, while the connection string
        // needs the plain number.
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

// Asks the server itself, which proves where the connection leads rather than how it was
// configured. The value is the first column of the first row of the first result.
QString currentDatabase(db::Connection* connection)
{
    return connection->run(QStringLiteral("SELECT current_database()"))
        .first()
        .rows.first()
        .first()
        .toString();
}

} // namespace

using HistoryMode = FormFixture;

TEST_F(HistoryMode, AppTagAndFlagChooseTheConnection)
{
    testsupport::TestDatabase history(testsupport::TestDatabase::Kind::History);
    host.setText(&THostContext::HistoryConnStr, history.connectionString());
    struct Case
    {
        int appTag;
        int historyFlag;
        bool history;
    };
    // History needs both a fitting AppTag and the flag: 33 gets it with flag 1 but not with 0, and
    // AppTag 1 stays on the host's connection even with the flag set.
    const Case cases[] = {{33, 0, false}, {33, 1, true}, {8, 1, true}, {1, 1, false}};
    for (const Case& c : cases) {
        host.record.AppTag = c.appTag;
        host.record.HistoryFlag = c.historyFlag;
        // A QPointer turns null when its object is destroyed. It is declared outside the form's
        // block so that it can be read after the form is gone: null for a history connection,
        // still set for the host's own.
        QPointer<db::Connection> connection;
        {
            TestForm form;
            connection = form.qryTemp->connection();
            EXPECT_EQ(form.spTemp->connection(), connection.data());
            EXPECT_EQ(form.spTemp->timeout(), 0);
            EXPECT_EQ(form.cbbDept->connection(), connection.data());
            EXPECT_EQ(form.edtSearchSellmanager->connection(), connection.data());
            EXPECT_EQ(connection.data() != host.record.Connection, c.history)
                << "AppTag " << c.appTag << " HistoryFlag " << c.historyFlag;
            if (c.history) {
                EXPECT_EQ(connection->objectName(), QStringLiteral("acnHistoryDB") + "TestForm");
                EXPECT_EQ(currentDatabase(connection), history.name());
            }
        }
        EXPECT_EQ(connection.isNull(), c.history) << "the form frees its history connection";
    }
}

TEST_F(HistoryMode, HistoryModulesByExactName)
{
    testsupport::TestDatabase history(testsupport::TestDatabase::Kind::History);
    host.setText(&THostContext::HistoryConnStr, history.connectionString());
    struct Case
    {
        const char* dllName;
        bool history;
    };
    // The match is case-sensitive. AppTag keeps the fixture's 1, which the test above shows does
    // not select history, so the name alone decides here.
    const Case cases[] = {{"D_HistoryReport", true},
                          {"D_QPNHistoryReport", true},
                          {"d_historyreport", false},
                          {"", false}};
    for (const Case& c : cases) {
        TestForm form;
        AssignConnections(&form, QString::fromLatin1(c.dllName));
        EXPECT_EQ(form.qryTemp->connection() != host.record.Connection, c.history) << c.dllName;
    }
}

TEST_F(HistoryMode, UnreachableServerIsReportedWithinTheTimeOutWithoutTheSecret)
{
    SilentServer server;
    // The password is a recognisable text so that the end of the test can search the dialog's
    // detail for it.
    host.setText(&THostContext::HistoryConnStr,
                 QStringLiteral("host=127.0.0.1 port=%1 dbname=history user=report "
                                "password=s3cret-history")
                     .arg(server.port()));
    host.record.AppTag = 33;
    host.record.HistoryFlag = 1;
    struct Case
    {
        const char* formName;
        bool message;
    };
    // The connection fails in both cases, but a form named Temp_Operate must stay silent about it.
    const Case cases[] = {{"TestForm", true}, {"Temp_Operate", false}};
    for (const Case& c : cases) {
        // Set back to 1 for each case, so that the 0 checked below must come from this form's
        // failed attempt.
        host.record.HistoryState = 1;
        // A responder for each case records only that form's windows, and with no scripted answers
        // it closes them.
        DialogResponder responder;
        QElapsedTimer timer;
        timer.start();
        // The connection attempt happens inside the constructor, so the timer around it measures
        // how long a hanging server can hold up a form.
        TestForm form(nullptr, false, QString::fromLatin1(c.formName));
        EXPECT_LT(timer.elapsed(), 4000) << c.formName;
        EXPECT_EQ(host.record.HistoryState, 0) << c.formName;
        // The query still has a connection object after the failure, only a closed one.
        EXPECT_FALSE(form.qryTemp->connection()->isOpen());
        if (!c.message) {
            EXPECT_TRUE(responder.shown().empty()) << c.formName;
            continue;
        }
        // An ASSERT, because the lines below index the first window and must not run when there is
        // none.
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].message,
                  QStringLiteral("连接历史库服务器失败，请检查配置文件正确！"));
        EXPECT_FALSE(responder.shown()[0].detail.contains(QStringLiteral("s3cret")));
    }
}

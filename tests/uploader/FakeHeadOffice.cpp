/*
 * Speaks enough of PostgreSQL's wire protocol over a Unix socket for a client to connect and be
 * sent prepared bytes. The constructor binds the socket in a temporary folder and starts a thread,
 * which takes one client at a time through the startup exchange and then the request loop. The
 * static helpers frame messages that a test joins into an answer. Greeting, answer and listener
 * are set before the thread starts, so the atomic stop flag is the state both threads share while
 * it runs.
 */
#include "FakeHeadOffice.h"

#include <QtEndian>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int port = 5432;
// These two codes stand where a startup message otherwise carries its protocol version, which is
// how talk() tells them apart.
constexpr quint32 sslRequest = 80877103;
constexpr quint32 gssRequest = 80877104;

QByteArray int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray int16(qint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray text(const char* value) { return QByteArray(value) + '\0'; }

// Reads exactly `size` bytes, giving up when the fake stops or the client goes.
bool readExactly(int socket, char* into, qsizetype size, const std::atomic<bool>& stop)
{
    while (size > 0) {
        pollfd ready{socket, POLLIN, 0};
        // The wait is cut into 100 ms pieces so that a silent client cannot keep the destructor
        // waiting in join().
        if (poll(&ready, 1, 100) <= 0) {
            if (stop.load())
                return false;
            continue;
        }
        // A stream may hand over fewer bytes than asked for, so the loop goes on with the rest; 0
        // means the client closed its end.
        const ssize_t got = read(socket, into, size_t(size));
        if (got <= 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

bool writeAll(int socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error return; otherwise
        // SIGPIPE would end the whole test process.
        const ssize_t wrote = send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote <= 0)
            return false;
        sent += wrote;
    }
    return true;
}

QByteArray welcome()
{
    QByteArray bytes = FakeHeadOffice::message('R', int32(0));
    for (const auto& [name, value] : {std::pair{"server_version", "15.0"}, {"client_encoding", "UTF8"},
                                      {"standard_conforming_strings", "on"}, {"DateStyle", "ISO, YMD"},
                                      {"integer_datetimes", "on"}})
        bytes += FakeHeadOffice::message('S', text(name) + text(value));
    // The process id and key of a session, which a client expects before the first ready message;
    // nothing here reads them back.
    bytes += FakeHeadOffice::message('K', int32(1) + int32(2));
    return bytes + FakeHeadOffice::message('Z', "I");
}

} // namespace

FakeHeadOffice::FakeHeadOffice(QByteArray greeting, QByteArray answer, bool closeAfterAnswer)
    : m_greeting(std::move(greeting)), m_answer(std::move(answer)), m_closeAfterAnswer(closeAfterAnswer)
{
    // A PostgreSQL client given a folder as host looks for a socket of this name in it, so the
    // port only picks the file name.
    const QByteArray path = (m_directory.path() + QStringLiteral("/.s.PGSQL.%1").arg(port)).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because the terminating zero needs the last byte.
    if (!m_directory.isValid() || size_t(path.size()) >= sizeof address.sun_path)
        throw std::runtime_error("no place for the fake head office's socket");
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 8) != 0)
        throw std::runtime_error("the fake head office cannot listen");
    // Started last: serve() polls m_listener at once, and a throw further up must not meet a
    // running thread.
    m_thread = std::thread([this] { serve(); });
}

FakeHeadOffice::~FakeHeadOffice()
{
    m_stop.store(true);
    m_thread.join();
    // Closed only after the join, since the thread polls and accepts on this descriptor until it
    // ends.
    close(m_listener);
}

QString FakeHeadOffice::connectionString() const
{
    return QStringLiteral("host=%1 port=%2 user=fake dbname=fake").arg(m_directory.path()).arg(port);
}

QByteArray FakeHeadOffice::message(char type, const QByteArray& body)
{
    // The length counts itself but not the type byte: message('Z', "I") is Z, then 5 in four
    // bytes, then I.
    return QByteArray(1, type) + int32(qint32(body.size() + 4)) + body;
}

QByteArray FakeHeadOffice::answerOf(const QVector<QStringList>& rows)
{
    // Parse and bind are acknowledged anew for each of the three statements, while the single
    // ready message at the end answers their common sync.
    const QByteArray opened = message('1', {}) + message('2', {});
    QByteArray columns = int16(3);
    for (const char* name : {"openbarcheckoutid", "outcome", "left"})
        columns += text(name) + int32(0) + int16(0) + int32(25) + int16(-1) + int32(-1) + int16(0);
    QByteArray bytes = opened + message('n', {}) + message('C', text("BEGIN"));
    bytes += opened + message('T', columns);
    for (const QStringList& row : rows) {
        QByteArray fields = int16(qint16(row.size()));
        for (const QString& field : row) {
            const QByteArray value = field.toUtf8();
            fields += int32(qint32(value.size())) + value;
        }
        bytes += message('D', fields);
    }
    bytes += message('C', QByteArray("SELECT ") + QByteArray::number(rows.size()) + '\0');
    bytes += opened + message('n', {}) + message('C', text("COMMIT"));
    return bytes + message('Z', "I");
}

void FakeHeadOffice::serve()
{
    while (!m_stop.load()) {
        pollfd ready{m_listener, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Served on this thread, so a second client stays in the listen queue until the first
        // one's talk is over.
        talk(client);
        close(client);
    }
}

// The startup (a request for encryption is declined), then the greeting, or the client is
// let in and each request up to its sync point gets the answer.
void FakeHeadOffice::talk(int client)
{
    // After the refusal "N" the client sends its next startup message on the same connection,
    // hence the loop.
    for (;;) {
        char length[4];
        if (!readExactly(client, length, 4, m_stop))
            return;
        // The length includes its own four bytes; a declared length below 8 leaves no room for the
        // code and ends the talk.
        QByteArray startup(qFromBigEndian<qint32>(length) - 4, '\0');
        if (startup.size() < 4 || !readExactly(client, startup.data(), startup.size(), m_stop))
            return;
        const quint32 code = qFromBigEndian<quint32>(startup.constData());
        if (code != sslRequest && code != gssRequest)
            break;
        if (!writeAll(client, "N"))
            return;
    }
    if (!m_greeting.isEmpty()) {
        writeAll(client, m_greeting);
        return;
    }
    if (!writeAll(client, welcome()))
        return;
    for (;;) {
        char header[5];
        if (!readExactly(client, header, 5, m_stop))
            return;
        QByteArray body(qFromBigEndian<qint32>(header + 1) - 4, '\0');
        if (body.size() < 0 || !readExactly(client, body.data(), body.size(), m_stop))
            return;
        if (header[0] == 'X')
            return;
        // A simple query is answered as a rollback whatever its text says, and leaves the session
        // idle.
        if (header[0] == 'Q' && !writeAll(client, message('C', text("ROLLBACK")) + message('Z', "I")))
            return;
        // Other message types are read and dropped; only the sync brings the answer, so a request
        // of several messages gets it once.
        if (header[0] == 'S' && (!writeAll(client, m_answer) || m_closeAfterAnswer))
            return;
    }
}

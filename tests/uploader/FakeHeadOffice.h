#pragma once

// A head office that is not one: a socket where the uploader expects the head office's
// server, answering each request with what a test gives it, to show what the uploader
// does with bad input from the network side.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <atomic>
#include <thread>

class FakeHeadOffice
{
public:
    // `greeting` is sent in answer to the client's startup message instead of letting it in;
    // when it is empty the client is let in, and `answer` is sent in answer to each of its
    // requests (the messages up to a sync point). The connection is closed after the greeting,
    // and after an answer when `closeAfterAnswer`.
    FakeHeadOffice(QByteArray greeting, QByteArray answer, bool closeAfterAnswer = false);
    ~FakeHeadOffice();
    FakeHeadOffice(const FakeHeadOffice&) = delete;
    FakeHeadOffice& operator=(const FakeHeadOffice&) = delete;

    QString connectionString() const;

    // The server's messages, for the answers.
    static QByteArray message(char type, const QByteArray& body);
    // A request of three statements (BEGIN, a query of three text columns with these rows,
    // COMMIT) answered as a server would, row fields counted as they are given.
    static QByteArray answerOf(const QVector<QStringList>& rows);

private:
    void serve();
    void talk(int client);

    QByteArray m_greeting;
    QByteArray m_answer;
    bool m_closeAfterAnswer;
    QTemporaryDir m_directory;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

#pragma once
// A TCP client's connection while it is being made: it ends once, either connected (the
// socket is handed on, to become a TcpLink) or failed with the failure to tell. It never
// claims a connection that does not exist: a connect whose peer reads as none (the system
// told of a connection already gone) fails, and so does a connect that has heard nothing
// from the system past the system's own connect timeout (its answer was lost).
#include "net/WinsockErrors.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

class TcpAttempt : public QObject {
    Q_OBJECT
public:
    // A socket for host:port, from `localPort` (0: any), reading ahead at most
    // `readBuffer` bytes; throws AppError when the local port cannot be bound.
    TcpAttempt(const QString &host, quint16 port, quint16 localPort, qint64 readBuffer, QObject *parent);
    ~TcpAttempt() override;

    // Starts connecting (a literal address at once, a name after its lookup).
    void start();
    quint16 localPort() const;

    // How long a connect may wait for the system's answer: a little longer than the
    // system's own connect timeout. Tests shorten it; 0 puts the system's back.
    static void setAnswerBound(int ms);

Q_SIGNALS:
    void lookingUp();
    void connecting();
    // The connection is made; `socket` is the receiver's now.
    void connected(QTcpSocket *socket);
    void failed(const Failure &failure);

private:
    void onConnected();
    void fail(const Failure &f);

    QString m_host;
    quint16 m_port;
    QTcpSocket *m_socket;
    QTimer m_bound;
    bool m_over = false;
};

#pragma once
// Manual send: turning a text into a payload by the hex option or the encoding mode and
// handing it to the socket, and the manual send button.
#include <QObject>
#include <QString>
#include <QtGlobal>

class Connection;
class EncodingMenu;
class IpAddressEdit;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class StatusCounters;
class Winsock;

class ManualSend : public QObject {
    Q_OBJECT
public:
    // The controls manual send handles, reads or writes.
    struct Controls {
        QPushButton *CmdSend;
        QCheckBox *CheckSend;
        QPlainTextEdit *TxtSend;
        IpAddressEdit *ipHost;
        Winsock *Winsock1;
    };
    // Text payloads are converted by the mode the encoding menu chose.
    ManualSend(const Controls &controls, const EncodingMenu &encoding, Connection &connection,
               StatusCounters &counters, QObject *parent = nullptr);

    // Converts and sends one text payload; returns the byte count for the sent total.
    // Throws on a failure of the conversion (AppError) or a refusal of the socket
    // (SendRefused; a link that has just ended throws a plain AppError, its event follows).
    qint32 WinsockSend(QString &sendData);
    // The same conversion and send, but the count returned is the bytes the socket took for
    // sendData itself (the real-time send and the string repeater send their own text).
    qint32 winsockSendPayload(QString &sendData);

    void CmdSend_Click();

private:
    template <class Payload>
    qint64 handToSocket(const Payload &payload);
    qint32 sendConverted(QString &sendData, const QString &counted, bool wireCount);

    Controls m_ui;
    const EncodingMenu &m_encoding;
    Connection &m_connection;
    StatusCounters &m_counters;
};

#pragma once
// Manual send: turning a text into a payload by the hex option or the encoding mode and
// handing it to the socket, and the manual send button.
#include "codec/AppError.h"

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

// A send that the socket refused, told apart from a failure before any socket call (a text
// too long to count, say), which stays a plain AppError.
struct SendRefused : AppError {
    using AppError::AppError;
};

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
    // WinsockSend with the send area's text, as the manual and automatic sends hand it. A
    // text mode area too long to count throws before its text is built.
    qint32 sendArea();

    void CmdSend_Click();

private:
    template <class Payload>
    qint64 handToSocket(const Payload &payload);
    qint32 sendConverted(QString &sendData, const QPlainTextEdit *countedArea, bool wireCount);

    Controls m_ui;
    const EncodingMenu &m_encoding;
    Connection &m_connection;
    StatusCounters &m_counters;
};

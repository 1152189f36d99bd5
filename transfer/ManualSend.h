#pragma once
// Manual send and the encoding menu: turning a text into a payload by the hex option or
// the encoding mode and handing it to the socket, the manual send button, and the two
// menu entries that choose the mode, which this class owns.
#include <QObject>
#include <QString>
#include <QtGlobal>

class Connection;
class IpAddressEdit;
class QAction;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class StatusCounters;
class Winsock;

class ManualSend : public QObject {
    Q_OBJECT
public:
    // The controls manual send and the encoding menu handle, read or write.
    struct Controls {
        QPushButton *CmdSend;
        QCheckBox *CheckSend;
        QPlainTextEdit *TxtSend;
        IpAddressEdit *ipHost;
        QAction *GBCode;
        QAction *Unicode;
        Winsock *Winsock1;
    };
    ManualSend(const Controls &controls, Connection &connection, StatusCounters &counters,
               QObject *parent = nullptr);

    // Encoding::GB or Encoding::Unicode, as the menu chose it; GB at the start.
    qint16 encodeMode() const { return m_encodeMode; }

    // Converts and sends one text payload; returns the byte count for the sent total.
    // Throws on a failure of the conversion (AppError) or a refusal of the socket
    // (SendRefused; a link that has just ended throws a plain AppError, its event follows).
    qint32 WinsockSend(QString &sendData);
    // The same conversion and send, but the count returned is the bytes the socket took for
    // sendData itself (the real-time send and the string repeater send their own text).
    qint32 winsockSendPayload(QString &sendData);

    void CmdSend_Click();
    void GBCode_Click();
    void Unicode_Click();

private:
    template <class Payload>
    qint64 handToSocket(const Payload &payload);
    qint32 sendConverted(QString &sendData, const QString &counted, bool wireCount);

    Controls m_ui;
    Connection &m_connection;
    StatusCounters &m_counters;
    qint16 m_encodeMode;
};

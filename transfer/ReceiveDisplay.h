#pragma once
// Receive and display: fetching and formatting each arrival, the receive area with its
// size cap, which this class owns, and the clear button. The sender's address goes into
// the host and port fields, the arrival into the received total.
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <optional>

class EncodingMenu;
class IpAddressEdit;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class ReceiveArea;
class StatusCounters;
class Winsock;

class ReceiveDisplay : public QObject {
    Q_OBJECT
public:
    // The controls receive and display handle, read or write.
    struct Controls {
        QPlainTextEdit *TxtRecv;
        QCheckBox *CheckRecv;
        QPushButton *CmdClearR;
        IpAddressEdit *ipHost;
        QComboBox *ComboPort;
        Winsock *Winsock1;
    };
    // The text display decodes by the mode the encoding menu chose.
    ReceiveDisplay(const Controls &controls, const EncodingMenu &encoding, StatusCounters &counters,
                   QObject *parent = nullptr);

    ReceiveArea &area() { return *m_recvArea; }

    // Fetches one arrival and gives its display text, or nothing when that text is longer
    // than the receive area has room for (the area is then emptied, the text never shown).
    std::optional<QString> WinsockRecv(qint32 bytesTotal);
    void Winsock1_DataArrival(qint32 bytesTotal);
    void TxtRecv_Change();
    void CmdClearR_Click();

private:
    Controls m_ui;
    const EncodingMenu &m_encoding;
    StatusCounters &m_counters;
    ReceiveArea *m_recvArea;
};

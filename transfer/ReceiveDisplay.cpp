// Receive and display: fetching and formatting each arrival, the receive area with its
// size cap, and the clear button.
#include "transfer/ReceiveDisplay.h"

#include "platform/IpAddressEdit.h"
#include "transfer/StatusCounters.h"
#include "codec/ArrivalText.h"
#include "codec/Encoding.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/EncodingMenu.h"
#include "transfer/ReceiveArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

ReceiveDisplay::ReceiveDisplay(const Controls &controls, const EncodingMenu &encoding, StatusCounters &counters,
                               QObject *parent)
    : QObject(parent), m_ui(controls), m_encoding(encoding), m_counters(counters),
      m_recvArea(new ReceiveArea(m_ui.TxtRecv, this))
{
    m_recvArea->setRefreshHook([this] { m_counters.refreshRecvPanel(); });
    connect(m_ui.CmdClearR, &QPushButton::clicked, this, &ReceiveDisplay::CmdClearR_Click);
    connect(m_ui.Winsock1, &Winsock::DataArrival, this, &ReceiveDisplay::Winsock1_DataArrival);
    connect(m_recvArea, &ReceiveArea::edited, this, &ReceiveDisplay::TxtRecv_Change);
}

std::optional<QString> ReceiveDisplay::WinsockRecv(qint32 bytesTotal)
{
    QByteArray data;
    m_ui.Winsock1->GetData(data);
    // Only a text that fits in the area is ever shown; one that does not empties the area
    // whatever it says, so it is not built when its length can be told beforehand.
    return arrivalTextWithin(data, bytesTotal, m_ui.CheckRecv->checkState() != Qt::Unchecked,
                             m_encoding.encodeMode(), m_recvArea->room());
}

void ReceiveDisplay::Winsock1_DataArrival(qint32 bytesTotal)
{
    // One guard for the whole routine: the first failure ends it silently and the steps
    // already done stay done.
    guardRoutine([&] {
        const std::optional<QString> shown = WinsockRecv(bytesTotal);

        // The sender's address, so that a later send or reopen aims at it. Rewriting an
        // unchanged entry would change nothing but cost a widget update per arrival.
        const QString host = m_ui.Winsock1->RemoteHostIP();
        if (m_ui.ipHost->Text() != host)
            m_ui.ipHost->setText(host);
        const QString port = QString::number(m_ui.Winsock1->RemotePort());
        if (m_ui.ComboPort->currentText() != port)
            m_ui.ComboPort->setEditText(port);

        // A total that can grow no further keeps its value, but the data is still shown:
        // hiding every later arrival would take it from the user's view.
        try {
            m_counters.addReceived(bytesTotal);
        } catch (const AppError &) {
        }

        if (shown)
            m_recvArea->append(*shown);
        else
            m_recvArea->overflow();
        TxtRecv_Change();
        // Panel 2 and the caret follow with the area's next refresh, within the frame: a
        // panel rewritten per arrival would be repainted per arrival. The caret goes to the
        // end of the text however long the text counts in bytes, so the newest data is
        // always in view.
    });
}

void ReceiveDisplay::TxtRecv_Change()
{
    guardRoutine([&] { m_recvArea->applyCap(); });
}

void ReceiveDisplay::CmdClearR_Click()
{
    // The totals stay; they are reset from the status bar.
    guardRoutine([&] {
        m_recvArea->setText(QString());
        TxtRecv_Change();
        m_recvArea->flush();
    });
}

// Receive and display: fetching and formatting each arrival, the receive area with its
// size cap, and the clear button.
#include "app/frmMain.h"

#include "app/IpAddressEdit.h"
#include "app/StatusCounters.h"
#include "codec/Encoding.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/ReceiveArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

std::optional<QString> frmMain::WinsockRecv(qint32 bytesTotal)
{
    QByteArray data;
    Winsock1->GetData(data);
    // Only a text that fits in the area is ever shown; one that does not empties the area
    // whatever it says, so it is not built when its length can be told beforehand.
    return ArrivalTextWithin(data, bytesTotal, CheckRecv->checkState() != Qt::Unchecked, m_manualSend->encodeMode(),
                             RecvArea->Room());
}

void frmMain::Winsock1_DataArrival(qint32 bytesTotal)
{
    // One guard for the whole routine: the first failure ends it silently and the steps
    // already done stay done.
    GuardRoutine([&] {
        const std::optional<QString> shown = WinsockRecv(bytesTotal);

        // The sender's address, so that a later send or reopen aims at it. Rewriting an
        // unchanged entry would change nothing but cost a widget update per arrival.
        const QString host = Winsock1->RemoteHostIP();
        if (ipHost->Text() != host)
            ipHost->setText(host);
        const QString port = QString::number(Winsock1->RemotePort());
        if (ComboPort->currentText() != port)
            ComboPort->setEditText(port);

        // A total that can grow no further keeps its value, but the data is still shown:
        // hiding every later arrival would take it from the user's view.
        try {
            m_counters->addReceived(bytesTotal);
        } catch (const AppError &) {
        }

        if (shown)
            RecvArea->Append(*shown);
        else
            RecvArea->Overflow();
        TxtRecv_Change();
        // Panel 2 and the caret follow with the area's next refresh, within the frame: a
        // panel rewritten per arrival would be repainted per arrival. The caret goes to the
        // end of the text however long the text counts in bytes, so the newest data is
        // always in view.
    });
}

void frmMain::TxtRecv_Change()
{
    GuardRoutine([&] { RecvArea->ApplyCap(); });
}

void frmMain::CmdClearR_Click()
{
    // The totals stay; they are reset from the status bar.
    GuardRoutine([&] {
        RecvArea->SetText(QString());
        TxtRecv_Change();
        RecvArea->Flush();
    });
}

void frmMain::wireTransfer()
{
    RecvArea = new ReceiveArea(TxtRecv, this);
    RecvArea->SetRefreshHook([this] { m_counters->refreshRecvPanel(); });
    connect(CmdClearR, &QPushButton::clicked, this, &frmMain::CmdClearR_Click);
    connect(Winsock1, &Winsock::DataArrival, this, &frmMain::Winsock1_DataArrival);
    connect(RecvArea, &ReceiveArea::Edited, this, &frmMain::TxtRecv_Change);
}

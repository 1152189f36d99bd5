// Turning a text into a payload and sending it, and the manual send button.
#include "app/frmMain.h"

#include "app/IpAddressEdit.h"
#include "app/MsgBox.h"
#include "app/Totals.h"
#include "app/TextBoxText.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>


// Converts by the hex option or the encoding mode and hands the bytes to the socket. In
// hex mode the count is that of the parsed bytes; in text mode it is CountBytes of
// `counted`, taken before anything is sent, so a text too long to count is not sent.
static qint32 SendConverted(frmMain &w, QString &sendData, const QString &counted)
{
    if (w.CheckSend->checkState() != Qt::Unchecked) {
        qint32 count = 0;
        const QByteArray bytes = ModPubFun::HexStrToBytes(sendData, count);
        if (count == 0)
            return 0;
        w.Winsock1->SendData(bytes);
        return count;
    }
    const qint16 count = ModPubFun::CountBytes(counted);
    if (EncodeMode == Encoding::GB)
        w.Winsock1->SendData(sendData);
    else
        w.Winsock1->SendData(Encoding::ToUtf16LE(sendData));
    return count;
}

qint32 frmMain::WinsockSend(QString &sendData)
{
    // The count is that of the send area as it stands; for the manual and automatic sends
    // the payload is that same text.
    return SendConverted(*this, sendData, TextBoxText(TxtSend));
}

qint32 frmMain::WinsockSendPayload(QString &sendData)
{
    return SendConverted(*this, sendData, sendData);
}

void frmMain::CmdSend_Click()
{
    // Each step is guarded on its own: a failing step is skipped and the next one runs.
    bool ready = false;
    ResumeNext([&] { ready = LinkReady(); });
    if (!ready) {
        ResumeNext([&] { MsgBox(MsgNotConnected); });
        return;
    }
    ResumeNext([&] { Winsock1->setRemoteHost(ipHost->Text()); });
    bool sent = false;
    qint32 n = 0;
    try {
        QString text = TextBoxText(TxtSend);
        n = WinsockSend(text);
        sent = true;
    } catch (const AppError &e) {
        // In text mode an overflow means the area was too long to count: nothing left, and
        // the user is told rather than left guessing.
        if (e.Number == AppErr::Overflow)
            ResumeNext([&] { MsgBox(MsgTextTooLong); });
    } catch (...) {
    }
    if (sent)
        ResumeNext([&] { AddToTotal(SendTotal, n); });
    ResumeNext([&] { RefreshSendPanel(); });
}

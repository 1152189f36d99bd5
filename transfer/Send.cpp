// Turning a text into a payload and sending it, and the manual send button.
#include "app/frmMain.h"

#include "app/IpAddressEdit.h"
#include "app/MsgBox.h"
#include "app/StatusCounters.h"
#include "app/TextBoxText.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

// Hands a payload to the socket; its refusal is raised as SendRefused. A link that has
// just ended is not such a refusal: the socket's own event about it follows and tells.
template <class Payload>
static qint64 HandToSocket(frmMain &w, const Payload &payload)
{
    try {
        return w.Winsock1->SendData(payload);
    } catch (const AppError &e) {
        if (e.Number == WinsockErr::Shutdown)
            throw;
        throw SendRefused(e.Number, e.Description);
    }
}

// Converts by the hex option or the encoding mode and hands the bytes to the socket. A
// text too long to count (CountBytes of `counted`) is not sent at all. Returns the count
// for the sent total: with `wireCount` the bytes the socket took, otherwise the parsed
// bytes in hex mode and CountBytes of `counted` in text mode.
static qint32 SendConverted(frmMain &w, QString &sendData, const QString &counted, bool wireCount)
{
    if (w.CheckSend->checkState() != Qt::Unchecked) {
        qint32 count = 0;
        const QByteArray bytes = ModPubFun::HexStrToBytes(sendData, count);
        if (count == 0)
            return 0;
        const qint64 sent = HandToSocket(w, bytes);
        return wireCount ? qint32(sent) : count;
    }
    const qint16 count = ModPubFun::CountBytes(counted);
    const qint64 sent = EncodeMode == Encoding::GB ? HandToSocket(w, sendData)
                                                   : HandToSocket(w, Encoding::ToUtf16LE(sendData));
    return wireCount ? qint32(sent) : count;
}

qint32 frmMain::WinsockSend(QString &sendData)
{
    // The count is that of the send area as it stands; for the manual and automatic sends
    // the payload is that same text.
    return SendConverted(*this, sendData, TextBoxText(TxtSend), false);
}

qint32 frmMain::WinsockSendPayload(QString &sendData)
{
    // The bytes that actually left: a character the code page writes in more bytes than
    // the counting rule gives it is counted as sent.
    return SendConverted(*this, sendData, sendData, true);
}

void frmMain::CmdSend_Click()
{
    // Each step is guarded on its own: a failing step is skipped and the next one runs.
    bool ready = false;
    ResumeNext([&] { ready = m_connection->linkReady(); });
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
    } catch (const SendRefused &e) {
        ResumeNext([&] { MsgBox(MsgSendRefused(e.Description)); });
    } catch (const AppError &e) {
        // In text mode an overflow means the area was too long to count: nothing left, and
        // the user is told rather than left guessing.
        if (e.Number == AppErr::Overflow)
            ResumeNext([&] { MsgBox(MsgTextTooLong); });
    } catch (...) {
    }
    // Nothing sent adds nothing; the panel is rewritten all the same.
    m_counters->addSent(sent ? n : 0);
}

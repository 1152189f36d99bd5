// Turning a text into a payload and sending it, and the manual send button.
#include "transfer/ManualSend.h"

#include "platform/IpAddressEdit.h"
#include "platform/MsgBox.h"
#include "transfer/StatusCounters.h"
#include "platform/TextBoxText.h"
#include "codec/Encoding.h"
#include "codec/ModPubFun.h"
#include "codec/AppError.h"
#include "transfer/Connection.h"
#include "transfer/EncodingMenu.h"
#include "net/Winsock.h"
#include "net/WinsockErrors.h"
#include "transfer/Messages.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

ManualSend::ManualSend(const Controls &controls, const EncodingMenu &encoding, Connection &connection,
                       StatusCounters &counters, QObject *parent)
    : QObject(parent), m_ui(controls), m_encoding(encoding), m_connection(connection), m_counters(counters)
{
    connect(m_ui.CmdSend, &QPushButton::clicked, this, &ManualSend::CmdSend_Click);
}

// Hands a payload to the socket; its refusal is raised as SendRefused. A link that has
// just ended is not such a refusal: the socket's own event about it follows and tells.
template <class Payload>
qint64 ManualSend::handToSocket(const Payload &payload)
{
    try {
        return m_ui.Winsock1->SendData(payload);
    } catch (const AppError &e) {
        if (e.Number == WinsockErr::Shutdown)
            throw;
        throw SendRefused(e.Number, e.Description);
    }
}

// Converts by the hex option or the encoding mode and hands the bytes to the socket. A
// text too long to count (CountBytes of the text of `countedArea`, or of sendData itself
// without one) is not sent at all. Returns the count for the sent total: with `wireCount`
// the bytes the socket took, otherwise the parsed bytes in hex mode and that CountBytes in
// text mode.
qint32 ManualSend::sendConverted(QString &sendData, const QPlainTextEdit *countedArea, bool wireCount)
{
    if (m_ui.CheckSend->checkState() != Qt::Unchecked) {
        qint32 count = 0;
        QString message;
        const QByteArray bytes = ModPubFun::HexStrToBytes(sendData, count, message);
        if (!message.isEmpty())
            msgBox(message);
        if (count == 0)
            return 0;
        const qint64 sent = handToSocket(bytes);
        return wireCount ? qint32(sent) : count;
    }
    const qint16 mode = m_encoding.encodeMode();
    const qint16 count = countedArea ? textBoxCount(countedArea, mode) : ModPubFun::CountBytes(sendData, mode);
    const qint64 sent = mode == Encoding::GB ? handToSocket(sendData)
                                                   : handToSocket(Encoding::toUtf16LE(sendData));
    return wireCount ? qint32(sent) : count;
}

qint32 ManualSend::WinsockSend(QString &sendData)
{
    // The count is that of the send area as it stands; for the manual and automatic sends
    // the payload is that same text.
    return sendConverted(sendData, m_ui.TxtSend, false);
}

qint32 ManualSend::winsockSendPayload(QString &sendData)
{
    // The bytes that actually left: a character the code page writes in more bytes than
    // the counting rule gives it is counted as sent.
    return sendConverted(sendData, nullptr, true);
}

qint32 ManualSend::sendArea()
{
    if (m_ui.CheckSend->checkState() == Qt::Unchecked) {
        textBoxCount(m_ui.TxtSend, m_encoding.encodeMode());
        QString text = textBoxText(m_ui.TxtSend);
        return WinsockSend(text);
    }
    // A line break is no hex, so the hex codec refuses the text at its first break at the
    // latest: the first line and that break decide, whatever follows them.
    bool breakFollows = false;
    QString text = sendForm(textBoxFirstLine(m_ui.TxtSend, breakFollows));
    if (breakFollows)
        text += QStringLiteral("\r\n");
    return WinsockSend(text);
}

void ManualSend::CmdSend_Click()
{
    // Each step is guarded on its own: a failing step is skipped and the next one runs.
    if (!m_connection.linkReady()) {
        resumeNext([&] { msgBox(MsgNotConnected); });
        return;
    }
    resumeNext([&] { m_ui.Winsock1->setRemoteHost(m_ui.ipHost->Text()); });
    bool sent = false;
    qint32 n = 0;
    try {
        n = sendArea();
        sent = true;
    } catch (const SendRefused &e) {
        resumeNext([&] { msgBox(MsgSendRefused(e.Description)); });
    } catch (const AppError &e) {
        // In text mode an overflow means the area was too long to count: nothing left, and
        // the user is told rather than left guessing.
        if (e.Number == AppErr::Overflow)
            resumeNext([&] { msgBox(MsgTextTooLong); });
    } catch (const std::bad_alloc &) {
    }
    // Nothing sent adds nothing; the panel is rewritten all the same.
    m_counters.addSent(sent ? n : 0);
}

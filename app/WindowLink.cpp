/*
 * Forwards the repeat dialogs' calls to the window's subsystems and keeps only references, so the
 * four objects must outlive it.
 */
#include "app/WindowLink.h"

#include "net/Winsock.h"
#include "transfer/Connection.h"
#include "transfer/ManualSend.h"
#include "transfer/StatusCounters.h"

WindowLink::WindowLink(const Connection &connection, ManualSend &manualSend, Winsock &winsock,
                       StatusCounters &counters)
    : m_connection(connection), m_manualSend(manualSend), m_winsock(winsock), m_counters(counters)
{
}

bool WindowLink::linkReady() const { return m_connection.linkReady(); }

qint64 WindowLink::sendText(QString &text) { return m_manualSend.winsockSendPayload(text); }

// Goes straight to the socket, without the manual send's conversion.
qint64 WindowLink::sendBytes(const QByteArray &bytes) { return m_winsock.SendData(bytes); }

bool WindowLink::addToSentTotal(qint64 bytes) { return m_counters.addSent(bytes); }

quint64 WindowLink::lastSendId() const { return m_winsock.lastSendId(); }

void WindowLink::watchSendCuts(QObject *context, std::function<void(const SendCut &)> f)
{
    // Qt drops the connection when context is destroyed, so f is not called after that.
    QObject::connect(&m_winsock, &Winsock::sendCut, context, std::move(f));
}

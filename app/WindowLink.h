#pragma once
// The repeat dialogs' way to send: the link test, the manual send's conversion, the socket
// and the sent total of the window.
#include "dialogs/RepeatLink.h"

class Connection;
class ManualSend;
class StatusCounters;
class Winsock;

class WindowLink : public RepeatLink {
public:
    WindowLink(const Connection &connection, ManualSend &manualSend, Winsock &winsock, StatusCounters &counters);
    bool linkReady() const override;
    qint64 sendText(QString &text) override;
    qint64 sendBytes(const QByteArray &bytes) override;
    bool addToSentTotal(qint64 bytes) override;
    quint64 lastSendId() const override;
    void watchSendCuts(QObject *context, std::function<void(const SendCut &)> f) override;

private:
    const Connection &m_connection;
    ManualSend &m_manualSend;
    Winsock &m_winsock;
    StatusCounters &m_counters;
};

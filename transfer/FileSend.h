#pragma once
// One-shot file send: a file chosen in the file dialog goes over the open TCP connection
// as its raw bytes, streamed by the socket as the link drains; the sent total follows
// each block handed on.
#include "net/PendingSends.h"

#include <QList>
#include <QObject>

#include <memory>

class CommonDialog;
struct SendCut;
class QAction;
class QWidget;
class StatusCounters;
class Winsock;

class FileSend : public QObject {
    Q_OBJECT
public:
    // The controls the file send handles, reads or writes; the file dialog opens over
    // `owner`.
    struct Controls {
        QAction *sending;
        CommonDialog *CommonDialog1;
        Winsock *Winsock1;
        QWidget *owner;
    };
    FileSend(const Controls &controls, StatusCounters &counters, QObject *parent = nullptr);

    void sending_Click();

private:
    void onFileSent(qint64 bytes);
    void onSendCut(const SendCut &cut);

    Controls m_ui;
    StatusCounters &m_counters;
    // The files handed to the socket whose end is not yet known.
    PendingSends m_pending;
    // The files the socket is still reading: how much of each it has read, and how much of
    // that the total has counted.
    struct Reading {
        quint64 id = 0;
        qint64 length = 0;
        std::shared_ptr<qint64> read;
        qint64 counted = 0;
    };
    QList<Reading> m_reading;
};

#pragma once
// One-shot file send: a file chosen in the file dialog goes over the open TCP connection
// as its raw bytes, streamed by the socket as the link drains; the sent total follows
// each block handed on.
#include <QList>
#include <QObject>
#include <utility>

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
    void onSendCut(const SendCut &cut);

    Controls m_ui;
    StatusCounters &m_counters;
    // The files handed to the socket (send number, length) whose end is not yet known.
    QList<std::pair<quint64, qint64>> m_files;
};

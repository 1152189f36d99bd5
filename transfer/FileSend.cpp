// One-shot file send: a file chosen in the file dialog goes over the open TCP connection
// as its raw bytes. The socket streams it from the file as the link drains, so the window
// is not held and the file is never in memory whole.
#include "transfer/FileSend.h"

#include "platform/CommonDialog.h"
#include "platform/MsgBox.h"
#include "transfer/StatusCounters.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/FileRead.h"
#include "transfer/Messages.h"

#include <QAction>
#include <QFile>

FileSend::FileSend(const Controls &controls, StatusCounters &counters, QObject *parent)
    : QObject(parent), m_ui(controls), m_counters(counters)
{
    connect(m_ui.sending, &QAction::triggered, this, &FileSend::sending_Click);
    // The total grows by each block of the file handed to the socket.
    connect(m_ui.Winsock1, &Winsock::fileSent, this, [this](qint64 bytes) { m_counters.addSent(bytes); });
    connect(m_ui.Winsock1, &Winsock::fileSendFailed, this, [this](qint64 sent, quint64 id) {
        m_files.removeIf([id](const auto &f) { return f.first == id; });
        guardRoutine([&] { msgBox(MsgFileReadFailed(sent)); });
    });
    connect(m_ui.Winsock1, &Winsock::sendCut, this, &FileSend::onSendCut);
}

// The link ended before all it had taken went out: each file it cut short is told, with
// how much of it went.
void FileSend::onSendCut(const SendCut &cut)
{
    QList<qint64> shortBy;
    for (auto it = m_files.begin(); it != m_files.end();) {
        const qint64 went = cut.sentOf(it->first, it->second);
        if (went < 0) {
            ++it;
            continue;
        }
        if (went < it->second)
            shortBy << went;
        it = m_files.erase(it);
    }
    for (qint64 went : shortBy)
        guardRoutine([&] { msgBox(MsgFileCut(went)); });
}

void FileSend::sending_Click()
{
    // The first failure ends the command at once; cancelling the dialog is one of them.
    m_ui.CommonDialog1->CancelError = true;
    guardRoutine([&] {
        m_ui.CommonDialog1->Flags = 4;
        m_ui.CommonDialog1->Filter =
            QStringLiteral("All Files (*.*)|*.*|Text Files") + QStringLiteral("(*.txt)|*.txt|");
        m_ui.CommonDialog1->FilterIndex = 2;
        m_ui.CommonDialog1->ShowOpen(m_ui.owner);
        const QString path = m_ui.CommonDialog1->FileName;
        msgBox(path);

        std::unique_ptr<QFile> file;
        switch (openFileToSend(path, file)) {
        case FileRead::Ok:
            break;
        case FileRead::Unreadable:
            msgBox(MsgFileUnreadable);
            return;
        case FileRead::TooLong:
            msgBox(MsgFileTooLong);
            return;
        }
        // An empty file gives nothing to send.
        const qint64 length = file->size();
        if (length == 0)
            return;

        // Only an established TCP connection qualifies; an open UDP endpoint does not.
        if (m_ui.Winsock1->State() != Winsock::sckConnected) {
            msgBox(MsgNoConnection);
            return;
        }
        // The socket queues the file after what was sent before and reads it as the link
        // drains; the total follows what it hands on (fileSent).
        m_ui.Winsock1->SendFile(std::move(file), length);
        m_files.append({m_ui.Winsock1->lastSendId(), length});
    });
}

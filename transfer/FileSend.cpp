// One-shot file send: a file chosen in the file dialog goes over the open TCP connection
// as its raw bytes. The socket streams it from the file as the link drains, so the window
// is not held and the file is never in memory whole.
#include "app/CommonDialog.h"
#include "app/MsgBox.h"
#include "app/StatusCounters.h"
#include "app/frmMain.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/FileRead.h"
#include "transfer/Messages.h"

#include <QAction>
#include <QFile>

void frmMain::wireFileSend()
{
    connect(sending, &QAction::triggered, this, &frmMain::sending_Click);
    // The total grows by each block of the file handed to the socket.
    connect(Winsock1, &Winsock::fileSent, this, [this](qint64 bytes) {
        m_counters->addSent(bytes);
    });
    connect(Winsock1, &Winsock::fileSendFailed, this,
            [](qint64 sent) { GuardRoutine([&] { MsgBox(MsgFileReadFailed(sent)); }); });
}

void frmMain::sending_Click()
{
    // The first failure ends the command at once; cancelling the dialog is one of them.
    CommonDialog1.CancelError = true;
    GuardRoutine([&] {
        CommonDialog1.Flags = 4;
        CommonDialog1.Filter = QStringLiteral("All Files (*.*)|*.*|Text Files") + QStringLiteral("(*.txt)|*.txt|");
        CommonDialog1.FilterIndex = 2;
        CommonDialog1.ShowOpen(this);
        const QString path = CommonDialog1.FileName;
        MsgBox(path);

        std::unique_ptr<QFile> file;
        switch (OpenFileToSend(path, file)) {
        case FileRead::Ok:
            break;
        case FileRead::Unreadable:
            MsgBox(MsgFileUnreadable);
            return;
        case FileRead::TooLong:
            MsgBox(MsgFileTooLong);
            return;
        }
        // An empty file gives nothing to send.
        const qint64 length = file->size();
        if (length == 0)
            return;

        // Only an established TCP connection qualifies; an open UDP endpoint does not.
        if (Winsock1->State() != Winsock::sckConnected) {
            MsgBox(MsgNoConnection);
            return;
        }
        // The socket queues the file after what was sent before and reads it as the link
        // drains; the total follows what it hands on (fileSent).
        Winsock1->SendFile(std::move(file), length);
    });
}

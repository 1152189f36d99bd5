// One-shot file send: a file chosen in the file dialog goes over the open TCP connection
// as its raw bytes, in one call.
#include "app/CommonDialog.h"
#include "app/MsgBox.h"
#include "app/Totals.h"
#include "app/frmMain.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/FileRead.h"
#include "transfer/Messages.h"

#include <QAction>

void frmMain::wireFileSend()
{
    connect(sending, &QAction::triggered, this, &frmMain::sending_Click);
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

        QByteArray buffer;
        switch (ReadWholeFile(path, buffer)) {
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
        if (buffer.isEmpty())
            return;

        // Only an established TCP connection qualifies; an open UDP endpoint does not.
        if (Winsock1->State() != Winsock::sckConnected) {
            MsgBox(MsgNoConnection);
            return;
        }
        // The socket takes the whole buffer and sends it on as the link drains; the
        // total counts it as soon as it is accepted.
        Winsock1->SendData(buffer);
        AddToTotal(SendTotal, buffer.size());
        RefreshSendPanel();
    });
}

// One-shot file send: a file chosen in the file dialog goes over the open TCP connection
// as its raw bytes, in one call.
#include "app/CommonDialog.h"
#include "app/MsgBox.h"
#include "app/Totals.h"
#include "app/frmMain.h"
#include "codec/AppError.h"
#include "net/Winsock.h"
#include "transfer/Messages.h"

#include <QAction>
#include <QFile>

#include <limits>

namespace {

// Reads a whole file into memory. A file that cannot be opened or read whole throws
// AppError(FileNotFound) after telling the user; one too long for a 32-bit length throws
// AppError(BadFileLength) after telling the user, without reading it.
QByteArray ReadWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgBox(MsgFileUnreadable);
        throw AppError(AppErr::FileNotFound, f.errorString());
    }
    const qint64 length = f.size();
    if (length > std::numeric_limits<qint32>::max()) {
        MsgBox(MsgFileTooLong);
        throw AppError(AppErr::BadFileLength, QStringLiteral("File too long"));
    }
    // One allocation of the file's size and reads straight into it: no zero-filling, no
    // copies.
    QByteArray buffer(length, Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const qint64 n = f.read(buffer.data() + done, length - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != length) {
        MsgBox(MsgFileUnreadable);
        throw AppError(AppErr::FileNotFound, f.errorString());
    }
    return buffer;
}

} // namespace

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

        const QByteArray buffer = ReadWholeFile(path);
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

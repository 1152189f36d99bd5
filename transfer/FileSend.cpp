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
#include <QFileInfo>

namespace {

// The chosen file as the socket reads it: counts what is read out of it, which is what the
// socket hands on, so that the socket's reports of file bytes sent, which sum up all files
// on all links, can be laid on the files they came from.
class CountedFile : public QIODevice {
public:
    CountedFile(std::unique_ptr<QFile> file, std::shared_ptr<qint64> read)
        : m_file(std::move(file)), m_read(std::move(read))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = m_file->read(data, maxSize);
        if (n > 0)
            *m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::unique_ptr<QFile> m_file;
    std::shared_ptr<qint64> m_read;
};

} // namespace

FileSend::FileSend(const Controls &controls, StatusCounters &counters, QObject *parent)
    : QObject(parent), m_ui(controls), m_counters(counters)
{
    connect(m_ui.sending, &QAction::triggered, this, &FileSend::sending_Click);
    connect(m_ui.Winsock1, &Winsock::fileSent, this, &FileSend::onFileSent);
    connect(m_ui.Winsock1, &Winsock::fileSendFailed, this, [this](qint64 sent, quint64 id) {
        m_pending.remove(id);
        m_reading.removeIf([id](const Reading &r) { return r.id == id; });
        guardRoutine([&] { msgBox(MsgFileReadFailed(sent)); });
    });
    connect(m_ui.Winsock1, &Winsock::sendCut, this, &FileSend::onSendCut);
}

// The total grows by each block of the files handed to the socket, and each file's share of
// it is noted for the account a reset of the counters starts.
void FileSend::onFileSent(qint64 bytes)
{
    const bool counted = m_counters.addSent(bytes);
    for (auto it = m_reading.begin(); it != m_reading.end();) {
        const qint64 more = *it->read - it->counted;
        it->counted += more;
        if (counted && more > 0)
            m_counters.fileCounted(it->id, more);
        if (it->counted >= it->length)
            it = m_reading.erase(it);
        else
            ++it;
    }
}

// The link ended before all it had taken went out: the files it cut short are told in one
// message, with how much of each went.
void FileSend::onSendCut(const SendCut &cut)
{
    m_reading.removeIf([&](const Reading &r) { return r.id >= cut.cutId && r.id <= cut.lastId; });
    const QList<PendingSends::Cut> cuts = m_pending.settle(cut);
    if (!cuts.isEmpty())
        guardRoutine([&] { msgBox(MsgFilesCut(cuts)); });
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
        msgBox(CommonDialog::displayPath(path));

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
        // drains; the total follows what it hands on (fileSent). A file it does not take (too
        // much waits already, or the link has just ended) is told, never dropped in silence.
        const QString name = QFileInfo(path).fileName();
        auto read = std::make_shared<qint64>(0);
        try {
            m_ui.Winsock1->SendFile(std::make_unique<CountedFile>(std::move(file), read), length);
        } catch (const AppError &e) {
            msgBox(MsgFileRefused(name, e.Description));
            return;
        }
        const quint64 id = m_ui.Winsock1->lastSendId();
        m_counters.noteFileTaken(id);
        m_pending.add(id, length, name);
        m_reading.append(Reading{id, length, std::move(read), 0});
    });
}

#pragma once
// What the two repeat dialogs need of the main window to send: whether the link is ready,
// a send of a text or of bytes, and the sent total.
#include "net/SendCut.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

class RepeatLink {
public:
    // Connected, or UDP and the UDP endpoint open.
    virtual bool linkReady() const = 0;
    // Converts the text by the hex option or the encoding mode and sends it; returns the
    // bytes the socket took. Throws AppError on a failure of the conversion or the send.
    virtual qint64 sendText(QString &text) = 0;
    // Sends the bytes as they are; returns what the socket took. Throws AppError.
    virtual qint64 sendBytes(const QByteArray &bytes) = 0;
    // Adds to the sent total and rewrites its panel; false when the total could not grow.
    virtual bool addToSentTotal(qint64 bytes) = 0;
    // The number of the last send on a TCP link (0 after a UDP send).
    virtual quint64 lastSendId() const = 0;
    // Calls `f` in `context` each time a TCP link ends before all it had taken went out.
    virtual void watchSendCuts(QObject *context, std::function<void(const SendCut &)> f) = 0;

    virtual ~RepeatLink() = default;
};

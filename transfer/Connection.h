#pragma once
// Connection control and the socket's events: the defaults, the three modes, opening and
// closing the endpoint with the one toggle button, the parameter-changed blink, the
// state lamp, and what the socket reports about the link. It owns UdpOpen and BlinkOn and
// answers whether the link is ready to send.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QtGlobal>

class IntervalTimer;
class IpAddressEdit;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class StatusBar;
class Winsock;

class Connection : public QObject {
    Q_OBJECT
public:
    // The remote host the window starts with and the defaults put back.
    static inline const QString DefaultRemoteHost = QStringLiteral("192.168.1.24");

    // The controls connection control handles, reads or writes.
    struct Controls {
        QRadioButton *OptionTCPC;
        QRadioButton *OptionTCPS;
        QRadioButton *OptionUDP;
        IpAddressEdit *ipHost;
        QComboBox *ComboPort;
        QComboBox *ComboPortLocal;
        QPushButton *CmdOpenPort;
        QLabel *PicState;
        QAction *sending;
        QAction *repeatSend;
        IntervalTimer *Timer2;
        StatusBar *StatusBar1;
        Winsock *Winsock1;
    };
    explicit Connection(const Controls &controls, QObject *parent = nullptr);

    // Connected, or UDP and the UDP endpoint open.
    bool linkReady() const;
    bool udpOpen() const { return m_udpOpen; }
    // A TCP client's reconnect waits for its turn (see reopenAfterClose).
    bool reconnectWaiting() const;
    // Drops a reconnect that waits, as when the window goes.
    void cancelReconnect();

    // Shows image 1 (idle) or 2 (active) of the image list in PicState.
    void showLamp(int image);
    // Draws the lamp shown again, when the screen's pixel density differs from its own.
    void redrawLamp();
    // Rewrites status panel 1.
    void setStatusText(const QString &text);

    void InitPara();
    void OpenNetwork();
    void CloseNetwork();
    void CmdOpenPort_Click();
    void OptionTCPC_Click();
    void OptionTCPS_Click();
    void OptionUDP_Click();
    void ComboPort_Click();
    void Timer2_Timer();

    void Winsock1_Connect();
    void Winsock1_ConnectionRequest(qint32 requestID);
    void Winsock1_Close();
    void Winsock1_Error(qint16 number, const QString &description);

    // The three modes of the option buttons.
    enum class Mode { TcpClient, TcpServer, Udp };

private:
    Mode selectedMode() const;
    void selectMode(Mode m);
    void showLinkUp();
    void showClosedLook(const QString &text);
    // OpenNetwork, with a TCP client's Connect put off by waitMs (0: at once).
    void openNetworkAfter(int waitMs);
    void reportOpenFailure();
    void startAttempt();
    void connectAfterWait();
    void reopenAfterClose();

    Controls m_ui;
    QTimer *m_reconnect = nullptr;  // the wait before a paced reconnect
    QElapsedTimer m_lastAttempt;    // since the client's last Connect
    bool m_clientServed = false;    // the server took over a client that is not yet gone
    bool m_udpOpen = false;
    bool m_blinkOn = false;
    int m_lamp = 0;
};

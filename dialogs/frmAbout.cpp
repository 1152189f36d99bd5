#include "dialogs/frmAbout.h"

#include "codec/AppError.h"
#include "platform/Controls.h"
#include "platform/DesignLook.h"

#include "platform/Lamps.h"
#include "platform/MsgBox.h"
#include "platform/PressAction.h"
#include "platform/Twips.h"

#include <QDate>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

namespace {

const QColor ColAddress(0x00, 0x00, 0xFF);
const QColor ColEtchDark(0x80, 0x80, 0x80);

// A label that reports a left-button click (press and release over it).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
            onClick();
    }
};

// The etched separator: a white line two pixels thick with a grey one-pixel line in front
// of it, both starting at the widget's left edge.
class EtchedLine : public QWidget {
public:
    EtchedLine(QWidget *parent, int whiteLength, int greyLength)
        : QWidget(parent), m_white(whiteLength), m_grey(greyLength)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(0, 0, m_white, 2, Qt::white);
        p.fillRect(0, 0, m_grey, 1, ColEtchDark);
    }

private:
    int m_white;
    int m_grey;
};

const QString TipText = QStringLiteral("单击此处访问 Brisklane 网站");

} // namespace

QString frmAbout::webAddress() { return QStringLiteral(BRISKLANE_WEB_ADDRESS); }

QString frmAbout::noticeDesign() { return QStringLiteral("版权所有 © 2003 －"); }

frmAbout::OpenHook &frmAbout::openHook()
{
    static OpenHook h;
    return h;
}

frmAbout::YearHook &frmAbout::yearHook()
{
    static YearHook h;
    return h;
}

QImage frmAbout::logo()
{
    // A lane running to the horizon under a sky, with a swift arrow over it.
    QImage img(64, 64, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, 26);
    sky.setColorAt(0, QColor(0x1E, 0x4E, 0xB4));
    sky.setColorAt(1, QColor(0x8C, 0xC8, 0xF5));
    p.fillRect(0, 0, 64, 26, sky);
    QLinearGradient ground(0, 26, 0, 64);
    ground.setColorAt(0, QColor(0x5A, 0xA0, 0x3C));
    ground.setColorAt(1, QColor(0x2E, 0x6E, 0x1E));
    p.fillRect(0, 26, 64, 38, ground);

    // The road, narrowing to the horizon.
    QPainterPath road;
    road.moveTo(29, 26);
    road.lineTo(35, 26);
    road.lineTo(60, 64);
    road.lineTo(4, 64);
    road.closeSubpath();
    p.fillPath(road, QColor(0x44, 0x44, 0x4C));
    p.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 1.5));
    p.drawLine(QPointF(29, 26), QPointF(4, 64));
    p.drawLine(QPointF(35, 26), QPointF(60, 64));

    // Centre dashes, longer as they come closer.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD2, 0x28));
    const qreal dashes[][2] = {{28, 31}, {35, 41}, {46, 55}};
    for (const auto &d : dashes) {
        const qreal w0 = 0.4 + (d[0] - 26) * 0.06, w1 = 0.4 + (d[1] - 26) * 0.06;
        QPolygonF dash;
        dash << QPointF(32 - w0, d[0]) << QPointF(32 + w0, d[0]) << QPointF(32 + w1, d[1])
             << QPointF(32 - w1, d[1]);
        p.drawPolygon(dash);
    }

    // The arrow across the sky, with speed lines behind it.
    p.setBrush(QColor(0xFF, 0x8C, 0x00));
    p.setPen(QPen(QColor(0x80, 0x38, 0x00), 1));
    QPolygonF arrow;
    arrow << QPointF(20, 9) << QPointF(42, 9) << QPointF(42, 3) << QPointF(58, 13) << QPointF(42, 23)
          << QPointF(42, 17) << QPointF(20, 17);
    p.drawPolygon(arrow);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 9), QPointF(15, 9));
    p.drawLine(QPointF(9, 13), QPointF(16, 13));
    p.drawLine(QPointF(5, 17), QPointF(15, 17));
    p.end();
    return img;
}

QPoint frmAbout::centredOn(const QRect &owner, const QSize &box)
{
    const double left = (ToTwips(owner.width()) / 2 + ToTwips(owner.left())) - ToTwips(box.width()) / 2;
    const double top = (ToTwips(owner.height()) / 2 + ToTwips(owner.top())) - ToTwips(box.height()) / 2;
    return QPoint(Tw(left), Tw(top));
}

frmAbout::frmAbout(QWidget *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAccessibleDescription(objectName());
    // A fixed frame with a close button only; as an owned dialog it stays off the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(appIcon());
    setFont(designFont());
    setFixedSize(Tw(5655), Tw(1650));
    buildUi();
    Form_Load();
}

void frmAbout::buildUi()
{
    auto *icon = named(new ClickLabel(this), "picIcon");
    icon->setPixmap(QPixmap::fromImage(logo()));
    icon->setAutoFillBackground(true);
    icon->setBackgroundRole(QPalette::Window);
    icon->setCursor(Qt::UpArrowCursor);
    icon->setToolTip(TipText);
    icon->setFocusPolicy(Qt::StrongFocus);
    icon->setAccessibleName(QStringLiteral("Brisklane"));
    icon->onClick = [this] { picIcon_Click(); };
    setPressAction(icon, QAccessible::Link, [this] { picIcon_Click(); });
    place(icon, 240, 240, 960, 960);
    icon->resize(icon->pixmap().size());
    picIcon = icon;

    Label1 = named(new QLabel(QStringLiteral("Brisklane 1.9"), this), "Label1");
    place(Label1, 1320, 240, 2175, 255);
    Label2 = named(new QLabel(noticeDesign(), this), "Label2");
    place(Label2, 1320, 600, 2055, 255);
    Label3 = named(new QLabel(QStringLiteral("Brisklane Software"), this), "Label3");
    place(Label3, 1320, 960, 2655, 255);

    auto *address = named(new ClickLabel(webAddress(), this), "Label4");
    QPalette pal = address->palette();
    setEnabledColour(pal, QPalette::WindowText, ColAddress);
    address->setPalette(pal);
    address->setAutoFillBackground(true);
    address->setCursor(Qt::UpArrowCursor);
    address->setToolTip(TipText);
    address->onClick = [this] { Label4_Click(); };
    setPressAction(address, QAccessible::Link, [this] { Label4_Click(); });
    Label4 = address;
    for (QLabel *l : {Label1, Label2, Label3, Label4})
        l->setTextFormat(Qt::PlainText);
    place(address, 1920, 1320, 1935, 255);
    // The address is a build setting and may be longer than the designed label: the label
    // then grows to the right, as far as the box's margin, so the whole address shows.
    const int needed = address->fontMetrics().horizontalAdvance(address->text()) + 2 * address->margin() + 2;
    if (needed > address->width())
        address->resize(qMin(needed, width() - Tw(120) - address->x()), address->height());

    CmdOK = named(new QPushButton(QStringLiteral("OK"), this), "CmdOK");
    CmdOK->setAutoDefault(false);
    CmdOK->setDefault(false);
    place(CmdOK, 4080, 480, 1335, 375);
    connect(CmdOK, &QPushButton::clicked, this, &frmAbout::CmdOK_Click);

    // Both lines at top 1440: white 120..5550 two pixels thick, grey 120..5520 in front.
    Line1 = named(new EtchedLine(this, Tw(5550 - 120), Tw(5520 - 120)), "Line1");
    Line1->setGeometry(Tw(120), Tw(1440), Tw(5550 - 120), 2);
    // The address lies over the separator, its label hiding the line behind its text.
    Label4->raise();

    setTabOrder(picIcon, CmdOK);
    picIcon->setFocus(Qt::OtherFocusReason);
}

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("About ") + AppTitle);
    if (m_owner) {
        // Outer rectangles: the owner's frame as the window system reports it, and this
        // box's client size with the same frame allowance (it is not framed before shown).
        const QRect outer = m_owner->frameGeometry();
        const QRect inner = m_owner->geometry();
        const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
        const QPoint at = centredOn(outer, size() + frame);
        move(at.x(), pos().y());
        move(pos().x(), at.y());
    }
    const int year = yearHook() ? yearHook()() : QDate::currentDate().year();
    Label2->setText(Label2->text() + QString::number(year));
}

void frmAbout::CmdOK_Click() { close(); }
void frmAbout::picIcon_Click() { openWebAddress(); }
void frmAbout::Label4_Click() { openWebAddress(); }

void frmAbout::openWebAddress()
{
    // The desktop's answer is not examined and nothing is shown either way.
    resumeNext([&] {
        if (openHook())
            openHook()(webAddress());
        else
            QDesktopServices::openUrl(QUrl(webAddress()));
    });
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc does not close the box.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter acts only on the OK button, while it has the focus.
        if (CmdOK->hasFocus())
            CmdOK->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

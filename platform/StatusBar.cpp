#include "platform/StatusBar.h"

#include "platform/PressAction.h"
#include "platform/SystemLook.h"
#include "platform/Twips.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QSizeGrip>

namespace {
constexpr int PanelCount = 5;

struct PanelDesign {
    double widthTw;    // fixed width; for the last panel its minimum
    Qt::Alignment align;
    StatusPanel::Bevel bevel;
    const char16_t *text;
    const char16_t *role;  // read by screen readers along with the text
};

const PanelDesign Design[PanelCount] = {
    {2600, Qt::AlignLeft | Qt::AlignVCenter, StatusPanel::Inset, u"", u"状态"},
    {1800, Qt::AlignCenter, StatusPanel::Inset, u"收到:0", u"收到的字节数"},
    {1800, Qt::AlignCenter, StatusPanel::Inset, u"发送:0", u"发送的字节数"},
    {1440, Qt::AlignCenter, StatusPanel::Raised, u"计数器清零", u"计数器清零按钮"},
    {500, Qt::AlignCenter, StatusPanel::Inset, u"", u"日期"},
};

// Pixel measures of the panel row inside the bar.
constexpr int TopGap = 2;     // above the panels
constexpr int PanelGap = 2;   // between two panels
constexpr int SideGap = 0;    // left of the first and right of the last panel
constexpr int TextIndent = 2; // left-aligned text from the panel's frame
}

StatusPanel::StatusPanel(int index, QWidget *parent)
    : QLabel(parent), m_index(index)
{
    const PanelDesign &d = Design[index - 1];
    setObjectName(QStringLiteral("Panel%1").arg(index));
    setAccessibleDescription(objectName() + QLatin1Char(' ') + QString::fromUtf16(d.role));
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(d.align);
    if (d.align & Qt::AlignLeft)
        setIndent(TextIndent);
    setLineWidth(1);
    setMidLineWidth(0);
    setBevel(d.bevel);
    setText(QString::fromUtf16(d.text));
}

void StatusPanel::setBevel(Bevel b)
{
    m_bevel = b;
    setFrameStyle(QFrame::Panel | (b == Raised ? QFrame::Raised : QFrame::Sunken));
}

void StatusPanel::mousePressEvent(QMouseEvent *e)
{
    // Take the press so that its release comes back here.
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QLabel::mousePressEvent(e);
}

void StatusPanel::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        e->accept();
        Q_EMIT clicked(m_index);
        return;
    }
    QLabel::mouseReleaseEvent(e);
}

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent), m_midnight(this)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setAccessibleName(QStringLiteral("状态栏"));
    setAccessibleDescription(objectName());
    QFont f(designFontFamily());
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedHeight(Tw(255));

    // The panels are laid out by this bar itself rather than added as status bar items,
    // so no item frame is drawn around their own bevels.
    for (int i = 0; i < PanelCount; ++i) {
        auto *p = new StatusPanel(i + 1, this);
        m_panels[i] = p;
        connect(p, &StatusPanel::clicked, this, &StatusBar::panelClick);
    }
    // The two panels that act on a click can also be pressed by assistive tools.
    setPressAction(panel(1), QAccessible::StaticText, [this] { Q_EMIT panelClick(1); });
    setPressAction(panel(4), QAccessible::Button, [this] { Q_EMIT panelClick(4); });
    // The size grip sits in the bottom right corner of the date panel, drawn over it.
    if (QSizeGrip *grip = findChild<QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly)) {
        grip->raise();
        grip->installEventFilter(this); // the date makes room for it while it shows
    }

    m_midnight.setObjectName(QStringLiteral("MidnightTimer"));
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::PreciseTimer);
    connect(&m_midnight, &QTimer::timeout, this, &StatusBar::refreshDate);
    refreshDate();
}

QString StatusBar::dateText(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

// Shows today's date and arms the timer for just after the next local midnight. Each
// firing re-arms it from the clock, so an early wake only shortens the next wait.
void StatusBar::refreshDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    panel(5)->setText(dateText(now.date()));
    layoutPanels();
    const qint64 toMidnight = now.msecsTo(now.date().addDays(1).startOfDay());
    m_midnight.start(int(qBound(qint64(100), toMidnight + 200, qint64(26) * 3600 * 1000)));
}

bool StatusBar::eventFilter(QObject *watched, QEvent *e)
{
    if (qobject_cast<QSizeGrip *>(watched) && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        layoutPanels();
    return QStatusBar::eventFilter(watched, e);
}

void StatusBar::resizeEvent(QResizeEvent *e)
{
    QStatusBar::resizeEvent(e);
    layoutPanels();
}

// Panels 1 to 4 keep their design widths from the left; panel 5 takes the rest of the bar,
// never less than its minimum.
void StatusBar::layoutPanels()
{
    const int top = TopGap;
    const int h = qMax(1, height() - top);
    int x = SideGap;
    for (int i = 0; i < PanelCount - 1; ++i) {
        const int w = Tw(Design[i].widthTw);
        m_panels[i]->setGeometry(x, top, w, h);
        x += w + PanelGap;
    }
    const int right = width() - SideGap;
    const int w = qMax(Tw(Design[PanelCount - 1].widthTw), right - x);
    StatusPanel *date = m_panels[PanelCount - 1];
    date->setGeometry(x, top, w, h);
    // The date is centred in the part of its panel that the size grip leaves free. Where
    // the two do not fit side by side, the grip gives way (the window's edges still size
    // it) and comes back once there is room.
    // A date wider than its panel even so is written in the condensed face of the font.
    QFont dateFont = font();
    const int frame = 2 * date->frameWidth() + 2;
    if (QFontMetrics(dateFont).horizontalAdvance(date->text()) + frame > w)
        dateFont.setStretch(QFont::Condensed);
    date->setFont(dateFont);
    QSizeGrip *grip = findChild<QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly);
    int margin = 0;
    if (grip) {
        const int gripWidth = grip->sizeHint().width();
        const int need = date->fontMetrics().horizontalAdvance(date->text()) + frame;
        const bool room = need + gripWidth <= w;
        if (!room && !grip->isHidden()) {
            m_gripGaveWay = true;
            grip->hide();
        } else if (room && m_gripGaveWay) {
            m_gripGaveWay = false;
            grip->show();
        }
        if (!grip->isHidden())
            margin = gripWidth;
    }
    date->setContentsMargins(0, 0, margin, 0);
}

/*
 * Builds one fixed palette and sets it as the application's, first for all widgets and then for a
 * list of widget classes by name. An event filter on the application object sets it again when a
 * window receives a theme change, so the first call needs an existing QApplication. A separate
 * helper recolours one role of a palette the caller holds, taking its disabled colour from the
 * same fixed palette.
 */
#include "platform/DesignLook.h"

#include <QApplication>
#include <QEvent>

namespace {

// The kinds of controls a desktop theme may give palettes of their own.
const char *const ThemedClasses[] = {
    "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView",
    "QAbstractItemView", "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox",
    "QMenu", "QMenuBar", "QTextEdit", "QTextControl", "QLineEdit", "QComboBox",
    "QPlainTextEdit", "QStatusBar", "QProgressBar", "QToolTip",
};

void setAll(const QPalette &p)
{
    // The general palette must go first: setting it without a class name discards the palettes set
    // for single classes.
    QApplication::setPalette(p);
    for (const char *c : ThemedClasses)
        QApplication::setPalette(p, c);
}

// A theme change gives the theme's palettes back to the controls; this takes the design
// palette up again as soon as the change reaches a window.
class KeepDesignPalette : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // isWindowType() is true for a QWindow, not for a QWidget. The flag stops a theme change
        // delivered while the palettes are being set from starting another round.
        if (event->type() == QEvent::ThemeChange && watched->isWindowType() && !m_applying) {
            m_applying = true;
            setAll(designPalette());
            m_applying = false;
        }
        // The event is not consumed, so the window still handles the change itself.
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_applying = false;
};

} // namespace

QPalette designPalette()
{
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor face(0xF0, 0xF0, 0xF0);
    const QColor grey(0x6D, 0x6D, 0x6D);
    QPalette p(black, face, white, QColor(0xA0, 0xA0, 0xA0), QColor(0xA0, 0xA0, 0xA0), black, white, white, face);
    p.setColor(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    p.setColor(QPalette::Shadow, QColor(0x69, 0x69, 0x69));
    p.setColor(QPalette::ButtonText, black);
    p.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, black);
    p.setColor(QPalette::PlaceholderText, grey);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Link, QColor(0x00, 0x00, 0xFF));
    p.setColor(QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    p.setColor(QPalette::BrightText, white);
    // Must follow the setColor calls without a group, which write all groups: ButtonText, set
    // black above, would otherwise lose its disabled grey.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, grey);
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xA0, 0xA0, 0xA0));
    return p;
}

void setEnabledColour(QPalette &palette, QPalette::ColorRole role, const QColor &colour)
{
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    // Overwrites whatever disabled colour the palette held: for Text that gives 6D6D6D, for Base
    // F0F0F0.
    palette.setColor(QPalette::Disabled, role, designPalette().color(QPalette::Disabled, role));
}

void applyDesignLook()
{
    static KeepDesignPalette *keeper = nullptr;
    setAll(designPalette());
    // Later calls set the palettes again but add no second filter.
    if (!keeper) {
        keeper = new KeepDesignPalette(qApp);
        qApp->installEventFilter(keeper);
    }
}

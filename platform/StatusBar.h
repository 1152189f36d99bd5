#pragma once
// The main window's status bar: five panels (status text, received, sent, the reset
// button, the date), addressed by position 1..5.
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    enum Bevel { Inset, Raised };
    explicit StatusPanel(int index, QWidget *parent = nullptr);
    int index() const { return m_index; }
    Bevel bevel() const { return m_bevel; }
    void setBevel(Bevel b);

Q_SIGNALS:
    void clicked(int index);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    int m_index;
    Bevel m_bevel = Inset;
};

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);

    // Panels by position 1..5.
    StatusPanel *panel(int index) const { return m_panels[index - 1]; }
    QString panelText(int index) const { return panel(index)->text(); }
    void setPanelText(int index, const QString &text) { panel(index)->setText(text); }

    // The date text shown in panel 5 for a given date (the system's short date format).
    static QString dateText(const QDate &date);

Q_SIGNALS:
    void panelClick(int index);

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void refreshDate();
    void layoutPanels();

    StatusPanel *m_panels[5];
    QTimer m_midnight;
    bool m_gripGaveWay = false; // the size grip is hidden to leave the date whole
};

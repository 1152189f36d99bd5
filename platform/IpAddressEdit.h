#pragma once
// An IP address entry: four decimal fields 0..255 separated by dots. Text() reads and
// setText() writes a dotted quad. Three digits or a dot move the caret to the next field;
// a whole dotted address, pasted or typed in a row into any field, fills all four. Select
// all (Ctrl+A or the context menu) takes the whole address: typing over it starts again
// from the first field, Delete or Backspace empties every field.
#include <QWidget>

class QLineEdit;

class IpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget *parent = nullptr);

    // The four fields as shown, joined by dots ("192.168.1.24"; an empty field stays empty).
    QString Text() const;
    // Accepts a dotted quad; fields that are missing or out of range are left empty.
    void setText(const QString &dotted);

    QLineEdit *field(int i) const { return m_fields[i]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Keys sent to the control itself go to its current field.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    int indexOf(QObject *field) const;
    void goTo(int index, bool selectAll);
    void fieldEdited(int index);
    void paste(const QString &text);
    void noteChange();
    bool fieldKey(int index, QKeyEvent *k);
    void forwardKey(QKeyEvent *event);
    void redirectKey(QKeyEvent *event, int index);

    // The whole address as one selection.
    void selectWhole();
    void leaveWhole(bool keepCurrent);
    bool wholeKey(QKeyEvent *event);
    void clearAll();
    void copyWhole() const;
    void showContextMenu(int index, const QPoint &globalPos);

    // The digits and dots typed in a row; a run that spells a whole address fills the entry.
    bool followRun(QChar typed);
    void setFields(const QStringList &parts);

    QLineEdit *m_fields[4];
    int m_current = 0;          // the field that has, or last had, the caret
    QString m_lastText;         // Text() as last reported by textChanged()
    bool m_updating = false;    // inside setText(): report one change at the end
    bool m_forwarding = false;
    bool m_redirecting = false; // a key passed on from one field to another
    bool m_whole = false;       // the whole address is selected
    QString m_run;              // digits and dots typed in a row since the caret was placed
    QString m_runSeed;          // the digits before the caret where the run started
    bool m_advanced = false;    // the caret has just moved on by itself after three digits
    int m_digitRun = 0;         // digits typed in a row into the current field
};

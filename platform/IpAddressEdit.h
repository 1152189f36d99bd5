#pragma once
// An IP address entry: four decimal fields 0..255 separated by dots. Text() reads and
// setText() writes a dotted quad. Three digits or a dot move the caret to the next field;
// pasting a whole dotted address fills all four.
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
    void forwardKey(QKeyEvent *event);

    QLineEdit *m_fields[4];
    int m_current = 0;          // the field that has, or last had, the caret
    QString m_lastText;         // Text() as last reported by textChanged()
    bool m_updating = false;    // inside setText(): report one change at the end
    bool m_forwarding = false;
    bool m_advanced = false;    // the caret has just moved on by itself after three digits
    int m_digitRun = 0;         // digits typed in a row into the current field
};

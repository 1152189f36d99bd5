#pragma once
// An IP address entry: four decimal fields 0..255 separated by dots. Text() reads and
// setText() writes a dotted quad; typing a dot moves to the next field.
#include <QWidget>

class QLineEdit;

class IpAddressEdit : public QWidget {
    Q_OBJECT
public:
    explicit IpAddressEdit(QWidget *parent = nullptr);

    // The dotted quad, an empty field reading as 0 ("192.168.1.24").
    QString Text() const;
    // Accepts a dotted quad; fields that are missing or out of range are left empty.
    void setText(const QString &dotted);

    QLineEdit *field(int i) const { return m_fields[i]; }

Q_SIGNALS:
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLineEdit *m_fields[4];
};

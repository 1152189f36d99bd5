#pragma once
// A check box whose caption wraps onto further lines when its box is too narrow for one,
// as a tall, narrow check box does on the desktop platform the design was drawn for.
#include <QCheckBox>

class WrapCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#include "platform/MsgBox.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QStyle>

namespace {
MsgBoxHook &hook()
{
    static MsgBoxHook h;
    return h;
}
}

void setMsgBoxHook(MsgBoxHook h) { hook() = std::move(h); }

void msgBox(const QString &text)
{
    if (hook()) {
        hook()(text);
        return;
    }
    newMsgBox(text, QApplication::activeWindow())->exec();
}

std::unique_ptr<QMessageBox> newMsgBox(const QString &text, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, AppTitle, text, QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    // The box sizes itself by its text and buttons alone; a row as wide as the caption in a
    // bold title font, with room for the title bar's icon and buttons, keeps it whole.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
    const int width = QFontMetrics(titleFont).horizontalAdvance(AppTitle) + 5 * qMax(titleBar, 20);
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

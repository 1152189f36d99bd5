#pragma once
// The encoding-mode menu: the mode that text payloads are converted by, and the two menu
// entries that choose it.
#include <QObject>
#include <QtGlobal>

class QAction;

class EncodingMenu : public QObject {
    Q_OBJECT
public:
    // The menu entries the encoding menu handles.
    struct Controls {
        QAction *GBCode;
        QAction *Unicode;
    };
    explicit EncodingMenu(const Controls &controls, QObject *parent = nullptr);

    // Encoding::GB or Encoding::Unicode, as the menu chose it; GB at the start.
    qint16 encodeMode() const { return m_encodeMode; }

    void GBCode_Click();
    void Unicode_Click();

private:
    Controls m_ui;
    qint16 m_encodeMode;
};

// The skinned window that shows one controller event: a frameless window cut out by
// its mask, a title and banner by kind (information, warning, error), the message in
// a read-only box coloured by kind, and an OK button. It can be dragged anywhere on
// its own surface.
#pragma once

#include "shell/WindowDragger.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QColor;
class QLabel;
class QPixmap;
class QTextEdit;
class SkinButton;

class MessageWindow : public QWidget {
    Q_OBJECT

public:
    enum Type { Information = 0, Warning = 1, Error = 2 };
    static constexpr int kImageCount = 11;

    explicit MessageWindow(QWidget *parent = nullptr);
    MessageWindow(const QString &szText, int nType, QWidget *parent, bool bHideOnClose);
    ~MessageWindow() override;

    void setupFiles();
    void setOpen(bool bOpen) { m_bOpen = bOpen; }
    bool isOpen() const { return m_bOpen; }

    QString text() const { return m_szText; }
    int type() const { return m_nType; }
    // Text colour for a message kind; unknown kinds fall back to information.
    static QColor textColor(int nType);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotShowKeyLines();

private:
    void setMessageText(const QColor &color);
    QString m_szText;
    int m_nType = Information;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_bannerLabel = nullptr;
    QTextEdit *m_textEdit = nullptr;
    SkinButton *m_okButton = nullptr;
    std::array<std::unique_ptr<QPixmap>, kImageCount> m_images;
    std::array<QString, kImageCount> m_szImageFiles;
    bool m_bHideOnClose = false;
    bool m_bOpen = true;
    WindowDragger m_dragger{this};
};

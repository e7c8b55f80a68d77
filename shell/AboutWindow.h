// The skinned About window: a frameless window cut out by its mask, with the optional
// branding title picture of the application directory, the product text its creator
// composes and an OK button. Built once and kept; closing it only hides it.
#pragma once

#include "shell/WindowDragger.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class SkinButton;

class AboutWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kImageCount = 6;

    explicit AboutWindow(QWidget *parent = nullptr);
    // title is the optional branding title picture (null for none).
    AboutWindow(const QString &szText, QWidget *parent, bool bHideOnClose, const QPixmap &title = QPixmap());
    ~AboutWindow() override;

    void setupFiles();
    void setOpen(bool bOpen) { m_bOpen = bOpen; }
    bool isOpen() const { return m_bOpen; }
    QString text() const { return m_szText; }

    // The product text: title, version and the two company lines, as rich text.
    static QString composeText();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_szText;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    SkinButton *m_okButton = nullptr;
    std::array<std::unique_ptr<QPixmap>, kImageCount> m_images;
    std::array<QString, kImageCount> m_szImageFiles;
    bool m_bHideOnClose = false;
    bool m_bOpen = true;
    WindowDragger m_dragger{this};
};

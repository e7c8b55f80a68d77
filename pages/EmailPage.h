// The e-mail notification page: the SMTP server and port, the sender, an optional SMTP
// user name and password, the recipients, the twelve notifiable events, a test mail,
// profiles, Apply and Cancel. The settings file "MailInfo.kirsa" is read when the page is
// built and handed to the service, whose event mails use it from then on.
#pragma once

#include "service/KirsaRaidAPIDef.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPixmap;
class QPushButton;
class SkinButton;

class EmailPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    explicit EmailPage(QPixmap *background, QWidget *parent = nullptr);
    ~EmailPage() override;

    void InitEvents();
    // Reloads the page from the settings file when there is one; with bApply the result
    // goes to the service.
    void InitSettings(bool bApply);
    // False, after its warning, when the file cannot be read; the page is then unchanged.
    bool loadSettingsFromFile(const QString &szPath);
    // False, after its warning, when the file could not be written whole.
    bool saveSettingsToFile(const QString &szPath);

public slots:
    void slotApplyMailSetting();
    void slotLoadProfile();
    void slotSaveProfile();
    void slotSendMailTest();
    void slotCancelMailSetting();
    void slotSelectAll();
    void slotClearAll();

private:
    // Tests reach the widgets through this peer.
    friend struct EmailPageTestPeer;

    QString _title() const;
    QString _settingsPath() const;
    void _warn(const QString &szText);
    void _inform(const QString &szText);
    // szWhy on a paragraph of its own after a failure text; nothing when empty.
    static QString _because(const QString &szWhy);
    // The required fields, then the port; false after the first warning.
    bool _checkFields();
    MAILINFO _mailInfo() const;
    std::array<bool, MAIL_EVENT_COUNT> _rows() const;
    void _setAllRows(bool bChecked);
    // Writes the page to szPath; false when it could not, with szWhy saying why when the
    // password could not be protected.
    bool _writeSettings(const QString &szPath, QString &szWhy);

    QPixmap *pBackground = nullptr;
    QLabel *titleLabel = nullptr;
    std::unique_ptr<QPixmap> selectAllPixmap;
    std::unique_ptr<QPixmap> clearAllPixmap;
    QListWidget *eventList = nullptr;
    QLabel *serverNameLabel = nullptr;
    QLabel *serverPortLabel = nullptr;
    QLabel *senderLabel = nullptr;
    QLabel *userNameLabel = nullptr;
    QLabel *passwordLabel = nullptr;
    QLabel *recipientsLabel = nullptr;
    QLabel *eventsLabel = nullptr;
    QLineEdit *serverNameEdit = nullptr;
    QLineEdit *serverPortEdit = nullptr;
    QLineEdit *senderEdit = nullptr;
    QLineEdit *userNameEdit = nullptr;
    QLineEdit *passwordEdit = nullptr;
    QLineEdit *recipientsEdit = nullptr;
    QPushButton *saveProfileButton = nullptr;
    QPushButton *loadProfileButton = nullptr;
    QPushButton *sendTestButton = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;
    SkinButton *selectAllButton = nullptr;
    SkinButton *clearAllButton = nullptr;
};

/*
 * Builds a fixed-size page for mail notification settings: six text fields, a checklist of events
 * grouped as errors, warnings and infos, and buttons to test, load, save, apply and cancel.
 * _mailInfo gathers the fields and checked rows into a MAILINFO for g_KirsaRaidAPI. The same
 * values, with the password passed through mailpassword::Protect, go through FormatMailSettings
 * into MailInfo.kirsa under the AP path or into a chosen .cfg profile, and come back through
 * ParseMailSettings. A list row's index is its event number, so InitEvents must fill the list
 * before any settings are loaded. Dialog and mail callbacks hold a QPointer and skip a page that
 * has been deleted meanwhile.
 */
#include "pages/EmailPage.h"

#include "pages/MailPassword.h"
#include "pages/MailSettingsFile.h"
#include "service/KirsaRaidAPI.h"
#include "service/RegularFile.h"
#include "shell/SkinButton.h"
#include "shell/UserPrompt.h"
#include "shell/WindowFonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Context under which KirsaTableTr looks up the shared texts used here: the title and the Apply
// and Cancel captions.
constexpr const char *kApiContext = "CKirsaRaidAPI";
// A settings file is seven short lines; anything far larger is not one, and is refused
// before it is read into memory.
constexpr qint64 kMaxSettingsBytes = 64 * 1024;

// Black border when enabled, blue when focused, and gray with a tinted background when disabled.
const QString kLineEditStyle = QStringLiteral(
    "QLineEdit:enabled {border: 2px solid black; border-radius: 2px;}"
    "QLineEdit:focus {border: 2px solid blue; border-radius: 2px;}"
    "QLineEdit:disabled {border: 2px solid gray; border-radius: 2px; background-color: #CEDEDC;}");
// The hover state reverses the gradient and turns the border and text blue; the disabled state
// grays the border and text.
const QString kPushButtonStyle = QStringLiteral(
    "QPushButton:enabled {border: 2px solid black; border-radius: 8px; background-color: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f6f7fa, stop: 1 #dadbde);}"
    "QPushButton:enabled:hover {border: 2px solid #0000ff; border-radius: 8px; color: #0000ff; background-color: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa);}"
    "QPushButton:disabled {border: 2px solid gray; border-radius: 8px; color: gray; background-color: "
    "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa);}");

// Decodes as UTF-8, and if any sequence is invalid takes the whole file as Latin-1 instead, where
// each byte maps to one character and nothing is dropped. For example, the bytes "caf" followed by
// 0xE9 are not valid UTF-8, so they come back as "café".
QString DecodeText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString szText = decoder.decode(bytes);
    return decoder.hasError() ? QString::fromLatin1(bytes) : szText;
}

} // namespace

// The page takes the background pixmap's size, or 609 by 391 without one. W and H place the
// controls that hang from the right and bottom edges. Every widget is parented to the page, so Qt
// deletes them with it.
EmailPage::EmailPage(QPixmap *background, QWidget *parent)
    : QWidget(parent)
    , pBackground(background)
{
    const QSize size = background ? background->size() : QSize(609, 391);
    setFixedSize(size);
    const int W = size.width();
    const int H = size.height();

    titleLabel = new QLabel(this);
    titleLabel->setText(QStringLiteral("<h3><font face=Verdana color=%1>%2</font></h3>")
                            .arg(QStringLiteral("blue"), _title().toHtmlEscaped()));
    titleLabel->setGeometry(35, 8, 310, 24);
    titleLabel->show();

    const auto caption = [](const QString &szText) {
        return QStringLiteral("<font face=Arial><b>%1</b></font>").arg(szText.toHtmlEscaped());
    };
    // The members are held by reference, so the loop's assignments to field.label and field.edit
    // set the page's own pointers. Rows are 25 pixels apart, starting at y 40.
    struct Field {
        QLabel *&label;
        QLineEdit *&edit;
        int nY;
        QString szCaption;
        QString szTip;
    };
    const Field fields[] = {
        {serverNameLabel, serverNameEdit, 40, tr("SMTP Server Name:"),
         tr("Please enter the name of your mail server, such as 'smtp.example.com'.")},
        {serverPortLabel, serverPortEdit, 65, tr("SMTP Server Port:"),
         tr("Please enter your mail server port number, normally it is '25'.")},
        {senderLabel, senderEdit, 90, tr("Sender E-mail:"),
         tr("Please enter the sender's e-mail address, such as 'raid@example.com'.")},
        {userNameLabel, userNameEdit, 115, tr("Sender Username:"),
         tr("Please enter the sender's username, such as 'tester'.")},
        {passwordLabel, passwordEdit, 140, tr("Sender Password:"),
         tr("Please enter the sender's password. The password will be authenticated by the specified mail server "
            "when sending mail.")},
        {recipientsLabel, recipientsEdit, 165, tr("Recipient E-mail(s):"),
         tr("Please enter the recipients' e-mail addresses. Multiple recipients' e-mail addresses are separated by "
            "';'.")},
    };
    // Each caption sits at x 25 and is 145 wide; its edit sits at x 175 and is 390 wide. Both
    // carry the same tooltip.
    for (const Field &field : fields) {
        field.label = new QLabel(caption(field.szCaption), this);
        field.label->setToolTip(field.szTip);
        field.label->setGeometry(25, field.nY, 145, 22);
        field.label->show();
        field.edit = new QLineEdit(this);
        field.edit->setToolTip(field.szTip);
        field.edit->setStyleSheet(kLineEditStyle);
        field.edit->setGeometry(175, field.nY, 390, 22);
        field.edit->show();
    }
    passwordEdit->setEchoMode(QLineEdit::Password);

    const QFont largeFont = windowfonts::verdana(12, true);
    // The profile and test-mail buttons are 145 pixels wide: their Japanese texts need 10.
    const QFont smallFont = windowfonts::condensed(10, true);

    eventsLabel = new QLabel(caption(tr("Select event(s) for notification:")), this);
    eventsLabel->setGeometry(25, 197, 250, 22);
    eventsLabel->show();

    // The page owns these pixmaps for its whole life, because the skin buttons get only raw
    // pointers to them.
    selectAllPixmap = std::make_unique<QPixmap>(QStringLiteral(":/Images/selectEvents_normal.png"));
    clearAllPixmap = std::make_unique<QPixmap>(QStringLiteral(":/Images/clearEvents_normal.png"));
    // One pixmap serves all three button states. The x positions count back from the right edge:
    // with W at 609 they are 499 and 533.
    const auto imageButton = [this](SkinButton *&button, QPixmap *image, int nX, const QString &szTip,
                                    void (EmailPage::*slot)()) {
        button = new SkinButton(this);
        button->setPixmaps(image, image, image);
        button->setToolTip(szTip);
        button->setGeometry(nX, 192, image->width(), image->height());
        connect(button, &SkinButton::clicked, this, slot);
        button->show();
    };
    imageButton(selectAllButton, selectAllPixmap.get(), W - 110, tr("Select all events"), &EmailPage::slotSelectAll);
    imageButton(clearAllButton, clearAllPixmap.get(), W - 76, tr("Clear all events"), &EmailPage::slotClearAll);

    // The list is filled before InitSettings runs, because loading sets check states on rows that
    // must already exist.
    eventList = new QListWidget(this);
    InitEvents();
    eventList->setGeometry(25, 222, 540, 115);
    eventList->show();

    // Fills the page from the saved file, if there is one, and hands those values to the API at
    // once.
    InitSettings(true);

    struct Button {
        QPushButton *&button;
        QString szText;
        int nX;
        QString szTip;
        void (EmailPage::*slot)();
    };
    // Placed at x 51, 222 and 393, each 145 wide, which leaves gaps of 26 pixels on the row at y
    // 341.
    const Button buttons[] = {
        {sendTestButton, tr("Send Mail &Test"), 51, tr("Send a mail to the specified recipient(s) for testing..."),
         &EmailPage::slotSendMailTest},
        {loadProfileButton, tr("&Load From Profile"), 222, tr("Load the mail settings from a profile..."),
         &EmailPage::slotLoadProfile},
        {saveProfileButton, tr("&Save To Profile"), 393, tr("Save the mail settings to a profile..."),
         &EmailPage::slotSaveProfile},
    };
    for (const Button &entry : buttons) {
        entry.button = new QPushButton(entry.szText, this);
        entry.button->setStyleSheet(kPushButtonStyle);
        entry.button->setFont(smallFont);
        entry.button->setToolTip(entry.szTip);
        entry.button->setGeometry(entry.nX, 341, 145, 20);
        connect(entry.button, &QPushButton::clicked, this, entry.slot);
        entry.button->show();
    }

    // At the default size, Apply sits at x 419 and Cancel at x 509, both at y 369 and 80 wide.
    // Cancel then ends 20 pixels from the right edge.
    applyButton = new QPushButton(KirsaTableTr(kApiContext, st_szButtonText, 0), this);
    applyButton->setFont(largeFont);
    applyButton->setToolTip(tr("Apply the specified e-mail notification settings and event settings..."));
    connect(applyButton, &QPushButton::clicked, this, &EmailPage::slotApplyMailSetting);
    applyButton->setGeometry(W - 190, H - 22, 80, 22);
    applyButton->show();

    cancelButton = new QPushButton(KirsaTableTr(kApiContext, st_szButtonText, 1), this);
    cancelButton->setFont(largeFont);
    cancelButton->setToolTip(tr("Cancel the specified e-mail notification settings and event settings..."));
    connect(cancelButton, &QPushButton::clicked, this, &EmailPage::slotCancelMailSetting);
    cancelButton->setGeometry(W - 100, H - 22, 80, 22);
    cancelButton->show();
}

EmailPage::~EmailPage() = default;

// The title is shared by the heading and every message box on the page.
QString EmailPage::_title() const
{
    return KirsaTableTr(kApiContext, st_szCommonText, 12);
}

// Callers first check that the AP path is not empty; otherwise this would name "/MailInfo.kirsa"
// at the root.
QString EmailPage::_settingsPath() const
{
    return g_KirsaRaidAPI.GetCurrentAPPath() + QStringLiteral("/MailInfo.kirsa");
}

void EmailPage::_warn(const QString &szText)
{
    userprompt::show(this, {QMessageBox::Warning, _title(), szText, QMessageBox::Ok});
}

QString EmailPage::_because(const QString &szWhy)
{
    // An empty reason adds nothing, so the message ends cleanly; otherwise the reason follows
    // after a blank line.
    return szWhy.isEmpty() ? QString() : QStringLiteral("\n\n") + szWhy;
}

void EmailPage::_inform(const QString &szText)
{
    userprompt::show(this, {QMessageBox::Information, _title(), szText, QMessageBox::Ok});
}

// Rows run through the errors, then the warnings, then the infos. nRow keeps counting across the
// groups, so each row, and its UserRole data, equals its index in eventFlag. For example, with
// five error events the first warning becomes row 5.
void EmailPage::InitEvents()
{
    struct Group {
        const char *szIcon;
        const char *const *table;
        int nCount;
    };
    const Group groups[] = {
        {":/Images/Error.png", st_szErrorEvent, int(std::size(st_szErrorEvent))},
        {":/Images/Warning.png", st_szWarningEvent, int(std::size(st_szWarningEvent))},
        {":/Images/Info.png", st_szInfoEvent, int(std::size(st_szInfoEvent))},
    };
    int nRow = 0;
    for (const Group &group : groups) {
        for (int n = 0; n < group.nCount; ++n, ++nRow) {
            const QIcon icon(QString::fromLatin1(group.szIcon));
            // The tables hold source strings that are translated here in the "EmailPage" context.
            auto *item = new QListWidgetItem(icon, QCoreApplication::translate("EmailPage", group.table[n]));
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, nRow);
            eventList->insertItem(nRow, item);
        }
    }
}

void EmailPage::slotSelectAll()
{
    _setAllRows(true);
}

void EmailPage::slotClearAll()
{
    _setAllRows(false);
}

void EmailPage::_setAllRows(bool bChecked)
{
    for (int nRow = 0; nRow < eventList->count(); ++nRow)
        eventList->item(nRow)->setCheckState(bChecked ? Qt::Checked : Qt::Unchecked);
}

// Rows beyond the list's count stay false, and list rows past MAIL_EVENT_COUNT are ignored, so the
// array is always complete.
std::array<bool, MAIL_EVENT_COUNT> EmailPage::_rows() const
{
    std::array<bool, MAIL_EVENT_COUNT> rows{};
    for (int nRow = 0; nRow < MAIL_EVENT_COUNT && nRow < eventList->count(); ++nRow)
        rows[nRow] = eventList->item(nRow)->checkState() == Qt::Checked;
    return rows;
}

// Copies the fields as they stand. The port goes through MailPortNumber, whose 0 _checkFields
// treats as invalid, and the password is taken as typed.
MAILINFO EmailPage::_mailInfo() const
{
    MAILINFO info;
    info.strServer = serverNameEdit->text();
    info.nSmtpPort = MailPortNumber(serverPortEdit->text());
    info.strSender = senderEdit->text();
    info.strRecipients = recipientsEdit->text();
    info.strUser = userNameEdit->text();
    info.strPassword = passwordEdit->text();
    const std::array<bool, MAIL_EVENT_COUNT> rows = _rows();
    for (int nRow = 0; nRow < MAIL_EVENT_COUNT; ++nRow)
        info.eventFlag[nRow] = rows[nRow] ? 1 : 0;
    return info;
}

// Does nothing when there is no AP path or no saved file yet. With bApply it then passes the
// page's values to the API, as at startup; without it, as on Cancel, it only refills the page.
void EmailPage::InitSettings(bool bApply)
{
    if (g_KirsaRaidAPI.GetCurrentAPPath().isEmpty() || !QFileInfo::exists(_settingsPath()))
        return;
    loadSettingsFromFile(_settingsPath());
    if (bApply) {
        const MAILINFO info = _mailInfo();
        g_KirsaRaidAPI.SetEventForEMailNotification(&info);
    }
}

bool EmailPage::loadSettingsFromFile(const QString &szPath)
{
    QFile file;
    // The size is checked before anything is read, so a huge file never fills the memory.
    QByteArray bytes;
    // Reads one byte over the limit, so a file that grew after the size check still shows as too
    // large; for example, 65536 bytes pass and 65537 fail. A NUL byte marks the file as not text.
    const bool bRead = regularfile::open(file, szPath, QIODevice::ReadOnly) && file.size() <= kMaxSettingsBytes
                       && (bytes = file.read(kMaxSettingsBytes + 1)).size() <= kMaxSettingsBytes
                       && !bytes.contains('\0');
    if (!bRead) {
        _warn(tr("Fail to open the profile!"));
        return false;
    }
    const MailSettings settings = ParseMailSettings(DecodeText(bytes));
    const std::pair<const std::optional<QString> &, QLineEdit *> fields[] = {
        {settings.szServer, serverNameEdit},  {settings.szPort, serverPortEdit},
        {settings.szSender, senderEdit},      {settings.szRecipients, recipientsEdit},
        {settings.szUser, userNameEdit},
    };
    // A value missing from the file (nullopt) leaves its edit as it was.
    for (const auto &[value, edit] : fields)
        if (value)
            edit->setText(*value);
    // A warning is shown when the stored password cannot be revealed, and the edit gets szPassword
    // either way.
    if (settings.szStoredPassword) {
        QString szPassword;
        QString szWhy;
        if (!mailpassword::Reveal(*settings.szStoredPassword, szPassword, &szWhy))
            _warn(szWhy.isEmpty() ? tr("The stored password could not be read here (it was saved by another "
                                       "installation or is damaged). Please enter the password again.")
                                  : tr("The stored password could not be read: %1").arg(szWhy));
        passwordEdit->setText(szPassword);
    }
    // Without rows in the file, the current check states stay. Only rows that exist in both the
    // file and the list are changed.
    if (settings.rows)
        for (int nRow = 0; nRow < MAIL_EVENT_COUNT && nRow < eventList->count(); ++nRow)
            eventList->item(nRow)->setCheckState((*settings.rows)[nRow] ? Qt::Checked : Qt::Unchecked);
    return true;
}

// Fails with szWhy set when the password cannot be protected. An empty password skips Protect and
// is written as an empty stored value.
bool EmailPage::_writeSettings(const QString &szPath, QString &szWhy)
{
    QString szStored;
    // Without its key the password is not written at all, never in the clear.
    if (!passwordEdit->text().isEmpty() && !mailpassword::Protect(passwordEdit->text(), szStored, &szWhy)) {
        szWhy = tr("The mail password cannot be protected: %1").arg(szWhy);
        return false;
    }
    const QByteArray content = FormatMailSettings(serverNameEdit->text(), serverPortEdit->text(), senderEdit->text(),
                                                  recipientsEdit->text(), userNameEdit->text(), szStored, _rows());
    // Written beside the target and renamed over it when whole, readable by the user only.
    // A FIFO, a device or a folder of that name is left alone.
    QSaveFile file(szPath);
    // isReplaceable turns away targets that are not ordinary files. QSaveFile writes to a
    // temporary file and commit renames it over the target, so any failed step leaves the old file
    // whole once cancelWriting drops the temporary one.
    const bool bWritten = regularfile::isReplaceable(szPath) && file.open(QIODevice::WriteOnly)
                          && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                          && file.write(content) == content.size() && file.commit();
    if (!bWritten)
        file.cancelWriting();
    return bWritten;
}

bool EmailPage::saveSettingsToFile(const QString &szPath)
{
    QString szWhy;
    if (_writeSettings(szPath, szWhy))
        return true;
    _warn(tr("Fail to write the profile!") + _because(szWhy));
    return false;
}

// Checks in list order and warns only about the first empty field; the port's value is checked
// after every required field is filled.
bool EmailPage::_checkFields()
{
    const std::pair<QLineEdit *, QString> required[] = {
        {serverNameEdit, tr("The SMTP server name is empty. Please enter the SMTP server name.")},
        {serverPortEdit, tr("The SMTP server port number is empty. Please enter the SMTP port number.")},
        {senderEdit, tr("The sender is empty. Please enter the sender.")},
        {recipientsEdit, tr("The recipient is empty. Please enter the recipient(s).")},
    };
    for (const auto &[edit, szWarning] : required) {
        if (edit->text().isEmpty()) {
            _warn(szWarning);
            return false;
        }
    }
    // A port that is no number would send every mail nowhere.
    if (MailPortNumber(serverPortEdit->text()) == 0) {
        _warn(tr("The SMTP server port number must be a whole number from 1 to 65535."));
        return false;
    }
    return true;
}

// The callback may run after the page is gone; the QPointer is then null and the callback returns
// without touching it.
void EmailPage::slotSendMailTest()
{
    if (!_checkFields())
        return;
    const MAILINFO info = _mailInfo();
    const QString szBody = QStringLiteral("Testing:\n")
                           + QStringLiteral("Send a mail to test if the specified recipient(s) receive the "
                                            "notification mail properly or not.")
                           + QStringLiteral("\n\n");
    const QPointer<EmailPage> self(this);
    // Three outcomes: a failure with its reason, a partial send that lists the refused recipients
    // one per line, or full success.
    g_KirsaRaidAPI.SendMail(szBody, &info, [self](bool bSuccess, const QString &szReason, const MailRefusals &refused) {
        if (!self)
            return;
        if (!bSuccess)
            self->_warn(tr("The test mail could not be sent:\n\n%1").arg(szReason));
        else if (!refused.isEmpty())
            self->_warn(tr("The test mail was sent, but the SMTP server refused these recipient(s):\n\n%1")
                            .arg(mailrefusal::listText(refused, QStringLiteral("\n"))));
        else
            self->_inform(tr("It has sent a test mail to the specified recipient(s) already."));
    });
}

void EmailPage::slotLoadProfile()
{
    userprompt::FileRequest request;
    request.mode = userprompt::FileRequest::Open;
    request.szCaption = tr("Load the mail settings from the profile");
    request.szDirectory = g_KirsaRaidAPI.GetCurrentAPPath();
    request.szFilter = QStringLiteral("%1 (*.cfg)").arg(tr("Profile"));
    const QPointer<EmailPage> self(this);
    // An empty path means the dialog was cancelled.
    userprompt::chooseFile(this, request, [self](const QString &szPath) {
        if (self && !szPath.isEmpty())
            self->loadSettingsFromFile(szPath);
    });
}

void EmailPage::slotSaveProfile()
{
    // The fields are checked first, so an incomplete profile is never written.
    if (!_checkFields())
        return;
    userprompt::FileRequest request;
    request.mode = userprompt::FileRequest::Save;
    request.szCaption = tr("Save the mail settings to the profile");
    request.szDirectory = g_KirsaRaidAPI.GetCurrentAPPath();
    request.szFilter = QStringLiteral("%1 (*.cfg)").arg(tr("Profile"));
    // The page asks itself, about the name it will really write.
    request.bConfirmOverwrite = false;
    const QPointer<EmailPage> self(this);
    userprompt::chooseFile(this, request, [self](const QString &szChosen) {
        if (!self || szChosen.isEmpty())
            return;
        // ".cfg" is added only when missing: "mail" becomes "mail.cfg" and "mail.cfg" stays. The
        // match is case-sensitive, so "mail.CFG" becomes "mail.CFG.cfg".
        const QString szPath = szChosen.endsWith(QStringLiteral(".cfg")) ? szChosen : szChosen + QStringLiteral(".cfg");
        if (!QFileInfo::exists(szPath)) {
            self->saveSettingsToFile(szPath);
            return;
        }
        // No is the default button, so a stray Enter keeps the existing profile.
        userprompt::show(self,
                         {QMessageBox::Question, self->_title(),
                          tr("The profile \"%1\" already exists.\nDo you want to replace it?")
                              .arg(QFileInfo(szPath).fileName()),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
                         [self, szPath](QMessageBox::StandardButton answer) {
                             if (self && answer == QMessageBox::Yes)
                                 self->saveSettingsToFile(szPath);
                         });
    });
}

void EmailPage::slotCancelMailSetting()
{
    // With a saved file, the page reloads it without applying; fields the file lacks keep what was
    // typed. Without a saved file, every edit and check is cleared.
    if (!g_KirsaRaidAPI.GetCurrentAPPath().isEmpty() && QFileInfo::exists(_settingsPath())) {
        InitSettings(false);
        return;
    }
    for (QLineEdit *edit : {serverNameEdit, serverPortEdit, senderEdit, userNameEdit, passwordEdit, recipientsEdit})
        edit->clear();
    _setAllRows(false);
}

void EmailPage::slotApplyMailSetting()
{
    if (!_checkFields())
        return;
    const MAILINFO info = _mailInfo();
    // The API gets the settings before the save is tried, so they take effect even when writing
    // fails, and the warning says so. Without an AP path, szWhy stays empty and only the general
    // reason is shown.
    g_KirsaRaidAPI.SetEventForEMailNotification(&info);
    QString szWhy;
    if (!g_KirsaRaidAPI.GetCurrentAPPath().isEmpty() && _writeSettings(_settingsPath(), szWhy)) {
        _inform(tr("Apply the email notification and event settings successfully."));
        return;
    }
    _warn(tr("Fail to write the profile!") + _because(szWhy) + QStringLiteral("\n\n")
          + tr("The settings are in force until the program ends, but they could not be saved."));
}

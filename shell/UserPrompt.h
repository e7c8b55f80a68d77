// The one door through which the program asks the user something or tells them of a
// refusal in a standard message box, or asks for a file name. Tests install responders
// that answer instead of the user, so no box or dialog ever waits for a person during a
// test.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace userprompt {

struct Prompt {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString szTitle;
    QString szText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // show() only: the box blocks no window while it is open.
    bool bModeless = false;
};

// Answers a prompt in place of the user. An empty responder restores the real boxes.
using Responder = std::function<QMessageBox::StandardButton(const Prompt &prompt)>;
void setResponder(Responder responder);

// Shows the box modally and returns the button pressed (runs a nested event loop).
QMessageBox::StandardButton ask(QWidget *parent, const Prompt &prompt);

// Shows the box without waiting: the call returns at once and answered (may be empty)
// runs later in the GUI thread with the button pressed. The box deletes itself.
void show(QWidget *parent, const Prompt &prompt,
          std::function<void(QMessageBox::StandardButton)> answered = {});

// A request for a file name in the standard file dialog.
struct FileRequest {
    enum Mode { Open, Save };
    Mode mode = Open;
    QString szCaption;
    QString szDirectory;
    QString szFilter;
    // Save: the dialog asks before a chosen existing file is replaced.
    bool bConfirmOverwrite = true;
};

// Answers a file request in place of the user: the chosen path, or empty for Cancel. An
// empty responder restores the real dialogs.
using FileResponder = std::function<QString(const FileRequest &request)>;
void setFileResponder(FileResponder responder);

// Shows the file dialog without waiting: the call returns at once and chosen runs later
// in the GUI thread with the chosen path (empty when the user cancelled). The dialog
// deletes itself.
void chooseFile(QWidget *parent, const FileRequest &request, std::function<void(const QString &szPath)> chosen);

} // namespace userprompt

// The one door through which the program asks the user something or tells them of a
// refusal in a standard message box. Tests install a responder that answers instead of
// the user, so no box ever waits for a person during a test.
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

} // namespace userprompt

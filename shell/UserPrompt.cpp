/*
 * Sends each request to an installed responder when there is one, otherwise to a real message box
 * or file dialog. The responders live in function-local statics, so they exist on first use. ask
 * answers at once. show and chooseFile always answer later, through the event loop, whether a
 * responder or a person answers. The boxes and dialogs that show and chooseFile open delete
 * themselves on close, while ask deletes its own box after exec returns.
 */
#include "shell/UserPrompt.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMetaObject>
#include <QPointer>

namespace userprompt {

namespace {
Responder &responder()
{
    static Responder s_responder;
    return s_responder;
}

FileResponder &fileResponder()
{
    static FileResponder s_responder;
    return s_responder;
}

QMessageBox *makeBox(QWidget *parent, const Prompt &prompt)
{
    auto *box = new QMessageBox(prompt.icon, prompt.szTitle, prompt.szText, prompt.buttons, parent);
    if (prompt.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(prompt.defaultButton);
    return box;
}
} // namespace

void setResponder(Responder r)
{
    responder() = std::move(r);
}

QMessageBox::StandardButton ask(QWidget *parent, const Prompt &prompt)
{
    if (responder())
        return responder()(prompt);
    QMessageBox *box = makeBox(parent, prompt);
    // The guard turns null if the box is destroyed during exec's nested loop, for instance along
    // with its parent. In that case the delete below is a delete of null, which does nothing.
    const QPointer<QMessageBox> guard(box);
    const auto answer = static_cast<QMessageBox::StandardButton>(box->exec());
    delete guard.data();
    return answer;
}

void show(QWidget *parent, const Prompt &prompt, std::function<void(QMessageBox::StandardButton)> answered)
{
    if (responder()) {
        // Answered from the event loop, as a real box would be, never inside the caller.
        const Responder r = responder();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [r, prompt, answered = std::move(answered)] {
                const QMessageBox::StandardButton answer = r(prompt);
                if (answered)
                    answered(answer);
            },
            Qt::QueuedConnection);
        return;
    }
    QMessageBox *box = makeBox(parent, prompt);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int) {
        if (answered)
            answered(box->standardButton(box->clickedButton()));
    });
    // A modeless box blocks nothing. open makes the box modal to its window and returns at once
    // instead of running a loop.
    if (prompt.bModeless) {
        box->setWindowModality(Qt::NonModal);
        box->show();
    } else {
        box->open();
    }
}

void setFileResponder(FileResponder r)
{
    fileResponder() = std::move(r);
}

void chooseFile(QWidget *parent, const FileRequest &request, std::function<void(const QString &szPath)> chosen)
{
    if (fileResponder()) {
        const FileResponder r = fileResponder();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [r, request, chosen = std::move(chosen)] {
                const QString szPath = r(request);
                if (chosen)
                    chosen(szPath);
            },
            Qt::QueuedConnection);
        return;
    }
    auto *dialog = new QFileDialog(parent, request.szCaption, request.szDirectory, request.szFilter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool bSave = request.mode == FileRequest::Save;
    dialog->setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The option is the inverse of bConfirmOverwrite and only matters in save mode.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.bConfirmOverwrite);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int nResult) {
        const QStringList szFiles = dialog->selectedFiles();
        if (chosen)
            chosen(nResult == QDialog::Accepted && !szFiles.isEmpty() ? szFiles.first() : QString());
    });
    dialog->open();
}

} // namespace userprompt

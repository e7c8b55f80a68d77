// Shared ground of the page tests: a private application directory, and the prompts and
// file dialogs answered in place of the user and recorded.
#pragma once

#include "service/KirsaRaidAPI.h"
#include "shell/UserPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace pagetest {

// The application directory of one test, removed with the object.
class AppDir {
public:
    AppDir()
    {
        const QString szExeDir = m_dir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
        QDir().mkpath(szExeDir);
        g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
        g_KirsaRaidAPI.eventLogList.clear();
    }
    bool isValid() const { return m_dir.isValid() && g_KirsaRaidAPI.GetCurrentAPPath() == m_dir.path(); }
    QString path(const QString &szName) const { return m_dir.filePath(szName); }

    bool write(const QString &szName, const QByteArray &content) const
    {
        QFile file(path(szName));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }
    QByteArray read(const QString &szName) const
    {
        QFile file(path(szName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Answers every box with `answer` and every file dialog with `szFile`, and records both.
class Prompts {
public:
    Prompts()
    {
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            boxes.append(prompt);
            return answer;
        });
        userprompt::setFileResponder([this](const userprompt::FileRequest &request) {
            requests.append(request);
            return szFile;
        });
    }
    ~Prompts()
    {
        // Answers still queued are given now, while this object can record them.
        QCoreApplication::sendPostedEvents();
        userprompt::setResponder({});
        userprompt::setFileResponder({});
    }
    Prompts(const Prompts &) = delete;
    Prompts &operator=(const Prompts &) = delete;

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString szFile;
    QList<userprompt::Prompt> boxes;
    QList<userprompt::FileRequest> requests;
};

} // namespace pagetest

// Reaches the basic configuration page's widgets and plan for the page tests, and records
// the boxes it shows.
#pragma once

#include "config/ConfigurationPage.h"
#include "shell/DiskChart.h"
#include "shell/UserPrompt.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <functional>

// Holds only a reference, so the page must outlive the peer; each accessor hands back the page's
// own widget, plan or worker, never a copy.
struct ConfigurationPageTestPeer {
    explicit ConfigurationPageTestPeer(ConfigurationPage &page) : p(page) {}
    ConfigurationPage &p;

    QRadioButton *radio(int i) const { return p.raidTypeRadio[i]; }
    QTableWidget *table() const { return p.raidTable; }
    QPushButton *apply() const { return p.applyButton; }
    QPushButton *cancel() const { return p.cancelButton; }
    QGroupBox *passwordBox() const { return p.passwordGroupBox; }
    QLineEdit *passwordEdit() const { return p.passwordEdit; }
    DiskChart *tile(int nId) const { return p.diskChart[nId]; }
    // plan() and worker() return mutable references, so a test can change the page's planned
    // volume or its worker directly.
    RAID_VOLUME &plan() { return p.newRaidVolume; }
    ConfigureRaidThread &worker() { return p.configureThread; }

    // Radios shown and radios enabled, as bit masks over the eight radios.
    int shownMask() const
    {
        int n = 0;
        // Bit i stands for radio i; for example, only radios 0 and 7 shown gives 0x81.
        // isVisibleTo(&p) judges visibility relative to the page, so the mask holds even while the
        // page itself is hidden.
        for (int i = 0; i < 8; ++i)
            n |= p.raidTypeRadio[i]->isVisibleTo(&p) ? 1 << i : 0;
        return n;
    }
    int enabledMask() const
    {
        int n = 0;
        for (int i = 0; i < 8; ++i)
            n |= p.raidTypeRadio[i]->isEnabled() ? 1 << i : 0;
        return n;
    }
    QStringList row(int r) const
    {
        QStringList cells;
        // Reads the first five columns of row r; a cell without an item gives an empty string, so
        // the list always has five entries.
        for (int c = 0; c < 5; ++c)
            cells << (p.raidTable->item(r, c) ? p.raidTable->item(r, c)->text() : QString());
        return cells;
    }
};

// Answers every box: records it, answers questions with `answer` and runs `onQuestion`
// (if set) before answering.
struct PromptLog {
    QList<userprompt::Prompt> prompts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::function<void()> onQuestion;

    PromptLog()
    {
        // Installs this log as the global responder; the destructor resets it to empty, which also
        // drops any responder installed later.
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            prompts.append(prompt);
            // A box offering Yes counts as a question: onQuestion runs first, then the test's
            // answer is returned; every other box gets Ok.
            if (prompt.buttons & QMessageBox::Yes) {
                if (onQuestion)
                    onQuestion();
                return answer;
            }
            return QMessageBox::Ok;
        });
    }
    ~PromptLog() { userprompt::setResponder({}); }

    QStringList warnings() const
    {
        QStringList texts;
        for (const userprompt::Prompt &prompt : prompts)
            if (prompt.icon == QMessageBox::Warning)
                texts << prompt.szText;
        return texts;
    }
    int questions() const
    {
        int n = 0;
        for (const userprompt::Prompt &prompt : prompts)
            n += (prompt.buttons & QMessageBox::Yes) ? 1 : 0;
        return n;
    }
};

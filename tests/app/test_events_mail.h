// The mail side of the event tests: the loopback SMTP server and a watch on the
// program's mail clients.
#pragma once

#include "tests/support/MailServer.h"

#include <QCoreApplication>
#include <QEvent>

namespace eventmail {

// Counts the mail clients that ended: each one deletes itself when its dialogue is over.
class MailClientWatch : public QObject {
public:
    MailClientWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~MailClientWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int nEnded = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete && watched->inherits("Smtp"))
            ++nEnded;
        return false;
    }
};

} // namespace eventmail

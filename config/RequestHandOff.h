// The last steps of Apply that both configuration pages take: the Yes/No question and,
// after Yes, loading and starting the page's worker. An answer sends nothing when the
// page's data was replaced while the question was open (the request was built from what
// the page no longer shows), nor while a configuration runs.
#pragma once

#include "config/ConfigureRaidThread.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace raidrequest {

class RequestHandOff {
public:
    // The page owns the hand-off and parents its boxes; the worker is the page's.
    RequestHandOff(QWidget &page, ConfigureRaidThread &worker);

    bool isAsking() const { return bAsking; }
    // Called at every refresh and controller switch of the page.
    void dataReplaced() { ++nGeneration; }
    // A configuration runs: the service's flag is up or the page's worker still runs.
    bool isBusy() const;

    // Asks szQuestion (Yes and No, No the default) under szTitle without waiting; Yes
    // runs send unless the data was replaced meanwhile or a configuration runs, either of
    // which is explained in a warning instead.
    void confirm(const QString &szTitle, const QString &szQuestion, std::function<void()> send);

    // Loads the worker with n request records of configure type nType, built from
    // `snapshot` (for a deletion the RAID slots they describe), and starts it.
    void start(uchar nController, const RAID_VOLUME *volumes, int n, uchar nType,
               const KV900_CONTROLLER_INFO &snapshot, const int *deleteSlots = nullptr, int nDeleteSlots = 0);

private:
    QPointer<QWidget> m_page;
    ConfigureRaidThread &m_worker;
    unsigned int nGeneration = 0;
    bool bAsking = false;
};

} // namespace raidrequest

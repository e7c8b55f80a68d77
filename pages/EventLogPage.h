// The event log viewer. This build has the page frame and its connections; the table,
// export and clearing come with the event log page.
#pragma once

#include <QWidget>

class QPixmap;

class EventLogPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    explicit EventLogPage(QPixmap *background, QWidget *parent = nullptr);
    ~EventLogPage() override;

public slots:
    void slotRefreshGUIData();
};

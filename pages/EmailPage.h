// The e-mail notification page. This build has the page frame; the settings, recipients,
// event choice, test mail and profiles come with the e-mail page.
#pragma once

#include <QWidget>

class QPixmap;

class EmailPage : public QWidget {
    Q_OBJECT

public:
    // background is borrowed; only its size lays the page out.
    explicit EmailPage(QPixmap *background, QWidget *parent = nullptr);
    ~EmailPage() override;
};

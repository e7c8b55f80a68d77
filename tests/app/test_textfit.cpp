// Every text fits its box, in each of the four languages, with the fonts this machine
// has and the font set-up of the program itself (the catalogue, the substitutions and
// the application font that main installs): the chart tiles of both configuration
// pages with the widest capacities, the capacity spin box, the level radios, Apply and
// Cancel, the message window's text, and the tiles and legends of the information page's
// pictures. A text that cannot fit a tile is elided and the tile's tool tip holds what was
// cut.
#include "app/EventReaction.h"
#include "app/Startup.h"
#include "config/ConfigurationAdvPage.h"
#include "config/ConfigurationPage.h"
#include "controller/kv900_protocol.h"
#include "pages/EmailPage.h"
#include "pages/EventLogPage.h"
#include "pages/FirmwarePage.h"
#include "shell/DiskChart.h"
#include "shell/MessageWindow.h"
#include "tests/service/ServiceFixtures.h"
#include "tests/views/RaidDiskPagePeer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

#include <cstring>
#include <memory>

int qInitResources_KirsaRaidMgr();

struct ConfigurationAdvPageTestPeer {
    ConfigurationAdvPage &p;
    QRadioButton *level(int i) const { return p.raidTypeRadio[i]; }
    QGroupBox *levelBox() const { return p.raidTypeGroupBox; }
    void tick(int port) const { p.diskCheckBox[port]->setChecked(true); }
    QDoubleSpinBox *spinBox() const { return p.capacitySpinBox; }
};

namespace {

// The largest capacity the chart shows: 3,199,999 units of 1/32 GB, "99999.97 GB", as wide
// as "99999.99 GB" in every face used (the digits have one width).
constexpr uint32_t kHugeDisk = 3199999;

using fixture::SetText;

// Five disks of the largest capacity: ports 0 and 1 carry a small RAID 1 on page 0 and a
// RAID 0 on page 1 (the narrowest area tiles), port 2 is a bad disk with a spare page of
// the RAID 1, ports 3 and 4 are free.
std::unique_ptr<KV900_CONTROLLER_INFO> WideRecord()
{
    auto info = fixture::Controller();
    info->firmwareInfo.nBondingOption = 0x7F | KV900_CAP_TWO_PAGES;
    fixture::NamedRaid(*info, 0, KV900_LEVEL_RAID1, "Mirror", "KV-0001", 320);
    fixture::NamedRaid(*info, 1, KV900_LEVEL_RAID0, "Scratch", "KV-0002", 2 * 1000000);
    fixture::MemberArea(*info, 0, kHugeDisk, 0, 0, 0, 0, 320);
    fixture::MemberArea(*info, 1, kHugeDisk, 0, 0, 1, 0, 320);
    fixture::MemberArea(*info, 0, kHugeDisk, 1, 1, 0, 320, 1000000);
    fixture::MemberArea(*info, 1, kHugeDisk, 1, 1, 1, 320, 1000000);
    fixture::FreeDisk(*info, 2, kHugeDisk);
    SATA_PORT &spare = info->ctrlRecord.sataPort[2];
    spare.nState = KV900_DISK_RAID_PAGES;
    spare.nPage1Type = KV900_PAGE_SPARE;
    spare.nPage1Start = 2000000;
    spare.nPage1Size = 320;
    spare.nErrorBits = 0x80;
    SetText(spare.szPage1RaidName, sizeof(spare.szPage1RaidName), "Mirror");
    SetText(spare.szPage1RaidSerial, sizeof(spare.szPage1RaidSerial), "KV-0001");
    fixture::FreeDisk(*info, 3, kHugeDisk);
    fixture::FreeDisk(*info, 4, kHugeDisk);
    for (uchar port = 0; port < KV900_MAX_PORTS; ++port)
        SetText(info->ctrlRecord.sataPort[port].szModel, 41, "KIRSA KD100000 SATA");
    return info;
}

// A second controller of two single-disk volumes of the largest capacity, one on a bad disk.
std::unique_ptr<KV900_CONTROLLER_INFO> SingleVolumes()
{
    auto info = fixture::Controller();
    for (uchar slot = 0; slot < 2; ++slot) {
        fixture::Raid(*info, slot, KV900_RAID_TYPE_SINGLE, 1);
        RAID_PORT &volume = info->ctrlRecord.raidPort[slot];
        SetText(volume.szName, sizeof(volume.szName), slot == 0 ? "Photos" : "Films");
        volume.nCapacity = kHugeDisk;
        fixture::MemberArea(*info, slot, kHugeDisk, 0, slot, 0, 0, kHugeDisk);
        SetText(info->ctrlRecord.sataPort[slot].szModel, 41, "KIRSA KD100000 SATA");
    }
    info->ctrlRecord.sataPort[0].nErrorBits = 0x80;
    return info;
}

const QRegularExpression &CapacityPattern()
{
    static const QRegularExpression capacity(QStringLiteral("\\d+\\.\\d\\d GB"));
    return capacity;
}

// Each shown tile draws lines that fit within its outline; a disk tile shows its whole
// text; a tile whose text was cut has a tool tip that names each capacity of the text.
void CheckTiles(QWidget &page, const char *szWhere)
{
    int nShown = 0;
    for (DiskChart *tile : page.findChildren<DiskChart *>()) {
        if (!tile->isVisibleTo(&page) || tile->text().isEmpty())
            continue;
        ++nShown;
        const QFontMetrics metrics(tile->font());
        const int nRoom = tile->textRect().width() - tile->penWidth();
        const QString szShown = tile->shownText();
        const QString szWhat = QStringLiteral("%1: \"%2\" shown as \"%3\" in %4 pixels")
                                   .arg(QLatin1String(szWhere), tile->text(), szShown)
                                   .arg(nRoom);
        for (const QString &szLine : szShown.split(QLatin1Char('\n')))
            QVERIFY2(metrics.horizontalAdvance(szLine) <= nRoom, qPrintable(szWhat));
        if (tile->textMode() == 1)
            QVERIFY2(szShown == tile->text(), qPrintable(szWhat));
        if (szShown != tile->text()) {
            for (const QRegularExpressionMatch &match : CapacityPattern().globalMatch(tile->text()))
                QVERIFY2(tile->toolTip().contains(match.captured()), qPrintable(szWhat + " tip " + tile->toolTip()));
        }
    }
    QVERIFY2(nShown >= 4, szWhere);
}

// Each shown legend row of the disk picture holds its whole text, capacity included, in its
// box: up to "99999.99 GB" no legend text is so long that it must be elided.
void CheckLegend(RaidDiskPageTestPeer &peer, const QString &szWhere)
{
    int nShown = 0;
    for (int i = 0; i < RaidDiskPage::kLegendRows; ++i) {
        const QLabel *label = peer.legendLabel(i);
        if (!label->isVisibleTo(&peer.p))
            continue;
        ++nShown;
        const int nRoom = label->contentsRect().width() - 2 * label->margin();
        const qreal nNeeded = QFontMetricsF(label->font()).horizontalAdvance(label->text());
        const QString szWhat = QStringLiteral("%1: \"%2\" needs %3 of %4 pixels, tip \"%5\"")
                                   .arg(szWhere, label->text())
                                   .arg(nNeeded)
                                   .arg(nRoom)
                                   .arg(label->toolTip());
        QVERIFY2(nNeeded <= nRoom, qPrintable(szWhat));
        QVERIFY2(label->text().contains(CapacityPattern()) && label->toolTip().isEmpty(), qPrintable(szWhat));
    }
    QVERIFY2(nShown >= 1, qPrintable(szWhere));
}

// A radio shows its indicator and the ink of its whole text inside its group box.
void CheckRadios(const QList<QRadioButton *> &radios, const char *szWhere)
{
    for (QRadioButton *radio : radios) {
        if (!radio->isVisibleTo(radio->window()))
            continue;
        const QWidget *box = radio->parentWidget();
        const int nIndicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, radio);
        const int nInk = QFontMetrics(radio->font()).tightBoundingRect(radio->text()).height();
        const QString szWhat = QStringLiteral("%1: \"%2\" at %3,%4 %5x%6 needs %7x%8 in a box of %9")
                                   .arg(QLatin1String(szWhere), radio->text())
                                   .arg(radio->x())
                                   .arg(radio->y())
                                   .arg(radio->width())
                                   .arg(radio->height())
                                   .arg(radio->sizeHint().width())
                                   .arg(std::max(nIndicator, nInk))
                                   .arg(box->height());
        QVERIFY2(radio->width() >= radio->sizeHint().width(), qPrintable(szWhat));
        QVERIFY2(radio->height() >= std::max(nIndicator, nInk), qPrintable(szWhat));
        QVERIFY2(box->rect().contains(radio->geometry()), qPrintable(szWhat));
    }
}

// A push button's text and its frame fit the button.
void CheckButton(QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QFontMetrics metrics(button->font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    const QSize needed = button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
    const QString szWhat = QStringLiteral("\"%1\" needs %2x%3 in %4x%5")
                               .arg(button->text())
                               .arg(needed.width())
                               .arg(needed.height())
                               .arg(button->width())
                               .arg(button->height());
    // The style's own padding around the text may shrink; the text itself and the frame
    // line (2 pixels a side) may not.
    QVERIFY2(text.width() + 4 <= button->width(), qPrintable(szWhat));
    QVERIFY2(text.height() + 4 <= button->height(), qPrintable(szWhat));
}

// A name that fills its zero-padded field to the last character before the end mark.
template <std::size_t nField, std::size_t nText>
void FillField(char (&field)[nField], const char (&szText)[nText])
{
    static_assert(nText == nField, "the name must fill its field");
    std::memcpy(field, szText, nText);
}

// The longest record of every event that opens a message window: names that fill their
// fields, the widest controller serial, every disk error bit, every rail at fault.
QList<EventMessage> LongestEvents()
{
    constexpr uint8_t kController = KV900_MAX_CONTROLLERS - 1;
    constexpr uint8_t kPort = KV900_MAX_PORTS - 1;
    constexpr uint8_t kRaid = KV900_MAX_RAIDS - 1;
    std::unique_ptr<KV900_CONTROLLER_INFO[]> table(new KV900_CONTROLLER_INFO[KV900_MAX_CONTROLLERS]);
    std::memset(table.get(), 0, sizeof(KV900_CONTROLLER_INFO) * KV900_MAX_CONTROLLERS);
    CONTROLLER &controller = table[kController].ctrlRecord;
    controller.nSerial = 4294967295u;
    RAID_PORT &raid = controller.raidPort[kRaid];
    FillField(raid.szName, "Photo Archives of the Studio Wide Mirror");
    FillField(raid.szSerial, "WMRA-2024-0000000001");
    SATA_PORT &disk = controller.sataPort[kPort];
    FillField(disk.szModel, "WDC WD221KFGX-68B9KN0 WD Red Pro NAS HDD");
    FillField(disk.szSerial, "WMWD2HXAZ1K9W0Q8M7MW");
    disk.nErrorBits = 0x3FFF;
    HW_MONITOR_INFO monitor{};
    monitor.nVoltPresent = 0x0F;
    monitor.nVolt1_2 = 1200;
    monitor.nVolt3_3 = 3300;
    monitor.nVolt5 = 5000;
    monitor.nVolt12 = 12000;
    monitor.nFanRPM = 4294967295u;
    monitor.nTemperature = 255;

    QList<EventMessage> messages;
    for (unsigned int nCode = 0; nCode <= EV_TEMPERATURE_ABNORMAL; ++nCode) {
        EventMessage message;
        const uint8_t nRaidArgument = nCode == EV_VOLTAGE_ABNORMAL ? 0x78 : kRaid;
        if (BuildEventMessage(nCode, kController, nRaidArgument, kPort, table.get(), table.get(), monitor, message))
            messages << message;
    }
    return messages;
}

// The lines of the box's text as the document lays them out, top and bottom in document
// coordinates.
QList<QPair<qreal, qreal>> DocumentLines(const QTextDocument &document)
{
    QList<QPair<qreal, qreal>> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int n = 0; n < layout->lineCount(); ++n) {
            const QTextLine line = layout->lineAt(n);
            const qreal top = layout->position().y() + line.y();
            lines << qMakePair(top, top + line.height());
        }
    }
    return lines;
}

// The first line that shows in the box starts at or below the box's top edge: no line is
// cut through at the top.
void CheckWholeLines(QTextEdit &text, const char *szWhat)
{
    const qreal top = text.verticalScrollBar()->value();
    const qreal bottom = top + text.viewport()->height();
    const QList<QPair<qreal, qreal>> lines = DocumentLines(*text.document());
    QVERIFY2(!lines.isEmpty(), szWhat);
    for (const auto &[lineTop, lineBottom] : lines) {
        if (lineBottom <= top)
            continue;
        QVERIFY2(lineTop >= top, qPrintable(QStringLiteral("%1: the top line spans %2 to %3 in a box from %4 to %5")
                                                .arg(QLatin1String(szWhat))
                                                .arg(lineTop)
                                                .arg(lineBottom)
                                                .arg(top)
                                                .arg(bottom)));
        return;
    }
    QFAIL(szWhat);
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT

    QPixmap m_background;
    std::unique_ptr<QTranslator> m_translator;

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        m_background = QPixmap(QStringLiteral(":/Images/subpage_bg.bmp"));
        QCOMPARE(m_background.size(), QSize(609, 391));
        // A desktop's own default font, larger than the one the layouts were drawn for: the
        // program's set-up must not leave the boxes to it.
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPointSize(11);
        QApplication::setFont(desktop);
        g_KirsaRaidAPI.SetInitState(true);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *WideRecord(), 1);
    }
    void cleanupTestCase() { g_KirsaRaidAPI.SetInitState(false); }

    void init()
    {
        QFETCH_GLOBAL(QString, locale);
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
        m_translator = std::make_unique<QTranslator>();
        startup::installTranslation(*m_translator, locale);
        // The real catalogue is in force (English keeps its source texts).
        if (!locale.startsWith(QLatin1String("en")))
            QVERIFY(QCoreApplication::translate("CKirsaRaidAPI", "Unused") != QLatin1String("Unused"));
    }

    void initTestCase_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *szLocale : {"en_US", "ja_JP", "zh_CN", "zh_TW"})
            QTest::newRow(szLocale) << QString::fromLatin1(szLocale);
    }

    void basicPage()
    {
        ConfigurationPage page(&m_background, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CheckTiles(page, "existing RAIDs");
        CheckRadios(page.findChildren<QRadioButton *>(), "levels");
        // The planned RAID over the free room of every disk.
        for (QRadioButton *radio : page.findChildren<QRadioButton *>()) {
            if (radio->isEnabled() && radio->isVisibleTo(&page)
                && radio->text() == QCoreApplication::translate("CKirsaRaidAPI", "RAID 0")) {
                radio->setChecked(true);
                break;
            }
        }
        CheckTiles(page, "planned RAID 0");
        for (QPushButton *button : page.findChildren<QPushButton *>())
            CheckButton(button);
    }

    void advancedPage()
    {
        ConfigurationAdvPage page(&m_background, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        CheckTiles(page, "existing RAIDs");
        ConfigurationAdvPageTestPeer peer{page};
        peer.level(KV900_LEVEL_LARGE)->setChecked(true);
        QVERIFY(peer.levelBox()->isVisible());
        CheckRadios(page.findChildren<QRadioButton *>(), "options and levels");
        for (int port : {2, 3, 4})
            peer.tick(port);
        CheckTiles(page, "planned LARGE");
        for (QPushButton *button : page.findChildren<QPushButton *>())
            CheckButton(button);

        // The spin box at its widest value.
        QDoubleSpinBox *spin = peer.spinBox();
        spin->setMaximum(99999.99);
        spin->setValue(99999.99);
        spin->show();
        QCoreApplication::processEvents();
        auto *edit = spin->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("99999.99 GB"));
        // QLineEdit keeps two pixels free on each side of its text.
        const QMargins margins = edit->textMargins();
        const int nRoom = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        const int nNeeded = QFontMetrics(edit->font()).horizontalAdvance(edit->text());
        QVERIFY2(nNeeded <= nRoom, qPrintable(QStringLiteral("%1 of %2 pixels").arg(nNeeded).arg(nRoom)));
    }

    // The information page: the tiles of the controller and RAID pictures and the legend of
    // every disk picture, for every item of its tree.
    void infoPage()
    {
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 1, *SingleVolumes(), 2);
        const auto restore = qScopeGuard(
            [] { KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 1, *fixture::Controller(), 1); });
        RaidDiskPage page(&m_background, 0, KV900_NO_RAID);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        RaidDiskPageTestPeer peer(page);
        QList<QByteArray> keys;
        QStringList labels;
        for (QTreeWidgetItemIterator it(peer.tree()); *it; ++it) {
            keys << (*it)->data(0, Qt::UserRole).toByteArray();
            labels << (*it)->text(0);
        }
        QList<unsigned char> kinds;
        for (int i = 0; i < keys.size(); ++i) {
            page.slotUpdateSelectedInfo(keys[i]);
            QCOMPARE(page.currentItem(), keys[i]);
            const unsigned char nKind = itemkey::kind(keys[i]);
            kinds << nKind;
            const QString szWhere = QStringLiteral("item \"%1\" of kind %2").arg(labels[i]).arg(nKind);
            if (nKind == ITEM_CONTROLLER || nKind == ITEM_RAID)
                CheckTiles(page, qPrintable(szWhere));
            else
                CheckLegend(peer, szWhere);
        }
        for (unsigned char nKind = ITEM_CONTROLLER; nKind <= ITEM_SPARE; ++nKind)
            QVERIFY2(kinds.contains(nKind), qPrintable(QStringLiteral("no item of kind %1").arg(nKind)));
    }

    // The buttons of the other pages, each page in an empty application folder.
    void pageButtons()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        g_KirsaRaidAPI.SetCurrentAPPath(dir.path());
        EmailPage email(&m_background);
        EventLogPage log(&m_background);
        FirmwarePage firmware(&m_background, 0);
        int nButtons = 0;
        for (QWidget *page : std::initializer_list<QWidget *>{&email, &log, &firmware}) {
            page->show();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            for (QPushButton *button : page->findChildren<QPushButton *>()) {
                if (button->isVisibleTo(page) && !button->text().isEmpty()) {
                    CheckButton(button);
                    ++nButtons;
                }
            }
        }
        QVERIFY(nButtons >= 8);
    }

    // Every event that opens a message window, with the longest names the records hold:
    // the last paragraph, what happened, is in view from its first line to its last, and
    // the top line of the box is whole.
    void messageWindow()
    {
        int nTexts = 0;
        for (const EventMessage &message : LongestEvents()) {
            QString szTranslated;
            QString szEnglish;
            g_KirsaRaidAPI.TranslateEventMessage(&message.record, szTranslated, szEnglish);
            QVERIFY2(!szTranslated.isEmpty(), qPrintable(QString::number(message.record.nCode)));
            ++nTexts;
            MessageWindow window(szTranslated, message.record.nEventType, nullptr, false);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto *text = window.findChild<QTextEdit *>();
            QVERIFY(text);
            QTextCursor end(text->document());
            end.movePosition(QTextCursor::End);
            QTextCursor start = end;
            start.movePosition(QTextCursor::StartOfBlock);
            const QRect view = text->viewport()->rect();
            const QString szWhat = QStringLiteral("code %1: \"%2\" is %3 pixels high in %4")
                                       .arg(message.record.nCode)
                                       .arg(szTranslated)
                                       .arg(text->document()->size().height())
                                       .arg(view.height());
            QVERIFY2(view.contains(text->cursorRect(start)) && view.contains(text->cursorRect(end)), qPrintable(szWhat));
            CheckWholeLines(*text, qPrintable(szWhat));
            // What the box cannot show, the tool tip does.
            if (text->verticalScrollBar()->maximum() > 0)
                QVERIFY2(text->toolTip() == szTranslated, qPrintable(szWhat));
        }
        QCOMPARE(nTexts, 19);
    }
};

QTEST_MAIN(TestTextFit)
#include "test_textfit.moc"

// After every write of the program the ticket list shows what the file holds: its rows
// and the count of "Ticket N of M", whichever way the write came (Save Ticket, back to
// the list, Order List, the toolbar's Listview, the arrows and the Go to menu, New
// Ticket, a customer picked from the address book, delete, import), with the list's
// copy of the tickets ready or still on its way.
#include "test_tickets_support.h"

#include "TestEnv.h"

#include "addressbook/CustomerFile.h"
#include "addressbook/CustomerSelectWindow.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Canvas.h"
#include "tickets/TicketListFeed.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>

namespace wc::test {
namespace {

class ListFollows : public TicketWindowTest {
public:
    // For the table of writes below.
    using TicketWindowTest::db;
    using TicketWindowTest::menu;
    using TicketWindowTest::showPage;
    using TicketWindowTest::type;
    using TicketWindowTest::w;

    void TearDown() override
    {
        TicketListFeed::setQuickStepsForTest(0);
        delete CustomerSelectWindow::existing();
        TicketWindowTest::TearDown();
        QFile::remove(CustomerFile::path(App::preferencesFolder()));
    }

    // Three tickets, the list's copy built or not, the second ticket loaded.
    void openOnSecondTicket(bool copyReady)
    {
        addTickets(3);
        openWindow();
        if (copyReady) {
            ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
        }
        select(1);
        ASSERT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), "Ticket 2 of 3");
    }

    void newTicketTyped(const QString& company)
    {
        menu("FileNewTicket");
        type("CustomerCompany", company);
    }

    // The address book's double-click copies the customer into the ticket on screen.
    void pickFromAddressBook(const CustomerContact& c)
    {
        ASSERT_TRUE(CustomerFile::write(CustomerFile::path(App::preferencesFolder()), {c}));
        w->PushButton4_Action();
        QApplication::processEvents();
        CustomerSelectWindow* book = CustomerSelectWindow::existing();
        ASSERT_NE(book, nullptr);
        ListBox* list = ctl<ListBox>(book, "CompanyList");
        ASSERT_EQ(list->listCount(), 1);
        const QRect r = list->visualRect(list->model()->index(0, 1));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_FALSE(book->isVisible());
    }

    void importLines(const QByteArray& lines)
    {
        const auto dir = freshDir();
        const QString path = dir->filePath(QStringLiteral("in.txt"));
        ASSERT_TRUE(writeFile(path, lines));
        Dialogs::setNextFileName(path);
        ASSERT_TRUE(menu("FileImportCustomers"));
    }

    // Every row of the file, as the list shows a ticket (no search is set).
    QStringList fileRows()
    {
        QStringList rows;
        RecordSet rs = db->select(QStringLiteral("SELECT ID, FirstName, LastName, Company, receiveddate, duedate, "
                                                 "shippeddate, jobdescription FROM Customers"));
        for (; !rs.isEOF(); rs.moveNext()) {
            QStringList cells{TicketIdText::fromId(rs.idxField(1).integerValue())};
            for (int c = 2; c <= TicketList::kColumns; ++c)
                cells << rs.idxField(c).stringValue();
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    QStringList listRows() const
    {
        const ListBox* list = ctl<ListBox>(w, "CustomersList");
        QStringList rows;
        for (int r = 0; r < list->listCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < TicketList::kColumns; ++c)
                cells << list->cell(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

    // The list equals the file, and a caption "Ticket N of M" counts the list's rows.
    void expectListEqualsFile()
    {
        const QStringList file = fileRows();
        EXPECT_EQ(listRows().join(QLatin1Char('\n')).toStdString(), file.join(QLatin1Char('\n')).toStdString());
        const QString caption = ctl<QLabel>(w, "ticketviewnum")->text();
        if (caption == QLatin1String("No Ticket Selected"))
            return;
        const QRegularExpressionMatch m
            = QRegularExpression(QStringLiteral("^Ticket \\d+ of (\\d+)$")).match(caption);
        ASSERT_TRUE(m.hasMatch()) << caption.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), file.size()) << caption.toStdString();
    }
};

// ---------------------------------------------------------------- every write

struct WriteCase {
    const char* name;
    std::function<void(ListFollows&)> write;
    int selectedAfter;    // the list's selection afterwards (-2: not checked)
    int ticketsAfter;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const WriteCase kWrites[] = {
    {"SaveTicketOfAnEdit", [](ListFollows& f) {
        f.showPage(1);
        f.type("CustomerCompany", QStringLiteral("Renamed"));
        QTest::mouseClick(ctl<QPushButton>(f.w, "SaveCustomer"), Qt::LeftButton);
    }, -1, 3},
    {"SaveTicketOfANewTicket", [](ListFollows& f) {
        f.newTicketTyped(QStringLiteral("Fresh"));
        QTest::mouseClick(ctl<QPushButton>(f.w, "SaveCustomer"), Qt::LeftButton);
    }, -1, 4},
    {"BackToListWithANewTicket", [](ListFollows& f) {
        f.newTicketTyped(QStringLiteral("Fresh"));
        QTest::mouseClick(ctl<Canvas>(f.w, "Canvas5"), Qt::LeftButton);
    }, -2, 4},
    {"BackToListFromShippingWithANewTicket", [](ListFollows& f) {
        f.newTicketTyped(QStringLiteral("Fresh"));
        f.showPage(5);
        QTest::mouseClick(ctl<Canvas>(f.w, "Canvas9"), Qt::LeftButton);
    }, -1, 4},
    {"OrderListWithANewTicket", [](ListFollows& f) {
        f.newTicketTyped(QStringLiteral("Fresh"));
        f.menu("GotoListview");
    }, -2, 4},
    {"ToolbarListviewAfterAnEdit", [](ListFollows& f) {
        f.showPage(5);
        f.type("tracking", QStringLiteral("1Z"));
        f.showPage(1);
        f.type("CustomerLast", QStringLiteral("Renamed"));
        ctl<Toolbar1>(f.w, "Toolbar11")->item(QStringLiteral("Listviewaction"))->trigger();
    }, -2, 3},
    {"NextArrowAfterAnEdit", [](ListFollows& f) {
        f.showPage(1);
        f.type("CustomerCompany", QStringLiteral("Renamed"));
        QTest::mouseClick(ctl<Canvas>(f.w, "Canvas3"), Qt::LeftButton);
    }, 2, 3},
    {"PreviousRecordAfterAnEdit", [](ListFollows& f) {
        f.showPage(1);
        f.type("CustomerFirst", QStringLiteral("Renamed"));
        f.menu("GotoPreviousRecord");
    }, 0, 3},
    {"NextFromANewTicket", [](ListFollows& f) {
        f.newTicketTyped(QStringLiteral("Fresh"));
        f.showPage(5);
        QTest::mouseClick(ctl<Canvas>(f.w, "Canvas4"), Qt::LeftButton);
    }, 2, 4},
    {"NewTicketAfterAnEdit", [](ListFollows& f) {
        f.showPage(1);
        f.type("CustomerCompany", QStringLiteral("Renamed"));
        f.menu("FileNewTicket");
    }, 1, 3},
    {"NewTicketAfterANewTicket", [](ListFollows& f) {
        f.newTicketTyped(QStringLiteral("Fresh"));
        emit ctl<Toolbar1>(f.w, "Toolbar11")->action(ctl<Toolbar1>(f.w, "Toolbar11")->newticketitem);
    }, 1, 4},
    {"NewTicketAfterAPickedCustomer", [](ListFollows& f) {
        f.menu("FileNewTicket");
        CustomerContact c;
        c.Company = QStringLiteral("Picked Co");
        c.FirstName = QStringLiteral("Pia");
        c.LastName = QStringLiteral("Picker");
        f.pickFromAddressBook(c);
        ASSERT_EQ(ctl<QLineEdit>(f.w, "CustomerCompany")->text(), "Picked Co");
        f.menu("FileNewTicket");
        RecordSet rs = f.db->select(QStringLiteral("SELECT count(*) FROM Customers WHERE Company = 'Picked Co'"));
        EXPECT_EQ(rs.idxField(1).integerValue(), 1);
    }, 1, 4},
    {"DeleteOfTheShownTicket", [](ListFollows& f) {
        f.showPage(1);
        QTest::mouseClick(ctl<QPushButton>(f.w, "DeleteCustomer"), Qt::LeftButton);
    }, -2, 2},
    {"ImportWithATicketOpen", [](ListFollows& f) {
        f.showPage(1);
        f.importLines("Imported One|,|Ann\nImported Two\n");
        f.showPage(0);
    }, -2, 5},
};
// clang-format on

class EveryWrite : public ListFollows, public ::testing::WithParamInterface<std::tuple<WriteCase, bool>> {};

TEST_P(EveryWrite, LeavesTheListEqualToTheFile)
{
    const auto& [c, copyReady] = GetParam();
    openOnSecondTicket(copyReady);
    c.write(*this);
    EXPECT_EQ(ticketCount(), c.ticketsAfter);
    EXPECT_EQ(messages().filter(QStringLiteral("Error")), QStringList{});
    expectListEqualsFile();
    if (c.selectedAfter != -2) {
        EXPECT_EQ(selected(), c.selectedAfter);
    }
    // The selected row is the ticket the record view shows, when it shows a stored one.
    if (selected() >= 0 && w->recordState() == MainWindow::RecordState::Loaded) {
        EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(selected(), 0), TicketIdText::fromId(w->loadedId()));
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, EveryWrite, ::testing::Combine(::testing::ValuesIn(kWrites), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "_CopyReady" : "_CopyOnItsWay");
                         });

// ---------------------------------------------------------------- the steps on a list that moves

class Steps : public ListFollows, public ::testing::WithParamInterface<bool> {};

TEST_P(Steps, NextGoesToTheNeighbourShownAndTheSelectionFollowsItsTicket)
{
    // Sorted by company: the edit moves the ticket to the end of the list; the step
    // goes to the row below it as the user saw it, and the selection stays on that
    // ticket as the list catches up.
    addTickets(3);
    openWindow();
    if (GetParam()) {
        ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    }
    ctl<ListBox>(w, "CustomersList")->setSortColumn(3);
    select(0);
    ASSERT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 1");
    showPage(1);
    type("CustomerCompany", QStringLiteral("Zeta"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
    EXPECT_EQ(listColumn(3), (QStringList{"Company 2", "Company 3", "Zeta"}));
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(0, 3), "Company 2");
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(w->databasenumber(), 0);
    expectListEqualsFile();
    // Next once more: the row below, Company 3.
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 3");
    EXPECT_EQ(selected(), 1);
}

TEST_P(Steps, ATicketThatLeavesTheSearchIsDroppedAndTheStepGoesOn)
{
    addTickets(3);
    openWindow();
    if (GetParam()) {
        ASSERT_TRUE(w->ticketFeed()->waitForIndex(10000));
    }
    QTest::keyClicks(ctl<MaskedEdit>(w, "CustomerSearchFor"), QStringLiteral("company"));
    ASSERT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 3);
    select(0);
    showPage(1);
    type("CustomerCompany", QStringLiteral("Elsewhere Inc"));
    QTest::mouseClick(ctl<Canvas>(w, "Canvas3"), Qt::LeftButton);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), "Company 2");
    EXPECT_EQ(listColumn(3), (QStringList{"Company 2", "Company 3"}));
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->cell(selected(), 3), "Company 2");
    EXPECT_EQ(ctl<QLabel>(w, "ticketviewnum")->text(), "Ticket 2 of 2");
}

TEST_F(ListFollows, AStepFarDownAListStillBeingReadKeepsItsPlace)
{
    // As with a large file at start-up: the list is read a screen at a time, and the
    // user has read on far below the first screen.
    addTickets(100);
    TicketListFeed::setQuickStepsForTest(1);
    w = MainWindow::instance();
    w->eventOpen(); // no events handled: the list's copy has not arrived
    ListBox* list = ctl<ListBox>(w, "CustomersList");
    while (list->listCount() < 80 && list->listModel()->canFetchMore({}))
        list->listModel()->fetchMore({});
    ASSERT_GE(list->listCount(), 80);
    select(70);
    showPage(1);
    type("CustomerCompany", QStringLiteral("Renamed"));
    ASSERT_FALSE(w->ticketFeed()->indexReady());
    menu("GotoNextRecord");
    TicketListFeed::setQuickStepsForTest(0);
    EXPECT_EQ(selected(), 71);
    EXPECT_EQ(w->loadedId(), 72);
    EXPECT_EQ(list->cell(selected(), 0), TicketIdText::fromId(72));
    EXPECT_EQ(list->cell(70, 3), "Renamed");
    EXPECT_EQ(columnOf(71, QStringLiteral("Company")), "Renamed");
    // The next step goes on from there.
    menu("GotoNextRecord");
    EXPECT_EQ(w->loadedId(), 73);
}

INSTANTIATE_TEST_SUITE_P(Copy, Steps, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "CopyReady" : "CopyOnItsWay"); });

} // namespace
} // namespace wc::test

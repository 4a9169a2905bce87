// The toolbar and the ticket and page menu commands: for each command, page and
// selection the page shown afterwards, the message and the change to the database.
#include "MainWindowFixture.h"

#include "app/MenuBar1.h"
#include "mainwindow/Toolbar1.h"
#include "platform/Dates.h"
#include "platform/MaskedEdit.h"
#include "platform/TextArea.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace wc::test {
namespace {

// These texts are compared with the whole list of messages the command shows, so a case passes
// only if its command shows exactly this one text.
const char* const kNoSelectionDelete = "You must have a record selected in order to delete it.";
const char* const kConfirmDelete = "Are you sure you want to delete the selected workcard?";
const char* const kNoSettings = "You must configure your email settings in the preferences before emailing a ticket";

// Each case gives the setup flags, which the test body applies in a fixed order, then the page,
// message and ticket count expected after one command.
struct CommandCase {
    const char* name;
    // When toolbar is true this name is looked up with Toolbar1::item and that item's action is
    // emitted; otherwise it is passed to menu().
    const char* command; // a toolbar item or a menu item
    bool toolbar;
    // The case names pair page 0 with the list, 1 with the general page, 2 with the invoice and 5
    // with shipping.
    int startPage;
    bool selection;    // row 0 selected (its ticket loaded)
    bool newTicket;    // a New Ticket before the command
    bool settings;     // mail settings present
    int expectPage;
    const char* message; // the one message shown, nullptr for none
    // Only the cases that end in a confirmed delete expect 1 here; every other case expects both
    // tickets to remain.
    int ticketsAfter;    // the list starts with 2 tickets
};

// googletest prints a parameter with this overload, so a failing case is reported by its name.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Commands : public MainWindowDbTest, public ::testing::WithParamInterface<CommandCase> {};

// The setup runs in this order: tickets, window, selection, New Ticket, start page, then mail
// settings. The command runs after all of it.
TEST_P(Commands, PageMessageAndDatabase)
{
    const CommandCase& c = GetParam();
    addTickets(2);
    openWindow();
    // Selecting loads row 0's ticket. New Ticket runs afterwards, so DeleteOfUnsavedNewTicket has
    // a row selected but a blank record, and it still gets kNoSelectionDelete with both tickets
    // kept.
    if (c.selection)
        select(0);
    if (c.newTicket)
        menu("FileNewTicket");
    // The page is set after New Ticket, which leaves page 1 shown. This lets
    // DeleteOnListAfterNewTicket start from the list, where the delete asks for confirmation and
    // removes a ticket.
    showPage(c.startPage);
    if (c.settings)
        setLineInForce(QStringLiteral("smtp.example.org,user,secret,me@example.org,1,0,0,10"));
    // The record is reset after all setup and before the command, so the message checks below read
    // what the command itself shows.
    Dialogs::resetRecord();

    if (c.toolbar) {
        // A name the toolbar does not know gives nullptr, and the ASSERT ends the case.
        // CaptionlessItem and SpaceItem use item names that are expected to change nothing.
        QAction* item = ctl<Toolbar1>(w, "Toolbar11")->item(QString::fromLatin1(c.command));
        ASSERT_NE(item, nullptr);
        // Emitting the toolbar's action signal with the item runs the same path as clicking that
        // item.
        emit ctl<Toolbar1>(w, "Toolbar11")->action(item);
    } else {
        EXPECT_TRUE(menu(c.command));
    }

    EXPECT_EQ(page(), c.expectPage);
    if (c.message)
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
    else
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // ticketCount reads the database, so this checks rows that were actually stored, not the list
    // on screen.
    EXPECT_EQ(ticketCount(), c.ticketsAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Toolbar, Commands, ::testing::Values(
    CommandCase{"NewOnList", "newticketitem", true, 0, true, false, false, 1, nullptr, 2},
    CommandCase{"NewOnShippingWithoutSelection", "newticketitem", true, 5, false, false, false, 1, nullptr, 2},
    CommandCase{"CustomerListStays", "custlist", true, 5, true, false, false, 5, nullptr, 2},
    CommandCase{"DeleteWithoutSelection", "deleteticketitem", true, 0, false, false, false, 0, kNoSelectionDelete, 2},
    CommandCase{"DeleteWithoutSelectionOnShipping", "deleteticketitem", true, 5, false, false, false, 5,
                kNoSelectionDelete, 2},
    CommandCase{"DeleteOnList", "deleteticketitem", true, 0, true, false, false, 0, kConfirmDelete, 1},
    CommandCase{"DeleteOnGeneral", "deleteticketitem", true, 1, true, false, false, 0, kConfirmDelete, 1},
    CommandCase{"DeleteOfUnsavedNewTicket", "deleteticketitem", true, 1, true, true, false, 1, kNoSelectionDelete, 2},
    CommandCase{"DeleteOnListAfterNewTicket", "deleteticketitem", true, 0, true, true, false, 0, kConfirmDelete, 1},
    CommandCase{"ListviewOnList", "Listviewaction", true, 0, true, false, false, 0, "You are already in listview.", 2},
    CommandCase{"ListviewOnShipping", "Listviewaction", true, 5, true, false, false, 0, nullptr, 2},
    CommandCase{"ListviewOnInvoice", "Listviewaction", true, 2, false, false, false, 0, nullptr, 2},
    CommandCase{"PrintWithoutSelection", "printticketitem", true, 0, false, false, false, 0,
                "You must select a record in order to print it.", 2},
    CommandCase{"PrintOnList", "printticketitem", true, 0, true, false, false, 1, nullptr, 2},
    CommandCase{"PrintOnShipping", "printticketitem", true, 5, true, false, false, 5, nullptr, 2},
    CommandCase{"EmailWithoutSelectionOrSettings", "emailticketitem", true, 0, false, false, false, 0,
                "You must select a record in order to email it.", 2},
    CommandCase{"EmailWithoutSettings", "emailticketitem", true, 0, true, false, false, 0, kNoSettings, 2},
    CommandCase{"EmailFromShipping", "emailticketitem", true, 5, true, false, true, 1, nullptr, 2},
    CommandCase{"CaptionlessItem", "ToolItem7", true, 5, true, false, false, 5, nullptr, 2},
    CommandCase{"SpaceItem", "ToolItem13", true, 1, false, false, false, 1, nullptr, 2}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Some menu commands act only on certain pages. For example, GotoShippingView moves from page 1 to
// 5 but leaves pages 0 and 2 as they are, and the date features show a message anywhere but the
// record view.
INSTANTIATE_TEST_SUITE_P(Menu, Commands, ::testing::Values(
    CommandCase{"OrderListFromShipping", "GotoListview", false, 5, true, false, false, 0, nullptr, 2},
    CommandCase{"OrderListOnList", "GotoListview", false, 0, true, false, false, 0, nullptr, 2},
    CommandCase{"RecordViewWithoutSelection", "GotoRecordView", false, 0, false, false, false, 1, nullptr, 2},
    CommandCase{"ShippingViewFromGeneral", "GotoShippingView", false, 1, true, false, false, 5, nullptr, 2},
    CommandCase{"ShippingViewOnList", "GotoShippingView", false, 0, true, false, false, 0, nullptr, 2},
    CommandCase{"ShippingViewOnInvoice", "GotoShippingView", false, 2, true, false, false, 2, nullptr, 2},
    CommandCase{"NewTicket", "FileNewTicket", false, 5, false, false, false, 1, nullptr, 2},
    CommandCase{"EmailWithoutSettings", "FileEmailTicket", false, 1, true, false, false, 1, kNoSettings, 2},
    CommandCase{"EmailWithSettings", "FileEmailTicket", false, 1, false, false, true, 0, nullptr, 2},
    CommandCase{"PrintGoesToList", "FilePrintTicket", false, 5, false, false, false, 0, nullptr, 2},
    CommandCase{"DeleteSelected", "FileDeleteTicket", false, 0, true, false, false, 0, kConfirmDelete, 1},
    CommandCase{"DeleteOfUnsavedNewTicket", "FileDeleteTicket", false, 1, true, true, false, 1,
                kNoSelectionDelete, 2},
    CommandCase{"ReceivedDateOffRecordView", "FeaturesAddShipped", false, 0, true, false, false, 0,
                "You must be in record view to use this feature", 2},
    CommandCase{"ShippedDateOnShipping", "FeaturesAddShippedDate", false, 5, true, false, false, 5,
                "You must be in record view to use this feature", 2}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });
// clang-format on

class CommandTest : public MainWindowDbTest {};

// The UPDATE has no WHERE clause, so every ticket gets these values. Checking tracking after
// select(1) proves the second ticket was loaded before its fields are blanked.
TEST_F(CommandTest, NewTicketBlanksTheRecordAndKeepsTheSelection)
{
    addTickets(2);
    ASSERT_TRUE(db->execute(QStringLiteral("UPDATE Customers SET receiveddate = '1/2/24', tracking = 'TRK', "
                                           "prioritymenu = 2, shippedvia = 3, itemID = 'I-9', subtotal = '10.00', "
                                           "grandtotal = '10.50', suppliestotal = '4.00', servicestotal = '6.00'")));
    openWindow();
    select(1);
    ASSERT_EQ(ctl<QLineEdit>(w, "tracking")->text(), "TRK");
    // These cell edits are made only once, before the first round, and New Ticket is expected to
    // clear them.
    ctl<ListBox>(w, "invoicelist")->setCell(0, 0, QStringLiteral("a line"));
    ctl<ListBox>(w, "servicelist")->setCell(3, 1, QStringLiteral("9.99"));

    // The menu round runs first, from page 5. The toolbar round then runs from page 0 on the same
    // window, after the selected ticket has been loaded again.
    for (const bool toolbar : {false, true}) {
        SCOPED_TRACE(toolbar ? "toolbar" : "menu");
        showPage(toolbar ? 0 : 5);
        if (toolbar)
            emit ctl<Toolbar1>(w, "Toolbar11")->action(ctl<Toolbar1>(w, "Toolbar11")->newticketitem);
        else
            menu("FileNewTicket");
        EXPECT_EQ(page(), 1);
        // The list keeps row 1 selected even though the record view now holds a new, blank ticket.
        EXPECT_EQ(selected(), 1);
        EXPECT_TRUE(ctl<QGroupBox>(w, "CustomerGroupBox")->isEnabled());
        EXPECT_EQ(ctl<QLabel>(w, "StatCustomerNumber")->text(), "");
        for (QLineEdit* e : {ctl<QLineEdit>(w, "CustomerCompany"), ctl<QLineEdit>(w, "CustomerFirst"), ctl<QLineEdit>(w, "CustomerLast"), ctl<QLineEdit>(w, "receiveddate"), ctl<QLineEdit>(w, "duedate"),
                             ctl<QLineEdit>(w, "shippeddate"), ctl<QLineEdit>(w, "itemID"), ctl<QLineEdit>(w, "tracking"), ctl<QLineEdit>(w, "shipcost2"), ctl<QLineEdit>(w, "subtotall"),
                             ctl<QLineEdit>(w, "shippingcharges"), ctl<QLineEdit>(w, "suppliestotal"), ctl<QLineEdit>(w, "servicestotal")})
            EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
        // Tax and grand total show what the emptied amounts give.
        EXPECT_EQ(ctl<QLineEdit>(w, "taxfield")->text(), "0.00");
        EXPECT_EQ(ctl<QLineEdit>(w, "grandtotall")->text(), "0.00");
        EXPECT_EQ(ctl<TextArea>(w, "jobdescription")->text(), "");
        EXPECT_EQ(ctl<TextArea>(w, "shipcomments")->text(), "");
        for (QComboBox* p : {ctl<QComboBox>(w, "prioritymenu"), ctl<QComboBox>(w, "jobstatus"), ctl<QComboBox>(w, "paymentstatus"), ctl<QComboBox>(w, "shipmentstatus"), ctl<QComboBox>(w, "paidby"),
                             ctl<QComboBox>(w, "shippedvia")})
            EXPECT_EQ(p->currentIndex(), 0) << p->objectName().toStdString();
        EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->cell(0, 0), "");
        EXPECT_EQ(ctl<ListBox>(w, "servicelist")->cell(3, 1), "");
        // The invoice list still has 50 rows after New Ticket, so it blanks the cells rather than
        // removing rows.
        EXPECT_EQ(ctl<ListBox>(w, "invoicelist")->listCount(), 50);
        // The new ticket is in the New state and not modified, and the ticket count stays 2, so
        // New Ticket writes no row.
        EXPECT_EQ(w->recordState(), MainWindow::RecordState::New);
        EXPECT_FALSE(w->recordModified());
        EXPECT_EQ(ticketCount(), 2);
        EXPECT_TRUE(messages().isEmpty());
        // Back on the selected ticket for the next round.
        select(1);
    }
}

// FeaturesAddShipped fills only receiveddate with shortDate(), and FeaturesAddShippedDate fills
// shippeddate. Neither writes to the database, and both do nothing off the general page.
TEST_F(CommandTest, TodaysDateCommandsOnTheGeneralPage)
{
    addTickets(1);
    openWindow();
    select(0);
    showPage(1);
    // The field is set to "old" first, so the check below shows the command replaces a value that
    // is already there.
    ctl<QLineEdit>(w, "receiveddate")->setText(QStringLiteral("old"));
    EXPECT_TRUE(menu("FeaturesAddShipped"));
    EXPECT_EQ(ctl<QLineEdit>(w, "receiveddate")->text(), shortDate());
    EXPECT_EQ(ctl<QLineEdit>(w, "shippeddate")->text(), "");
    EXPECT_TRUE(menu("FeaturesAddShippedDate"));
    EXPECT_EQ(ctl<QLineEdit>(w, "shippeddate")->text(), shortDate());
    EXPECT_TRUE(messages().isEmpty());
    // Not saved until the next save.
    EXPECT_EQ(columnOf(ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong(), QStringLiteral("receiveddate")), "");
    // Off the general page nothing changes.
    showPage(5);
    ctl<QLineEdit>(w, "receiveddate")->setText(QStringLiteral("kept"));
    // The return value is ignored here; the only effect checked is that "kept" stays in the field.
    menu("FeaturesAddShipped");
    EXPECT_EQ(ctl<QLineEdit>(w, "receiveddate")->text(), "kept");
}

// Order List saves the loaded ticket on the way out. The typed description reaches the database
// under the same ID, and the count stays 1, so the save updates the row rather than inserting one.
TEST_F(CommandTest, OrderListSavesTheTicketAndFocusesTheList)
{
    addTickets(1);
    openWindow();
    select(0);
    showPage(1);
    // The ID is read from the status label while the ticket is still loaded, so the stored column
    // can be checked afterwards.
    const qint64 id = ctl<QLabel>(w, "StatCustomerNumber")->text().toLongLong();
    ctl<TextArea>(w, "jobdescription")->setText(QStringLiteral("saved on the way out"));
    menu("GotoListview");
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(ctl<ListBox>(w, "CustomersList")->hasFocus());
    EXPECT_EQ(columnOf(id, QStringLiteral("jobdescription")), "saved on the way out");
    EXPECT_EQ(ticketCount(), 1);
}

// Each menu item reaches its command, with its shortcut.
TEST_F(CommandTest, MenuItemsCarryTheirShortcutsAndReachTheCommands)
{
    struct ItemCase {
        const char* item;
        const char* shortcut;
    };
    const ItemCase items[] = {
        {"FileNewTicket", "Ctrl+N"},     {"FileDeleteTicket", "Ctrl+D"},     {"FileEmailTicket", "Ctrl+E"},
        {"FilePrintTicket", "Ctrl+P"},   {"GotoListview", "Ctrl+1"},         {"GotoRecordView", "Ctrl+2"},
        {"GotoShippingView", "Ctrl+3"},  {"GotoNextRecord", "Ctrl+]"},       {"GotoPreviousRecord", "Ctrl+["},
        {"FeaturesAddShipped", "Ctrl+R"}, {"FeaturesAddShippedDate", "Ctrl+T"},
    };
    // Each item must exist, have a shortcut equal to the parsed key text, and have an application
    // handler. The ASSERT stops the loop at the first missing item, naming it.
    for (const ItemCase& c : items) {
        QAction* a = MenuBar1::instance()->item(QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.item;
        EXPECT_TRUE(MenuHandlers::hasAppHandler(QString::fromLatin1(c.item))) << c.item;
    }
    // The window opens with no row selected. Record view still shows page 1, and Next Record from
    // no selection selects row 0 while staying on the shipping page.
    addTickets(2);
    openWindow();
    // Choosing the items runs the commands on the main window.
    MenuBar1::instance()->item(QStringLiteral("GotoRecordView"))->trigger();
    EXPECT_EQ(page(), 1);
    MenuBar1::instance()->item(QStringLiteral("GotoShippingView"))->trigger();
    EXPECT_EQ(page(), 5);
    MenuBar1::instance()->item(QStringLiteral("GotoNextRecord"))->trigger();
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(page(), 5);
    MenuBar1::instance()->item(QStringLiteral("GotoListview"))->trigger();
    EXPECT_EQ(page(), 0);
}

TEST_F(CommandTest, DeleteCancelledKeepsTheTicket)
{
    addTickets(2);
    openWindow();
    select(0);
    // The answer is set before the command because the confirmation is answered while the command
    // runs. With Cancel the confirmation is still shown, but both tickets remain.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    emit ctl<Toolbar1>(w, "Toolbar11")->action(ctl<Toolbar1>(w, "Toolbar11")->deleteticketitem);
    EXPECT_EQ(ticketCount(), 2);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(kConfirmDelete)});
}

} // namespace
} // namespace wc::test

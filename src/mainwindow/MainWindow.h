#pragma once

#include "app/DatabaseAccess.h"
#include "tickets/ShownTicket.h"
#include "tickets/TicketOnScreen.h"

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QToolButton;

namespace wc {

class Canvas;
class Database;
class ListBox;
class MaskedEdit;
class PagePanel;
class SettingsStore;
class TextArea;
class Toolbar1;
class TicketListFeed;
struct MainWindowHooks;

// The main window: the ticket list (page 0) and the record view (pages 1 to 5) on the
// page panel PagePanel1, with the toolbar Toolbar11. Its controls are private members
// named as the controls, each carrying that name as its objectName (the members of the
// control array Label are Label[18] .. Label[28], objectNames "Label18" ..); other code
// and the tests find them by name. Other windows reach the ticket on screen through
// TicketOnScreen, which this window implements; the commands that other subsystems
// supply (printing, the address book, the launch tasks, e-mail) are forwarded to the
// hooks they fill in. The window is given what it works with when it is made (Parts).
//
// Source files: MainWindow.cpp (accessor, window events, record state, the ticket on
// screen), MainWindowLayout.cpp (controls, their handlers and Open handlers),
// MainWindowNavigation.cpp (pages, tabs, record navigation), MainWindowCommands.cpp
// (toolbar commands, New Ticket), TicketCommands.cpp (the ticket and page commands of the
// menu bar), MainWindowTickets.cpp (ticket records: list, load, save, new, clear,
// delete, grids and totals), MainWindowRecords.cpp (the further record methods),
// MainWindowHooks.cpp (the methods other subsystems supply), RecordView.cpp (the record
// view column by column).
class MainWindow : public QMainWindow, public TicketOnScreen {
    Q_OBJECT
public:
    // What the window works with, given when the program is put together
    // (Workcard.cpp): the database and the database-error report, the settings in force
    // (the hidden field emailsettings shows them) and the hooks of the commands that
    // other subsystems supply. Those of the application object, which outlives the
    // window. A window given none lists, loads and saves nothing, works with an empty
    // settings store of its own, and its forwarded commands do nothing.
    struct Parts {
        DatabaseAccess database;
        SettingsStore* settings = nullptr;
        const MainWindowHooks* hooks = nullptr;
    };
    // Where the window that instance() makes takes its parts from: `source` is asked
    // when the window is made (start-up makes it once the database is open).
    static void takePartsFrom(std::function<Parts()> source);

    // The single instance, made (and shown) on first use.
    static MainWindow* instance();
    // The instance if one exists, without making one.
    static MainWindow* existing();
    // Runs `then` (while `context` lives) once the ticket list has read its copy of the
    // tickets, or at once when it is not reading one (start-up's damage check).
    static void afterTicketListRead(QObject* context, std::function<void()> then);
    ~MainWindow() override;

    // ------------------------------------------------------------ the ticket on screen
    Ticket ticket() const override;
    CustomerContact contact() const override;
    void showContact(const CustomerContact& c) override;
    bool recordPageOpen() const override;
    quint64 showing() const override { return m_shownTicket.showing(); }

    // The settings in force.
    SettingsStore& settings() const { return *m_settings; }

    // ------------------------------------------------------------ state
    // 0 while a record-navigation step saves, 1 otherwise (after the open event).
    int arrowchange() const { return m_arrowchange; }
    void setArrowchange(int value) { m_arrowchange = value; }
    // The tax and total recompute runs only while this is 0 (always, but while
    // RecordView::clear empties the amounts).
    int nochange() const { return m_nochange; }
    void setNochange(int value) { m_nochange = value; }
    // The list row of the ticket shown: set when a ticket is loaded from the list
    // (a click, a double-click, a navigation step); not reset by a refresh; clamped
    // to the list's rows where it is used.
    int databasenumber() const { return m_databasenumber; }
    void setDatabasenumber(int row) { m_databasenumber = row; }

    // What the record view holds: nothing, a ticket loaded from the database (its ID
    // in loadedId()), or a new ticket not saved yet. The ticket methods keep it.
    enum class RecordState { None, Loaded, New };
    RecordState recordState() const { return m_recordState; }
    qint64 loadedId() const { return m_shownTicket.id(); }

    // True when a record control has been changed since the ticket was loaded,
    // started or saved (markRecordClean()).
    bool recordModified() const;
    // Takes the record controls as they stand as the unchanged state.
    void markRecordClean();

    // ------------------------------------------------------------ window events
    // Open step: fills the ticket list, runs the launch tasks, arrowchange = 1.
    void eventOpen();
    void eventEnableMenuItems();
    void eventActivate();
    // The keys of the list page: keypad Enter shows the record page, forward Delete
    // the "Confirm Delete" window. Returns false (the key is not consumed).
    bool eventKeyDown(QKeyEvent* event);
    // Page panel as large as the content area; tab bars, search bar and ticket list
    // as wide.
    void resizeSteps();
    void AddMenuHandlers();

    // ------------------------------------------------------------ menu handlers
    bool _FileImportCustomers_Action();
    bool _FileExportCustomers_Action();
    bool _FilePrintCustomerLabels_Action();
    bool _FileClose_Action();
    bool _FileExportTextBackup_Action();
    bool _FileExportDatabaseasText_Action();

    // ------------------------------------------------------------ commands
    // What a save of the ticket shown came to: Saved (or nothing to write; also the
    // edits of a ticket another program deleted, saved as a new ticket), KeptStored
    // (another program changed the stored row since it was shown and the user chose to
    // keep that: nothing written, the record view shows the stored row), Discarded
    // (another program deleted the ticket and the user chose to drop the edits: the
    // record view shows no ticket), Stayed (the same question, and the user stays on
    // the ticket with the edits) or Failed (reported; the edits stay on screen).
    // A way out of the ticket goes on after Saved and Discarded only (goesOn()).
    enum class SaveOutcome { Saved, KeptStored, Failed, Discarded, Stayed };
    static bool goesOn(SaveOutcome outcome)
    {
        return outcome == SaveOutcome::Saved || outcome == SaveOutcome::Discarded;
    }
    // New Ticket of the menu and the toolbar: a ticket shown with edits is saved first
    // (saveBeforeLeaving, as a navigation step: the list keeps its selection; after a
    // save that did not write, nothing is cleared), then a new ticket with blank
    // fields, grids and amounts, taxable, on the general page.
    void newTicketCommand();
    // One record-navigation step: saves the ticket shown (see saveBeforeLeaving),
    // then moves the list's selection (next wraps, previous stops at row 0) by the
    // rows as they were, and then the list shows the save.
    void nextRecord();
    void previousRecord();
    // Saves the ticket shown before the record view leaves it, for every way out (back
    // to the list, the arrows, Order List, the toolbar's Listview, closing; New
    // Ticket when there are edits), when a field was edited: a loaded ticket rewrites
    // its row (asking first when another program changed it meanwhile); a new ticket,
    // or fields typed with no ticket loaded, become a new ticket. A ticket nobody
    // edited is not written. The way out goes on only when goesOn() says so.
    // Every way the record view is given another ticket or emptied passes here first
    // (a change of the list's selection too, however it is made), but for Clear
    // Contents and Delete Ticket, which the user confirms.
    SaveOutcome saveBeforeLeaving();
    // The same as a step of a way out that moves on by itself (the record steps, New
    // Ticket, a change of the list's selection, closing): with arrowchange at 0, so
    // the save neither refreshes the list nor leaves the page; the list shows it at the
    // next listFollowsSaves().
    SaveOutcome saveAsAStep();
    // Order List (menu and toolbar): from a record page, saves as above and shows the
    // list; after a failed save the record page stays. Returns false then.
    bool leaveForList();
    // Shows the page (0 the list, 1 to 5 the record pages, 6 the welcome page).
    void showPage(int page);
    int currentPage() const;
    // On a record page showing a new, unsaved ticket a delete is refused with
    // "You must have a record selected in order to delete it."; returns true then.
    // deletemethod() asks it before anything else.
    bool refuseDeleteOfNewTicket();
    // Shows the "Confirm Delete" window.
    void showDeleteWindow();
    // Puts today's date into the received or shipped date when a record page shows the
    // general page; refuses with a message elsewhere (the Features menu's commands).
    void addTodayToReceivedDate();
    void addTodayToShippedDate();
    // Gives the ticket list the keyboard focus.
    void focusTicketList();

    // ------------------------------------------------------------ ticket records
    void newticketmethod();
    // Saves the ticket shown; true on success. With arrowchange at 1 it refreshes
    // the list and leaves pages 1 and 5 for the list; at 0 the list shows the save at
    // the next listFollowsSaves().
    bool saveticketmethod();
    // The same, with what it came to. A loaded ticket is written only over its row as
    // it was shown (loaded or last saved): when another program changed that row
    // meanwhile, the user is asked whether to save this copy's version over it or keep
    // the stored one, which is then shown; nothing is written without the user's say.
    // When another program deleted the row, the user is asked whether to save the
    // edits as a new ticket, discard them, or stay on the ticket.
    SaveOutcome saveTicket();
    void deletemethod();
    void UpdateCustomerList();
    // The ticket list follows a saved, deleted or imported ticket without a rebuild
    // (saved: its row, with arrowchange 1; deleted: its row; imported: a refresh).
    void ticketSaved(qint64 id);
    void ticketDeleted(const QString& idText);
    void ticketsImported();
    // After saves made while the record view leaves its ticket (arrowchange 0): the
    // list shows them as the file holds them, its selection stays on the ticket it is
    // on (wherever that row goes), and the caption takes the list's count.
    void listFollowsSaves();
    // After the list showed the file again keeping its selection (false: a database
    // failure, reported): the window keeps the selected row, the caption its count.
    void listKeptSelection(bool ok);
    // The rows of the ticket list (made on first use).
    TicketListFeed* ticketFeed();
    // Empties the customer, job-order and shipping texts and choices of the ticket on
    // screen; its ID, invoice, supplies and services stay, so a save rewrites its row.
    void clearContents();

    // ------------------------------------------------------------ further record methods
    // (MainWindowRecords.cpp). Kept for orders, products and line items; nothing but
    // the open step calls them.
    void UpdateOrderList();
    void UpdateProductList();
    void UpdateLineItemsList();
    void ClearOrderFields();
    void ClearProductFields();
    // Always false; looks at neither argument.
    bool CheckMandatoryFields(const QList<QWidget*>& controls, const QStringList& texts);
    // Empty: tax and grand total are computed by the totals block's change handlers.
    void CalculateSubTotalAndTax();
    // The text without its commas, dollar signs and blanks, read as a number (text
    // that does not start with one is 0).
    static double MoneyToDouble(const QString& text);
    // A copy of the picture reduced to 96 pixels wide (wider than tall) or 64 pixels
    // high (tall or square), keeping its proportions; a null picture gives a null one.
    static QPixmap GetThumbnailForProduct(const QPixmap& source);
    // The address block of that ticket's customer: the company line (when there is a
    // company), "first last", the address, "city, state postal code", one line each;
    // the empty text when no ticket has that ID (or there is no database).
    QString CompleteAddressForCustomer(const QString& id) const;

    // ------------------------------------------------------------ supplied by other
    // subsystems (MainWindowHooks.cpp): each forwards to its hook.
    void printpage();
    void printinvoice();
    void PushButton4_Action();
    void PushButton5_Action();
    // Makes the "Customer Selection" window visible.
    void showCustomerSelectWindow();
    void preferencesmethod();
    void emailsettingsmethod();
    // Shows the "Email Ticket" window for the ticket on screen.
    void showEmailWindow();

    // ------------------------------------------------------------ handlers that other
    // code triggers as the controls do
    void Toolbar11_Action(QAction* item);
    bool Canvas5_MouseDown(int x, int y);
    bool Canvas9_MouseDown(int x, int y);
    bool CustomerPhone_KeyDown(const QString& key);
    bool CustomerFax_KeyDown(const QString& key);

    // The area below the menu bar and toolbar that the controls' positions refer to.
    QWidget* contentArea() const { return m_content; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit MainWindow(Parts parts);
    // The open database (nullptr: none), and its error report.
    Database* ordersDB() const { return m_parts.database.connection(); }
    void reportDatabaseError(bool rollback) const { m_parts.database.reportError(rollback); }
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void attachHandlers();
    void raiseOpenEvents();
    void applyTabOrder();
    void ResizeLinuxControls();
    // The record's line edits take values of any length.
    void keepWholeValues();
    // The hidden field emailsettings shows the settings in force.
    void showSettingsInForce();

    // Placing controls: positions are content-area coordinates, also for controls
    // inside a group box or canvas.
    template <class W>
    W* make(const char* name, QWidget* parent, int left, int top, int width, int height, int tab = -1);
    QWidget* page(int index) const;
    QLabel* makeText(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                     const QString& text, int textSize = 0, Qt::Alignment align = Qt::AlignLeft);
    QPushButton* makeButton(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                            const QString& caption, int textSize = 0);
    QLineEdit* makeField(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                         int textSize = 0);
    QComboBox* makePopup(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                         int textSize = 0);
    Canvas* makeCanvas(const char* name, QWidget* parent, int left, int top, int width, int height, int tab,
                       const QPixmap* picture);
    ListBox* makeGrid(const char* name, int pageIndex, int tab, const char* widths);

    // Loads the ticket of the list's selected row into the record view (no row
    // selected: the customer part emptied and disabled), unedited.
    void loadSelectedTicket();
    void showSelectedTicket();
    // After a save with arrowchange 1, the general and shipping pages give way to the
    // list.
    void leaveRecordPageAfterSave();
    // Shows a ticket as stored (loaded, or kept over this copy's edits): both ID labels,
    // the caption, every column; the record view holds it unedited.
    void showStoredTicket(const Ticket& t);
    // Another program changed the ticket's row since it was shown: true when the user
    // says to save this copy's version over it.
    bool askToSaveOverStored(qint64 id);
    // Another program deleted the ticket shown, which holds edits: what the user says
    // becomes of them.
    ShownTicket::WhenDeleted askAboutDeletedTicket(qint64 id);
    // The record view shows no ticket: every part emptied, the customer part disabled,
    // nothing to save.
    void showNoTicket();
    // The caption "Ticket N of M" takes the list's count as M.
    void showListCount();
    // Back to the list from a record page; `reselect` for the general page's button.
    void backToList(bool reselect);
    // Today's date into the field, on the general page only.
    void putTodayInto(QLineEdit* field);

    // ------------------------------------------------------------ page navigation
    void PagePanel1_Change();
    // Back to the list (Canvas5 .. Canvas9) and the tabs of the record pages.
    bool Canvas6_MouseDown(int x, int y);
    bool Canvas7_MouseDown(int x, int y);
    bool Canvas8_MouseDown(int x, int y);
    void Canvas5_MouseEnter();
    void Canvas5_MouseExit();
    void Canvas6_MouseEnter();
    void Canvas6_MouseExit();
    void Canvas7_MouseEnter();
    void Canvas7_MouseExit();
    void Canvas8_MouseEnter();
    void Canvas8_MouseExit();
    void Canvas9_MouseEnter();
    void Canvas9_MouseExit();
    bool button1_MouseDown(int x, int y);
    bool button2_MouseDown(int x, int y);
    bool button3_MouseDown(int x, int y);
    bool button4_MouseDown(int x, int y);
    bool button5_MouseDown(int x, int y);
    bool button11_MouseDown(int x, int y);
    bool button21_MouseDown(int x, int y);
    bool button31_MouseDown(int x, int y);
    bool button41_MouseDown(int x, int y);
    bool button51_MouseDown(int x, int y);
    bool button111_MouseDown(int x, int y);
    bool button211_MouseDown(int x, int y);
    bool button311_MouseDown(int x, int y);
    bool button411_MouseDown(int x, int y);
    bool button511_MouseDown(int x, int y);
    bool button1111_MouseDown(int x, int y);
    bool button2111_MouseDown(int x, int y);
    bool button3111_MouseDown(int x, int y);
    bool button4111_MouseDown(int x, int y);
    bool button5111_MouseDown(int x, int y);
    bool button11111_MouseDown(int x, int y);
    bool button21111_MouseDown(int x, int y);
    bool button31111_MouseDown(int x, int y);
    bool button41111_MouseDown(int x, int y);
    bool button51111_MouseDown(int x, int y);

    // ------------------------------------------------------------ record navigation
    bool Canvas2_MouseDown(int x, int y);
    bool Canvas3_MouseDown(int x, int y);
    bool Canvas11_MouseDown(int x, int y);
    bool Canvas4_MouseDown(int x, int y);
    void Canvas2_MouseEnter();
    void Canvas2_MouseExit();
    void Canvas3_MouseEnter();
    void Canvas3_MouseExit();
    void Canvas11_MouseEnter();
    void Canvas11_MouseExit();
    void Canvas4_MouseEnter();
    void Canvas4_MouseExit();

    // ------------------------------------------------------------ Open handlers
    void CustomersList_Open();
    void CustomerSearchBy_Open();
    void prioritymenu_Open();
    void jobstatus_Open();
    void paymentstatus_Open();
    void shipmentstatus_Open();
    void paidby_Open();
    void salestatus_Open();
    void shippedvia_Open();
    void invoicelist_Open();
    void supplieslist_Open();
    void servicelist_Open();

    // ------------------------------------------------------------ record handlers
    void CustomersList_Change();
    void CustomersList_DoubleClick();
    void CustomersList_GotFocus();
    void CustomerSearchFor_TextChange();
    void CustomerSearchFor_GotFocus();
    void CustomerSearchBy_Change();
    void CustomerSearchOption_Change();
    bool closecanvas_MouseDown(int x, int y);
    void NewCustomer_Action();
    void CustomerPhone_GotFocus();
    void CustomerPhone_LostFocus();
    void CustomerPhone_ValidationError(const QString& text, int position);
    void CustomerFax_GotFocus();
    void CustomerFax_LostFocus();
    void CustomerFax_ValidationError(const QString& text, int position);
    void PushButton1_Action();
    void PushButton2_Action();
    void SaveCustomer_Action();
    void DeleteCustomer_Action();
    // The two "Clear Contents" buttons show the "Clear Contents" window; its OK
    // runs clearContents().
    void DeleteCustomer1_Action();
    void SaveCustomer1_Action();
    void DeleteCustomer12_Action();
    void DeleteCustomer11_Action();
    bool invoicelist_CellClick(int row, int column, int x, int y);
    void invoicelist_CellTextChange(int row, int column);
    bool supplieslist_CellClick(int row, int column, int x, int y);
    void supplieslist_CellTextChange(int row, int column);
    bool servicelist_CellClick(int row, int column, int x, int y);
    void servicelist_CellTextChange(int row, int column);
    void subtotall_TextChange();
    void salestatus_Change();
    void taxratee_TextChange();
    void shippingcharges_TextChange();
    void taxshipping_Action();
    void invoice_Action();
    // Tax and grand total from the subtotal, tax rate, shipping charges, the
    // tax-shipping box and the sale status (while nochange is 0).
    void recomputeTax();

    // ------------------------------------------------------------ controls
    // Window level (outside the pages).
    PagePanel* PagePanel1 = nullptr;
    Toolbar1* Toolbar11 = nullptr;
    QLineEdit* emailsettings = nullptr;
    QComboBox* CustomerSearchOption = nullptr;
    QPushButton* ShowOrders = nullptr;
    QPushButton* NewOrderForCustomer = nullptr;
    QPushButton* NewCustomer = nullptr;
    QToolButton* ClearCustomerSearch = nullptr;
    QMap<int, QLabel*> Label; // members 18 to 28

    // Page 0, the ticket list.
    ListBox* CustomersList = nullptr;
    Canvas* searchcanvas = nullptr;
    QLabel* ticketviewnum = nullptr;
    MaskedEdit* CustomerSearchFor = nullptr;
    QComboBox* CustomerSearchBy = nullptr;
    Canvas* closecanvas = nullptr;

    // Page 1, general.
    QGroupBox* CustomerGroupBox = nullptr;
    QLineEdit* CustomerCompany = nullptr;
    QLineEdit* CustomerFirst = nullptr;
    QLineEdit* CustomerLast = nullptr;
    MaskedEdit* CustomerPhone = nullptr;
    MaskedEdit* CustomerFax = nullptr;
    QLineEdit* CustomerEmail = nullptr;
    QLineEdit* CustomerAddress = nullptr;
    QLineEdit* CustomerCity = nullptr;
    QLineEdit* CustomerState = nullptr;
    QLineEdit* CustomerPostalCode = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* prioritymenu = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* jobstatus = nullptr;
    QLabel* StaticText3 = nullptr;
    QComboBox* paymentstatus = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QComboBox* shipmentstatus = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLabel* StaticText10 = nullptr;
    QPushButton* PushButton2 = nullptr;
    TextArea* jobdescription = nullptr;
    QLineEdit* receiveddate = nullptr;
    QLineEdit* duedate = nullptr;
    QLineEdit* shippeddate = nullptr;
    QLabel* StaticText26 = nullptr;
    QLineEdit* itemID = nullptr;
    QComboBox* paidby = nullptr;
    QLabel* StaticText27 = nullptr;
    QPushButton* SaveCustomer = nullptr;
    QPushButton* DeleteCustomer = nullptr;
    QPushButton* DeleteCustomer1 = nullptr;
    Canvas* Canvas1 = nullptr;
    Canvas* Canvas2 = nullptr;
    Canvas* Canvas3 = nullptr;
    QLabel* StatCustomerNumber = nullptr;
    Canvas* topbaracross = nullptr;
    Canvas* Canvas5 = nullptr;
    Canvas* button1 = nullptr;
    Canvas* button2 = nullptr;
    Canvas* button3 = nullptr;
    Canvas* button4 = nullptr;
    Canvas* button5 = nullptr;

    // Page 2, invoice.
    QLabel* StaticText24 = nullptr;
    ListBox* invoicelist = nullptr;
    QComboBox* salestatus = nullptr;
    QLabel* StaticText14 = nullptr;
    QLineEdit* taxratee = nullptr;
    QLabel* StaticText15 = nullptr;
    QCheckBox* taxshipping = nullptr;
    QPushButton* invoice = nullptr;
    QLabel* StaticText11 = nullptr;
    QLineEdit* subtotall = nullptr;
    QLabel* StaticText12 = nullptr;
    QLineEdit* taxfield = nullptr;
    QLabel* StaticText16 = nullptr;
    QLineEdit* shippingcharges = nullptr;
    QLabel* StaticText13 = nullptr;
    QLineEdit* grandtotall = nullptr;
    Canvas* topbaracross1 = nullptr;
    Canvas* Canvas6 = nullptr;
    Canvas* button11 = nullptr;
    Canvas* button21 = nullptr;
    Canvas* button31 = nullptr;
    Canvas* button41 = nullptr;
    Canvas* button51 = nullptr;

    // Page 3, supplies.
    QLabel* StaticText25 = nullptr;
    ListBox* supplieslist = nullptr;
    QLabel* StaticText18 = nullptr;
    QLineEdit* suppliestotal = nullptr;
    Canvas* topbaracross11 = nullptr;
    Canvas* Canvas7 = nullptr;
    Canvas* button111 = nullptr;
    Canvas* button211 = nullptr;
    Canvas* button311 = nullptr;
    Canvas* button411 = nullptr;
    Canvas* button511 = nullptr;

    // Page 4, services.
    ListBox* servicelist = nullptr;
    QLabel* StaticText19 = nullptr;
    QLineEdit* servicestotal = nullptr;
    Canvas* topbaracross111 = nullptr;
    Canvas* Canvas8 = nullptr;
    Canvas* button1111 = nullptr;
    Canvas* button2111 = nullptr;
    Canvas* button3111 = nullptr;
    Canvas* button4111 = nullptr;
    Canvas* button5111 = nullptr;

    // Page 5, shipping.
    QLabel* StaticText20 = nullptr;
    QComboBox* shippedvia = nullptr;
    QLabel* StaticText21 = nullptr;
    QLineEdit* tracking = nullptr;
    QLabel* StaticText22 = nullptr;
    QLineEdit* shipcost2 = nullptr;
    QLabel* StaticText23 = nullptr;
    TextArea* shipcomments = nullptr;
    Canvas* Canvas10 = nullptr;
    Canvas* Canvas11 = nullptr;
    Canvas* Canvas4 = nullptr;
    QLabel* StatCustomerNumber1 = nullptr;
    QPushButton* DeleteCustomer12 = nullptr;
    QPushButton* DeleteCustomer11 = nullptr;
    QPushButton* SaveCustomer1 = nullptr;
    Canvas* topbaracross1111 = nullptr;
    Canvas* Canvas9 = nullptr;
    Canvas* button11111 = nullptr;
    Canvas* button21111 = nullptr;
    Canvas* button31111 = nullptr;
    Canvas* button41111 = nullptr;
    Canvas* button51111 = nullptr;

    // Page 6, welcome.
    QLabel* StaticText29 = nullptr;
    QLabel* StaticText28 = nullptr; // the one member of the control array StaticText28


    // ------------------------------------------------------------ parts
    Parts m_parts;
    // The settings given, or the window's own when none were.
    SettingsStore* m_settings = nullptr;

    // ------------------------------------------------------------ state
    int m_arrowchange = 0;
    int m_nochange = 0;
    int m_databasenumber = 0;
    RecordState m_recordState = RecordState::None;
    // The loaded ticket's row as the file held it when shown (loaded or saved): a save
    // writes only over that. Shown exactly while the record state is Loaded.
    ShownTicket m_shownTicket;

    QWidget* m_content = nullptr;
    QHash<QWidget*, QPoint> m_origin;
    QHash<QWidget*, int> m_tabIndex;
    QStringList removedLineItems;
    // The record view as markRecordClean() took it (RecordView::Snapshot).
    QStringList m_cleanSnapshot;
    TicketListFeed* m_ticketFeed = nullptr;
};

} // namespace wc

#pragma once

#include "addressbook/CustomerBook.h"
#include "addressbook/CustomerFile.h"
#include "platform/SingleInstance.h"
#include "tickets/Ticket.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QThread;
class QTimer;

namespace wc {

class ListBox;
class MaskedEdit;

// The customer address book, "Customer Selection": the tab "Customer List" with the
// saved customers and "Delete Customer", the tab "Add New Customer" with ten fields
// and "Add Contact to List", and OK and Cancel below. One instance, made and shown on
// first use, reading the address book file then. OK, Cancel, the Return key and a
// double-click on a customer write the file and hide the window, which keeps its
// rows, fields and tab for the next showing; the close box discards it unsaved, and
// the next use makes it afresh from the file. OK and the double-click copy the
// selected customer into the ticket open in the main window (nothing is saved there).
//
// The file and other copies of the program: the window keeps the customers as it
// last read or wrote them apart from the changes made here (CustomerBook). When
// the file changed since (another copy of the program saved its address book), it is
// read again before any save and whenever the hidden window is shown again, and the
// changes made here are carried over to it: a save with no changes here then writes
// nothing, and one with changes keeps every customer the other copy added or changed.
// A file over kBackgroundReadAbove is read on a thread of its own: the window comes
// up at once, empty, and lists the customers once they are read; what is added
// meanwhile is kept, and a save before then reads the file first.
// A file that is there but can't be read is reported and, for the rest of the run,
// never written over: what it holds is unknown, and an empty list saved over it would
// wipe it. A file that can't be written is reported; the rows stay in the window for
// the next save.
//
// Its controls are private, each carrying its name as its objectName: other code goes
// through the methods below, and the tests find the controls by name.
class CustomerSelectWindow : public QWidget {
    Q_OBJECT
public:
    // The single instance: made over `parent` (the main window), filled from the file
    // and shown when there is none.
    static CustomerSelectWindow* instance(QWidget* parent = nullptr);
    static CustomerSelectWindow* existing() { return SingleInstance<CustomerSelectWindow>::existing(); }
    ~CustomerSelectWindow() override;

    // A file larger than this (bytes) is read on a thread of its own.
    static constexpr qint64 kBackgroundReadAbove = 1024 * 1024;
    // True while such a reading has not handed over its customers yet.
    bool readingInBackground() const { return m_readPending; }

    // Brings the window up as it was left (from hidden or minimised). When it was
    // hidden and the file changed since, the list is first read afresh, with the
    // changes not saved yet carried over.
    void showAndRaise();

    // Brings the window up as it was left, on its "Add New Customer" tab, the ten
    // fields filled with `contact` when there is one (nothing is added or saved).
    void showAddCustomerTab(const std::optional<CustomerContact>& contact);

    // The ten fields of the add tab, in the contact's fixed order.
    CustomerContact fieldsContact() const;
    // Replaces the text of the ten fields (their masks stay as they are).
    void setFieldsContact(const CustomerContact& c);
    // The customers of the list, row 0 first.
    QList<CustomerContact> customers() const;

    // Handlers.
    void PushButton1_Action();  // OK
    void cancelbutton_Action(); // Cancel
    void TabPanel1_Change();
    void CustomerPhone_GotFocus();
    void CustomerPhone_LostFocus();
    void CustomerPhone_ValidationError(const QString& text, int position);
    bool CustomerPhone_KeyDown(const QString& key);
    void CustomerFax_GotFocus();
    void CustomerFax_LostFocus();
    void CustomerFax_ValidationError(const QString& text, int position);
    bool CustomerFax_KeyDown(const QString& key);
    void PushButton3_Action(); // Add Contact to List
    void CompanyList_Open();
    void CompanyList_DoubleClick();
    void PushButton4_Action(); // Delete Customer
    void waittimer_Action();
    void eventOpen();
    // Return of the main keyboard pushes Cancel. Never consumes the key.
    bool eventKeyDown(QKeyEvent* event);

    // The message of a double-click while the main window shows its ticket list.
    static QString notInRecordMessage();
    // The messages of an address book file that could not be read, could not be
    // written, or was not written because it could not be read earlier.
    static QString readFailedMessage(const QString& path, const QString& reason);
    static QString writeFailedMessage(const QString& path, const QString& reason);
    static QString notSavedMessage(const QString& path);
    // Forgets that the file could not be read, as at the start of a run (tests).
    static void forgetUnreadableFile() { CustomerBook::forgetUnreadableFile(); }
    // Test seam: while on, a reading on its own thread holds its customers back.
    static void holdBackgroundReadForTest(bool on) { s_holdBackgroundRead = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<CustomerSelectWindow>;
    explicit CustomerSelectWindow(QWidget* parent);
    void createControls();
    void attachHandlers();
    void applyTabOrder();
    // Puts the tabs' controls at their window positions inside the tab pages.
    void placeTabControls();
    // The ten fields of the add tab, in the contact's fixed order.
    QList<QLineEdit*> contactFields() const;

    // Controls, in creation order.
    QPushButton* PushButton1 = nullptr;  // "OK"
    QPushButton* cancelbutton = nullptr; // "Cancel"
    QTabWidget* TabPanel1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLabel* StaticText10 = nullptr;
    QLabel* StaticText11 = nullptr;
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
    QPushButton* PushButton3 = nullptr; // "Add Contact to List"
    ListBox* CompanyList = nullptr;
    QPushButton* PushButton4 = nullptr; // "Delete Customer"
    QTimer* waittimer = nullptr;

    // Writes the list to the address book file. When the file changed since this
    // window read or wrote it, it is read again first and the rows added or deleted
    // here are carried over to it; with none, nothing is written. When it can't be
    // written, says so; the old file stays whole and the rows stay in the list for the
    // next save. A file that could not be read in this run is not written (and, when
    // rows were added or deleted, the user is told they were not saved).
    void SaveAddressBook();
    // Copies the customer selected (taken before the save, which may read the file
    // again) into the open ticket's ten customer fields; nothing without one.
    void InsertSelectedCustomer(const std::optional<CustomerContact>& chosen);

    // True when the main window shows its ticket list page.
    static bool mainWindowShowsList();
    // Reads the file into the list: a new window's list takes its customers; a list
    // that holds customers or changes gets the file's customers with the changes made
    // here carried over to them, the selected customer kept selected. False when the
    // file could not be read (the message waits in m_readFailure).
    bool readAddressBook();
    // Puts what was read into the list, as readAddressBook() describes. `listRows`,
    // when it holds a row for each customer, are the customers joined as the list's
    // rows (made on a reading's own thread).
    bool applyRead(CustomerFile::Reading read, QList<QString> listRows = {});
    // Lists the book's rows after a reading moved them: the row `selected` before,
    // when there was one, is selected where `follow` says it went.
    void showRows(int selected, const QList<int>& follow);
    // The first reading of a large file, on a thread of its own.
    void startBackgroundRead(const QString& path);
    void backgroundReadDone(CustomerFile::Reading read, QList<QString> listRows);
    // The selected customer; none without a selected row.
    std::optional<CustomerContact> selectedCustomer() const;
    // Shows the message of a failed reading, once, after the window has come up.
    void reportReadFailure();

    QWidget* m_pageStack = nullptr;
    QList<QPair<QWidget*, QPoint>> m_tabControls;
    // The first reading's thread, and the flag that tells it to give up.
    QThread* m_readThread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopRead;
    bool m_readPending = false;
    // The file, the customers as this window last read or wrote them, and the rows
    // added or deleted here since; its rows are the list's.
    CustomerBook m_book;
    // The message of a failed reading not yet shown.
    QString m_readFailure;
    static inline std::atomic<bool> s_holdBackgroundRead = false;
};

} // namespace wc

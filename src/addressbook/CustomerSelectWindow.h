#pragma once

#include "platform/SingleInstance.h"
#include "tickets/Ticket.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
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
class CustomerSelectWindow : public QWidget {
    Q_OBJECT
public:
    // The single instance: made, filled from the file and shown when there is none.
    static CustomerSelectWindow* instance();
    static CustomerSelectWindow* existing() { return SingleInstance<CustomerSelectWindow>::existing(); }

    // Brings the window up as it was left.
    void showAndRaise();

    // The ten fields of the add tab, in the contact's fixed order.
    QList<QLineEdit*> contactFields() const;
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

    // Writes the list to the address book file (silently; the old file stays whole
    // when it cannot be written).
    void SaveAddressBook();
    // Copies the selected customer into the open ticket's ten customer fields;
    // nothing without a selected row.
    void InsertSelectedCustomer();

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

    // The message of a double-click while the main window shows its ticket list.
    static QString notInRecordMessage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SingleInstance<CustomerSelectWindow>;
    CustomerSelectWindow();
    void createControls();
    void attachHandlers();
    void applyTabOrder();
    // Puts the tabs' controls at their window positions inside the tab pages.
    void placeTabControls();
    // True when the main window shows its ticket list page.
    static bool mainWindowShowsList();

    QWidget* m_pageStack = nullptr;
    QList<QPair<QWidget*, QPoint>> m_tabControls;
};

} // namespace wc

#pragma once

#include "tickets/Ticket.h"

namespace wc {

// The ticket the main window's record view shows, for the windows and commands of
// other subsystems: the address book copies a customer in and reads one out, the e-mail
// window and the printed sheets take the ticket as it stands, saved or not. The main
// window implements it and installs itself when it is made; nothing else reaches into
// the main window.
class TicketOnScreen {
public:
    // The installed one; nullptr while there is no main window.
    static TicketOnScreen* current();
    // Installs `screen` (nullptr: none). The main window installs itself when it is
    // made and uninstalls itself when it goes.
    static void install(TicketOnScreen* screen);

    // Every column as shown; ID is the loaded ticket's, 0 for a new ticket or none.
    virtual Ticket ticket() const = 0;
    // The ten customer fields, in the contact's fixed order.
    virtual CustomerContact contact() const = 0;
    // Replaces the text of the ten customer fields; nothing else changes.
    virtual void showContact(const CustomerContact& c) = 0;
    // True while the main window shows a page other than the ticket list.
    virtual bool recordPageOpen() const = 0;
    // Which showing of a ticket the record view holds: a new number each time another
    // ticket is loaded, a new one is started or the view is emptied; the same number
    // while the ticket shown is saved, so a new ticket keeps it when it gets its ID.
    virtual quint64 showing() const = 0;

protected:
    ~TicketOnScreen() = default;
};

} // namespace wc

/*
 * Keeps the one installed TicketOnScreen in a function-local static, so current() returns whatever
 * install() last set.
 */
#include "tickets/TicketOnScreen.h"

namespace wc {

namespace {
TicketOnScreen*& installed()
{
    static TicketOnScreen* screen = nullptr;
    return screen;
}
} // namespace

TicketOnScreen* TicketOnScreen::current() { return installed(); }

void TicketOnScreen::install(TicketOnScreen* screen) { installed() = screen; }

} // namespace wc

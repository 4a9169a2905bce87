#pragma once

#include <QString>

namespace wc {

class PageGraphics;
struct Ticket;

// The printed sheets of one ticket, drawn at fixed positions in page units (1/72 inch)
// from the top-left corner, so the layout fits Letter and A4 (it reaches x 559 and
// y 720). No text prints over another or off the page: a one-line value is cut only
// where it would run into the value beside it on its line, and one with nothing beside
// it runs on, past its box's edge if need be, up to the printable edge, where it is
// cut. The description, wrapped at width 500 (a longer word broken at that width, the
// blanks a line starts with kept), fills its box and goes on on further pages. Each
// further page repeats the sheet's title and rule and holds a taller description box
// with the rest of the description.
namespace TicketSheets {

// "Job Order": the contact, the description and item ID, the three dates, and the
// status choices with carrier and tracking number, in four rounded boxes. Returns
// false when a further page could not be added.
bool drawJobOrder(PageGraphics& g, const Ticket& t);

// "Invoice": a "Bill to:" box, the e-mail and address column, the description, the
// three dates and four status choices. No invoice lines, amounts or tax. Returns
// false when a further page could not be added.
bool drawInvoice(PageGraphics& g, const Ticket& t);

// The word a status pop-up shows for a stored choice ("None Selected" for 0, the
// empty text for a choice outside its list).
QString shownWord(const char* column, int index);

} // namespace TicketSheets
} // namespace wc

#pragma once

#include <QString>

namespace wc {

class PageGraphics;
struct Ticket;

// The printed sheets of one ticket, each one page drawn at fixed positions in page
// units (1/72 inch) from the top-left corner, so the layout fits Letter and A4
// (it reaches x 559 and y 720). Values are printed as given, never cut: a long
// one-line value runs on to the right, and the description, wrapped at width 500,
// runs on downward over whatever lies below it.
namespace TicketSheets {

// "Job Order": the contact, the description and item ID, the three dates, and the
// status choices with carrier and tracking number, in four rounded boxes.
void drawJobOrder(PageGraphics& g, const Ticket& t);

// "Invoice": a "Bill to:" box, the e-mail and address column, the description, the
// three dates and four status choices. No invoice lines, amounts or tax.
void drawInvoice(PageGraphics& g, const Ticket& t);

// The word a status pop-up shows for a stored choice ("None Selected" for 0, the
// empty text for a choice outside its list).
QString shownWord(const char* column, int index);

} // namespace TicketSheets
} // namespace wc

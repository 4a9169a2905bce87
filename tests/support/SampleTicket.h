#pragma once

#include "tickets/Ticket.h"

#include <QString>

namespace wc::test {

// The sample ticket of the tests: every column filled with something distinct (quotes,
// SQL, line breaks, non-ASCII letters, a last grid row), an exempt sale whose tax and
// grand total are the ones its subtotal, rate and shipping charges give. `tag` goes
// into the first name, the company and the first invoice line, so two samples differ.
Ticket sampleTicket(const QString& tag = QStringLiteral("A"));

} // namespace wc::test

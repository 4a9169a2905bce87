#pragma once

#include "tickets/Ticket.h"

#include <QString>

namespace wc {

// The words the record view's status pop-ups show ("None Selected", "Rush", ...).
struct TicketMailWords {
    QString priority;
    QString jobStatus;
    QString paymentStatus;
    QString shipmentStatus;
    QString shippedVia;
};

// The ticket e-mail as the "Email Ticket" window composes it.
namespace MailTicket {

// "Job Order - " and the received date as typed.
QString subject(const Ticket& t);

// 26 labelled lines, each ended by a single carriage return; values copied unchanged
// (a multi-line job description keeps its own line ends).
QString body(const Ticket& t, const TicketMailWords& words);

} // namespace MailTicket
} // namespace wc

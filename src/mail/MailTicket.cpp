/*
 * Composes the ticket e-mail's subject and its plain-text body from a ticket and the words of the
 * status pop-ups; body() writes fixed labels in a set order.
 */
#include "mail/MailTicket.h"

#include <QStringList>

namespace wc::MailTicket {

// The date is taken as typed, with no formatting; an empty one leaves the subject ending in "- ".
QString subject(const Ticket& t) { return QStringLiteral("Job Order - ") + t.receiveddate; }

QString body(const Ticket& t, const TicketMailWords& w)
{
    // Empty entries become blank lines between the groups; the status and shipper lines take the
    // pop-up words, not ticket fields.
    const QStringList lines = {
        QStringLiteral("Job Order"),
        QString(41, QLatin1Char('-')),
        QStringLiteral("Company: ") + t.Company,
        QStringLiteral("First Name: ") + t.FirstName,
        QStringLiteral("Last Name: ") + t.LastName,
        QStringLiteral("Phone: ") + t.Phone,
        QStringLiteral("Fax: ") + t.Fax,
        QStringLiteral("Email: ") + t.Email,
        QStringLiteral("Address: ") + t.Address,
        QStringLiteral("City: ") + t.City,
        QStringLiteral("State/Region: ") + t.State,
        QStringLiteral("Postal Code: ") + t.PostalCode,
        QString(),
        QStringLiteral("Priority: ") + w.priority,
        QStringLiteral("Job Status: ") + w.jobStatus,
        QStringLiteral("Payment Status: ") + w.paymentStatus,
        QStringLiteral("Shipment Status: ") + w.shipmentStatus,
        QString(),
        QStringLiteral("Job Description: ") + t.jobdescription,
        QString(),
        QStringLiteral("Item ID: ") + t.itemID,
        QStringLiteral("Received Date: ") + t.receiveddate,
        QStringLiteral("Due Date: ") + t.duedate,
        QStringLiteral("Shipped Date: ") + t.shippeddate,
        QStringLiteral("Shipped by: ") + w.shippedVia,
        QStringLiteral("Tracking Number: ") + t.tracking,
    };
    QString out;
    for (const QString& line : lines) {
        out += line;
        // A bare CR ends every line, the last one too; no LF is added.
        out += QLatin1Char('\r');
    }
    return out;
}

} // namespace wc::MailTicket

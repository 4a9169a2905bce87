/*
 * Supplies the word lists of the seven pop-ups, building each one anew on every call, and maps
 * between a stored index and its word. byName() picks a list by pop-up or column name, so word()
 * can turn a stored index into its word without the caller naming the list.
 */
#include "tickets/PopupLists.h"

namespace wc::PopupLists {

// Index 0 is "None Selected" in every list except salestatus, so a Ticket's default of 0 shows
// that entry.
QStringList prioritymenu()
{
    return {QStringLiteral("None Selected"), QStringLiteral("Rush"), QStringLiteral("High"),
            QStringLiteral("Average"), QStringLiteral("Low")};
}

QStringList jobstatus()
{
    return {QStringLiteral("None Selected"), QStringLiteral("Finished"), QStringLiteral("In Production"),
            QStringLiteral("Waiting on Supplies"), QStringLiteral("Stalled"), QStringLiteral("Other")};
}

QStringList paymentstatus()
{
    return {QStringLiteral("None Selected"), QStringLiteral("Unbilled"), QStringLiteral("Billed"),
            QStringLiteral("Paid"), QStringLiteral("Refunded"), QStringLiteral("Other")};
}

QStringList shipmentstatus()
{
    return {QStringLiteral("None Selected"), QStringLiteral("Shipped"), QStringLiteral("Not Shipped")};
}

QStringList paidby()
{
    return {QStringLiteral("None Selected"), QStringLiteral("PayPal"), QStringLiteral("Check"),
            QStringLiteral("Money Order"), QStringLiteral("Cash"), QStringLiteral("Credit Card"),
            QStringLiteral("Other")};
}

QStringList shippedvia()
{
    return {QStringLiteral("None Selected"), QStringLiteral("Pickup"), QStringLiteral("Company Truck"),
            QStringLiteral("UPS"), QStringLiteral("FedEx"), QStringLiteral("DHL"), QStringLiteral("Courier"),
            QStringLiteral("Other")};
}

QStringList salestatus()
{
    // Here index 0 is "Taxable": a ticket whose salestatus is 0 counts as taxable, not as
    // unselected.
    return {QStringLiteral("Taxable"), QStringLiteral("Resale"), QStringLiteral("Exempt")};
}

// Names must match exactly, case included; "JobStatus" gives the empty list, and word() then gives
// the empty text for any index.
QStringList byName(const QString& name)
{
    if (name == QLatin1String("prioritymenu")) return prioritymenu();
    if (name == QLatin1String("jobstatus")) return jobstatus();
    if (name == QLatin1String("paymentstatus")) return paymentstatus();
    if (name == QLatin1String("shipmentstatus")) return shipmentstatus();
    if (name == QLatin1String("paidby")) return paidby();
    if (name == QLatin1String("shippedvia")) return shippedvia();
    if (name == QLatin1String("salestatus")) return salestatus();
    return {};
}

QString word(const QStringList& list, qint64 index)
{
    return (index >= 0 && index < list.size()) ? list.at(int(index)) : QString();
}

QString word(const char* popupName, qint64 index) { return word(byName(QString::fromLatin1(popupName)), index); }

// The match is case-sensitive, and the list's qsizetype index is narrowed to int.
int indexOf(const QStringList& list, const QString& w) { return int(list.indexOf(w)); }

} // namespace wc::PopupLists

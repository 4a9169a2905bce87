/*
 * Holds the tables that tie each Ticket member to its Customers column and its main-window
 * control, along with the conversions built on them. The ten-entry contact table drives toList()
 * and fromList() through member pointers. The 37-entry column table lets any member be read or
 * written as a QVariant and looked up by column or control name. TicketIdText converts between an
 * ID and its zero-padded list text.
 */
#include "tickets/Ticket.h"

#include <array>
#include <limits>

namespace wc {

// ---------------------------------------------------------------- CustomerContact

namespace {
using C = CustomerContact;
// This order is the contact's fixed order; toList() and fromList() go by position, so reordering
// changes every list built from it.
const std::array<C::FieldInfo, 10> kContactFields = {{
    {"Company", "CustomerCompany", "Company:", "Company", &C::Company},
    {"FirstName", "CustomerFirst", "First Name:", "First Name", &C::FirstName},
    {"LastName", "CustomerLast", "Last Name:", "Last Name", &C::LastName},
    {"Phone", "CustomerPhone", "Phone:", "Phone", &C::Phone},
    {"Fax", "CustomerFax", "Fax:", "Fax", &C::Fax},
    {"Email", "CustomerEmail", "Email:", "Email", &C::Email},
    {"Address", "CustomerAddress", "Address:", "Address", &C::Address},
    {"City", "CustomerCity", "City:", "City", &C::City},
    {"State", "CustomerState", "State/Region:", "State/Region", &C::State},
    {"PostalCode", "CustomerPostalCode", "Postal Code:", "Postal Code", &C::PostalCode},
}};
} // namespace

std::span<const CustomerContact::FieldInfo> CustomerContact::fields()
{
    return kContactFields;
}

QStringList CustomerContact::toList() const
{
    QStringList out;
    out.reserve(10);
    for (const FieldInfo& f : kContactFields)
        out << this->*(f.member);
    return out;
}

CustomerContact CustomerContact::fromList(const QStringList& values)
{
    CustomerContact c;
    // The loop stops at the shorter of ten and the list size: a 3-item list fills Company,
    // FirstName and LastName and leaves the rest empty, and items past ten are ignored.
    for (qsizetype i = 0; i < qsizetype(kContactFields.size()) && i < values.size(); ++i)
        c.*(kContactFields[i].member) = values.at(i);
    return c;
}

// ---------------------------------------------------------------- Ticket

CustomerContact Ticket::contact() const
{
    // Fields are copied by name, because Ticket's member order (FirstName first) differs from the
    // contact order.
    CustomerContact c;
    c.Company = Company;
    c.FirstName = FirstName;
    c.LastName = LastName;
    c.Phone = Phone;
    c.Fax = Fax;
    c.Email = Email;
    c.Address = Address;
    c.City = City;
    c.State = State;
    c.PostalCode = PostalCode;
    return c;
}

void Ticket::setContact(const CustomerContact& c)
{
    Company = c.Company;
    FirstName = c.FirstName;
    LastName = c.LastName;
    Phone = c.Phone;
    Fax = c.Fax;
    Email = c.Email;
    Address = c.Address;
    City = c.City;
    State = c.State;
    PostalCode = c.PostalCode;
}

// ---------------------------------------------------------------- columns

QVariant TicketColumn::value(const Ticket& t) const
{
    // The lambda is instantiated once for each member-pointer type, so the QVariant holds the
    // member's own type.
    return std::visit([&t](auto m) { return QVariant::fromValue(t.*m); }, member);
}

void TicketColumn::setValue(Ticket& t, const QVariant& v) const
{
    std::visit(
        [&t, &v](auto m) {
            using T = std::remove_reference_t<decltype(t.*m)>;
            // The branch is chosen at compile time from the member's type; the final branch covers
            // qint64, whose only member is ID.
            if constexpr (std::is_same_v<T, QString>)
                t.*m = v.toString();
            else if constexpr (std::is_same_v<T, bool>)
                t.*m = v.toBool();
            else if constexpr (std::is_same_v<T, int>)
                t.*m = v.toInt();
            else
                t.*m = v.toLongLong();
        },
        member);
}

namespace {
using T = Ticket;
using K = ColumnKind;
// The order follows the table's declared column order, with ID last. Column and control names
// differ for some entries (invoice is shown by invoicelist, taxrate by taxratee), so lookups must
// use the matching name field.
const std::array<TicketColumn, 37> kColumns = {{
    {"FirstName", "CustomerFirst", K::Text, &T::FirstName},
    {"LastName", "CustomerLast", K::Text, &T::LastName},
    {"Address", "CustomerAddress", K::Text, &T::Address},
    {"Email", "CustomerEmail", K::Text, &T::Email},
    {"Company", "CustomerCompany", K::Text, &T::Company},
    {"Phone", "CustomerPhone", K::Text, &T::Phone},
    {"Fax", "CustomerFax", K::Text, &T::Fax},
    {"City", "CustomerCity", K::Text, &T::City},
    {"State", "CustomerState", K::Text, &T::State},
    {"PostalCode", "CustomerPostalCode", K::Text, &T::PostalCode},
    {"prioritymenu", "prioritymenu", K::Popup, &T::prioritymenu},
    {"jobstatus", "jobstatus", K::Popup, &T::jobstatus},
    {"paymentstatus", "paymentstatus", K::Popup, &T::paymentstatus},
    {"shipmentstatus", "shipmentstatus", K::Popup, &T::shipmentstatus},
    {"jobdescription", "jobdescription", K::Text, &T::jobdescription},
    {"receiveddate", "receiveddate", K::Text, &T::receiveddate},
    {"duedate", "duedate", K::Text, &T::duedate},
    {"shippeddate", "shippeddate", K::Text, &T::shippeddate},
    {"invoice", "invoicelist", K::Grid, &T::invoice},
    {"subtotal", "subtotall", K::Text, &T::subtotal},
    {"taxfield", "taxfield", K::Text, &T::taxfield},
    {"shippingcharges", "shippingcharges", K::Text, &T::shippingcharges},
    {"grandtotal", "grandtotall", K::Text, &T::grandtotal},
    {"taxrate", "taxratee", K::Text, &T::taxrate},
    {"salestatus", "salestatus", K::Popup, &T::salestatus},
    {"taxshipping", "taxshipping", K::Boolean, &T::taxshipping},
    {"suppliestotal", "suppliestotal", K::Text, &T::suppliestotal},
    {"supplieslist", "supplieslist", K::Grid, &T::supplieslist},
    {"vendorlist", "servicelist", K::Grid, &T::vendorlist},
    {"servicestotal", "servicestotal", K::Text, &T::servicestotal},
    {"shippedvia", "shippedvia", K::Popup, &T::shippedvia},
    {"tracking", "tracking", K::Text, &T::tracking},
    {"shipcost2", "shipcost2", K::Text, &T::shipcost2},
    {"shipcomments", "shipcomments", K::Text, &T::shipcomments},
    {"itemID", "itemID", K::Text, &T::itemID},
    {"paidby", "paidby", K::Popup, &T::paidby},
    {"ID", "StatCustomerNumber", K::Key, &T::ID},
}};
} // namespace

namespace TicketColumns {

std::span<const TicketColumn> all()
{
    return kColumns;
}

const TicketColumn* find(const QString& columnName)
{
    for (const TicketColumn& c : kColumns) {
        // This is a linear scan, and the first match is returned.
        if (columnName.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const TicketColumn* byControl(const QString& controlName)
{
    for (const TicketColumn& c : kColumns) {
        // Control names are compared exactly, case included.
        if (controlName == QLatin1String(c.control))
            return &c;
    }
    return nullptr;
}

} // namespace TicketColumns

// ---------------------------------------------------------------- ticket ID text

namespace TicketIdText {

QString fromId(qint64 id)
{
    QString digits = QString::number(id);
    // Only non-negative IDs are padded: 42 gives "00042", while -3 stays "-3".
    if (id >= 0 && digits.size() < 5)
        digits.prepend(QString(5 - digits.size(), QLatin1Char('0')));
    return digits;
}

std::optional<qint64> toId(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        const int digit = ch.unicode() - '0';
        // The check runs before multiplying: value x 10 + digit fits in qint64 only when value <=
        // (max - digit) / 10. So "9223372036854775807" parses, while "9223372036854775808" fails
        // at its last digit, because 922337203685477580 exceeds 922337203685477579.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace TicketIdText

} // namespace wc

/*
 * Checks the ticket model's fixed tables. TicketIdText turns IDs into zero-filled text and back.
 * TicketColumns lists the 37 columns with their kinds, controls and member accessors, found by
 * column name or control name. CustomerContact holds ten contact fields in a fixed order and
 * passes them through a string list and a Ticket.
 */
#include "tickets/Ticket.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace wc;

namespace {

TEST(TicketIdText, LeftFillsToFiveDigits)
{
    struct Case {
        qint64 id;
        const char* text;
    };
    // Fewer than five digits are zero-filled on the left, and longer IDs keep every digit
    // ("123456"). Each text is also read back by toId to the same number.
    for (const Case c : {Case{7, "00007"}, Case{42, "00042"}, Case{123, "00123"}, Case{1234, "01234"},
                         Case{12345, "12345"}, Case{123456, "123456"}, Case{0, "00000"}}) {
        EXPECT_EQ(TicketIdText::fromId(c.id), QString::fromLatin1(c.text));
        EXPECT_EQ(TicketIdText::toId(QString::fromLatin1(c.text)), c.id);
    }
}

TEST(TicketIdText, OnlyDigitTextsAreIds)
{
    EXPECT_EQ(TicketIdText::toId(u"42"), 42);
    EXPECT_EQ(TicketIdText::toId(u"00042"), 42);
    // toId accepts only plain digits, leading zeros included. A sign, a blank, a separator or
    // letters give no value. The twenty-digit text exceeds qint64, so it also gives no value
    // rather than a wrapped number.
    for (const char16_t* bad : {u"", u"n/a", u"12a", u"-3", u"+3", u" 42", u"42 ", u"4'2",
                                u"99999999999999999999"}) {
        EXPECT_FALSE(TicketIdText::toId(QStringView(bad)).has_value()) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(TicketColumns, ThirtySevenColumnsInTableOrderWithTheirControls)
{
    const auto cols = TicketColumns::all();
    // The kinds must add up to the whole table: 25 text, 7 popup, 1 boolean, 3 grid and the ID
    // key, which is 37.
    ASSERT_EQ(cols.size(), 37u);
    EXPECT_STREQ(cols[0].column, "FirstName");
    EXPECT_STREQ(cols[18].column, "invoice");
    EXPECT_STREQ(cols[18].control, "invoicelist");
    EXPECT_STREQ(cols[28].column, "vendorlist");
    EXPECT_STREQ(cols[28].control, "servicelist");
    EXPECT_STREQ(cols[36].column, "ID");
    EXPECT_EQ(cols[36].kind, ColumnKind::Key);

    std::set<std::string> names;
    int text = 0, popup = 0, boolean = 0, grid = 0;
    for (const TicketColumn& c : cols) {
        names.insert(c.column);
        text += c.kind == ColumnKind::Text;
        popup += c.kind == ColumnKind::Popup;
        boolean += c.kind == ColumnKind::Boolean;
        grid += c.kind == ColumnKind::Grid;
    }
    EXPECT_EQ(names.size(), 37u);
    EXPECT_EQ(popup, 7);
    EXPECT_EQ(boolean, 1);
    EXPECT_EQ(grid, 3);
    EXPECT_EQ(text, 25);

    // Names that differ from their controls.
    EXPECT_STREQ(TicketColumns::find(QStringLiteral("subtotal"))->control, "subtotall");
    EXPECT_STREQ(TicketColumns::find(QStringLiteral("grandtotal"))->control, "grandtotall");
    EXPECT_STREQ(TicketColumns::find(QStringLiteral("taxrate"))->control, "taxratee");
    EXPECT_STREQ(TicketColumns::find(QStringLiteral("Company"))->control, "CustomerCompany");
    // Found regardless of case.
    EXPECT_EQ(TicketColumns::find(QStringLiteral("ItemID")), TicketColumns::find(QStringLiteral("itemID")));
    // Lookup by column name ignores case and returns nullptr for an unknown name. Lookup by
    // control name is exact, so "ServiceList" finds nothing.
    EXPECT_EQ(TicketColumns::find(QStringLiteral("nosuch")), nullptr);
    EXPECT_STREQ(TicketColumns::byControl(QStringLiteral("servicelist"))->column, "vendorlist");
    EXPECT_EQ(TicketColumns::byControl(QStringLiteral("ServiceList")), nullptr);
}

TEST(TicketColumns, ValueAndSetValueReachEveryMember)
{
    Ticket t;
    int n = 0;
    // Each column's setter gets a value built from its 1-based position n. The checks then show
    // which member each position reaches: position 11 is prioritymenu, 36 is paidby and 37 is the
    // key ID.
    for (const TicketColumn& c : TicketColumns::all()) {
        ++n;
        switch (c.kind) {
        case ColumnKind::Popup: c.setValue(t, n); break;
        case ColumnKind::Boolean: c.setValue(t, true); break;
        case ColumnKind::Key: c.setValue(t, qint64(n)); break;
        default: c.setValue(t, QStringLiteral("v%1").arg(n)); break;
        }
    }
    EXPECT_EQ(t.FirstName, QStringLiteral("v1"));
    EXPECT_EQ(t.prioritymenu, 11);
    EXPECT_EQ(t.invoice, QStringLiteral("v19"));
    EXPECT_TRUE(t.taxshipping);
    EXPECT_EQ(t.itemID, QStringLiteral("v35"));
    EXPECT_EQ(t.paidby, 36);
    EXPECT_EQ(t.ID, 37);
    n = 0;
    for (const TicketColumn& c : TicketColumns::all()) {
        ++n;
        // Popups and the boolean were given numbers and a flag, so only text and grid columns read
        // back as the "v<n>" string they were given.
        if (c.kind == ColumnKind::Text || c.kind == ColumnKind::Grid) {
            EXPECT_EQ(c.value(t).toString(), QStringLiteral("v%1").arg(n)) << c.column;
        }
    }
}

TEST(CustomerContact, FixedOrderAndTicketFields)
{
    const auto f = CustomerContact::fields();
    ASSERT_EQ(f.size(), 10u);
    const char* order[] = {"Company", "FirstName", "LastName", "Phone", "Fax",
                           "Email", "Address", "City", "State", "PostalCode"};
    // The ten fields come in a fixed order, each with its own column, label, heading and control
    // names.
    for (int i = 0; i < 10; ++i)
        EXPECT_STREQ(f[std::size_t(i)].column, order[i]);
    EXPECT_STREQ(f[8].label, "State/Region:");
    EXPECT_STREQ(f[9].heading, "Postal Code");
    EXPECT_STREQ(f[1].control, "CustomerFirst");

    const QStringList values = {"Acme", "Ann", "Lee", "555", "556", "a@b.c", "1 Main St", "Springfield", "IL", "62701"};
    const CustomerContact c = CustomerContact::fromList(values);
    // fromList followed by toList returns the same ten strings in the same order.
    EXPECT_EQ(c.toList(), values);
    Ticket t;
    // setContact copies each field into the Ticket member of the same column, and contact() reads
    // them back as an equal CustomerContact.
    t.setContact(c);
    EXPECT_EQ(t.Company, QStringLiteral("Acme"));
    EXPECT_EQ(t.PostalCode, QStringLiteral("62701"));
    EXPECT_EQ(t.contact(), c);
    // A short list leaves the missing fields empty.
    EXPECT_EQ(CustomerContact::fromList({"Acme"}).toList().last(), QString());
}

} // namespace

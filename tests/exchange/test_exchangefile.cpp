// The exchange file's line: writing a ticket's 24 values and reading a line back.
#include "exchange/ExchangeFile.h"

#include <gtest/gtest.h>

using wc::ExchangeFile;

namespace {

// 24 values in field order: 18 texts, then the six list columns' stored values.
QStringList values(const QStringList& texts = {}, const QStringList& lists = {})
{
    // Pads the texts to 18 empty strings and the lists to six "0"s. Stored value "0" is written as
    // each list's "None Selected".
    QStringList v = texts;
    while (v.size() < 18)
        v << QString();
    QStringList l = lists;
    while (l.size() < 6)
        l << QStringLiteral("0");
    return v + l;
}

// Splits on the separator with no unescaping. A value that itself holds "|,|" therefore yields
// more than 24 fields.
QStringList fieldsOf(const QString& line) { return line.split(QStringLiteral("|,|")); }

// The six lists as the file writes them, by field 19 to 24.
struct ListCase {
    int field;
    const char* column;
    std::vector<const char*> words;
};
// Field numbers count from 1, so a list's column is columns().at(field - 1), and its slot in
// readLine's lists is field - 19. The word at position i is what stored value i writes.
const std::vector<ListCase> kLists = {
    {19, "prioritymenu", {"None Selected", "Rush", "High", "Average", "Low"}},
    {20, "jobstatus", {"None Selected", "Finished", "In Production", "Waiting on Supplies", "Stalled", "Other"}},
    {21, "paymentstatus", {"None Selected", "Unbilled", "Billed", "Paid", "Refunded", "Other"}},
    {22, "paidby", {"None Selected", "PayPal", "Check", "Money Order", "Cash", "Credit Card", "Other"}},
    {23, "shippedvia", {"None Selected", "Pickup", "Company Truck", "UPS", "FedEx", "DHL", "Courier", "Other"}},
    {24, "shipmentstatus", {"None Selected", "Shipped", "Not Shipped"}},
};

} // namespace

TEST(ExchangeFile, ColumnsInFieldOrder)
{
    const QStringList expected = {
        "Company", "FirstName", "LastName", "Phone", "Fax", "Email", "Address", "City", "State", "PostalCode",
        "itemID", "receiveddate", "duedate", "shippeddate", "jobdescription", "tracking", "shipcost2",
        "shipcomments", "prioritymenu", "jobstatus", "paymentstatus", "paidby", "shippedvia", "shipmentstatus",
    };
    EXPECT_EQ(ExchangeFile::columns(), expected);
}

TEST(ExchangeFile, AllEmptyTicketLine)
{
    // This is 24 fields joined by 23 separators. The empty company writes nothing, field 11
    // (itemID) writes "None Selected", and every other empty text writes "No Data". The six "0"s
    // write "None Selected".
    const QString expected = QStringLiteral(
        "|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
        "|,|None Selected|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
        "|,|None Selected|,|None Selected|,|None Selected|,|None Selected|,|None Selected|,|None Selected");
    EXPECT_EQ(ExchangeFile::line(values()), expected);
    EXPECT_EQ(expected.count(QStringLiteral("|,|")), 23);
}

TEST(ExchangeFile, FilledTicketLine)
{
    const QStringList v = values(
        {"Acme", "Ann", "Lee", "(555) 123-4567", "(555) 123-4568", "ann@acme.test", "1 Main St", "Springfield",
         "IL", "62701", "A-7", "1/2/26", "1/9/26", "1/8/26", "Flyers", "1Z99", "9.50", "Back door"},
        {"1", "2", "3", "4", "5", "2"});
    // List values 1, 2, 3, 4, 5, 2 map through kLists to Rush, In Production, Paid, Cash, DHL and
    // Not Shipped.
    EXPECT_EQ(ExchangeFile::line(v),
              QStringLiteral("Acme|,|Ann|,|Lee|,|(555) 123-4567|,|(555) 123-4568|,|ann@acme.test|,|1 Main St"
                             "|,|Springfield|,|IL|,|62701|,|A-7|,|1/2/26|,|1/9/26|,|1/8/26|,|Flyers|,|1Z99|,|9.50"
                             "|,|Back door|,|Rush|,|In Production|,|Paid|,|Cash|,|DHL|,|Not Shipped"));
}

TEST(ExchangeFile, PlaceholdersOnlyForEmptyTexts)
{
    QStringList v = values();
    // Only an empty string gets a placeholder. A value of blanks is written as it is.
    v[1] = QStringLiteral("   "); // blanks only: not empty
    v[0] = QString();           // empty company: nothing
    const QStringList f = fieldsOf(ExchangeFile::line(v));
    ASSERT_EQ(f.size(), 24);
    EXPECT_EQ(f[0], QString());
    EXPECT_EQ(f[1], QStringLiteral("   "));
    EXPECT_EQ(f[2], QStringLiteral("No Data"));
    EXPECT_EQ(f[10], QStringLiteral("None Selected"));
    // placeholder is numbered from 1: field 1 has none, field 11 gets "None Selected", and field
    // 18 gets "No Data".
    EXPECT_EQ(ExchangeFile::placeholder(1), QString());
    EXPECT_EQ(ExchangeFile::placeholder(11), QStringLiteral("None Selected"));
    EXPECT_EQ(ExchangeFile::placeholder(18), QStringLiteral("No Data"));
}

TEST(ExchangeFile, EveryListWordBothWays)
{
    for (const ListCase& c : kLists) {
        ASSERT_EQ(ExchangeFile::listWords(c.field).size(), qsizetype(c.words.size())) << c.column;
        for (size_t i = 0; i < c.words.size(); ++i) {
            const QString word = QString::fromLatin1(c.words[i]);
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.column)).arg(i).arg(word).toStdString());
            EXPECT_EQ(ExchangeFile::columns().at(c.field - 1), QLatin1String(c.column));

            QStringList v = values();
            v[c.field - 1] = QString::number(i);
            const QStringList f = fieldsOf(ExchangeFile::line(v));
            ASSERT_EQ(f.size(), 24);
            EXPECT_EQ(f[c.field - 1], word);

            // listIndex takes the word as UTF-8 bytes and gives back the stored value. readLine
            // fills lists the same way, so each word round-trips to its index.
            EXPECT_EQ(ExchangeFile::listIndex(c.field, word.toUtf8()), int(i));
            const auto rec = ExchangeFile::readLine(ExchangeFile::line(v));
            ASSERT_TRUE(rec.has_value());
            EXPECT_EQ(rec->lists[c.field - 19], int(i));
        }
        // Just past the end of the list: no word, the field stays in its place.
        QStringList v = values();
        // A value equal to the list's length, for example 5 for prioritymenu's five words, names
        // no word. The field is written empty but keeps its separators, so later fields stay in
        // place.
        v[c.field - 1] = QString::number(c.words.size());
        const QStringList f = fieldsOf(ExchangeFile::line(v));
        ASSERT_EQ(f.size(), 24) << c.column;
        EXPECT_EQ(f[c.field - 1], QString()) << c.column;
    }
}

TEST(ExchangeFile, StoredValuesThatNameNoWord)
{
    // Only plain decimal digits naming a word count. Empty, negative, leading zero, spaces, a
    // decimal point, letters and a number too large all write an empty field, and field 20 still
    // gets its own "None Selected".
    const char* bad[] = {"", "-1", "05", "00", " 1", "1 ", "1.0", "x", "99999999999"};
    for (const char* value : bad) {
        QStringList v = values();
        v[18] = QString::fromLatin1(value);
        const QStringList f = fieldsOf(ExchangeFile::line(v));
        ASSERT_EQ(f.size(), 24) << value;
        EXPECT_EQ(f[18], QString()) << value;
        EXPECT_EQ(f[19], QStringLiteral("None Selected")) << value;
    }
}

TEST(ExchangeFile, LineBreaksWrittenAsCircumflex)
{
    struct Case {
        const char* value;
        const char* written;
    };
    // CR, LF and CRLF each become one "^". "\n\r" is two breaks, LF then CR, so "a\n\rb" becomes
    // "a^^b". A typed "^" is kept, so on reading it cannot be told from a line break.
    const Case cases[] = {
        {"two\r\nlines", "two^lines"}, {"two\rlines", "two^lines"},   {"two\nlines", "two^lines"},
        {"ends\n", "ends^"},           {"a\n\nb", "a^^b"},            {"a\r\n\r\nb", "a^^b"},
        {"a\n\rb", "a^^b"},            {"typed^caret", "typed^caret"}, {"\r\n", "^"},
    };
    for (const Case& c : cases) {
        // Field 1 has no placeholder, while fields 15 and 18 have "No Data", so both kinds of
        // field are checked.
        for (int field : {1, 15, 18}) {
            QStringList v = values();
            v[field - 1] = QString::fromLatin1(c.value);
            const QString line = ExchangeFile::line(v);
            EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << c.value;
            const QStringList f = fieldsOf(line);
            ASSERT_EQ(f.size(), 24);
            EXPECT_EQ(f[field - 1], QString::fromLatin1(c.written)) << c.value << " in field " << field;
        }
    }
}

TEST(ExchangeFile, ReadsCircumflexAsCarriageReturn)
{
    // Every "^" is read back as a CR, including a typed one, so "typed ^ caret" comes back as
    // "typed \r caret".
    const auto rec = ExchangeFile::readLine(QStringLiteral("A^B|,|x|,|x|,|x|,|x|,|x|,|x|,|x|,|x|,|x|,|x|,|x|,|x|,|x"
                                                           "|,|one^two^|,|x|,|x|,|typed ^ caret"));
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->texts[0], QStringLiteral("A\rB"));
    EXPECT_EQ(rec->texts[14], QStringLiteral("one\rtwo\r"));
    EXPECT_EQ(rec->texts[17], QStringLiteral("typed \r caret"));
}

TEST(ExchangeFile, ReadingShortLongAndOddLines)
{
    // Empty: no ticket.
    EXPECT_FALSE(ExchangeFile::readLine(QString()).has_value());

    // Only "^": a ticket whose company is a CR.
    auto rec = ExchangeFile::readLine(QStringLiteral("^"));
    // A lone "^" still makes a ticket. Missing texts read as empty and missing lists as -1.
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->texts[0], QStringLiteral("\r"));
    for (int i = 1; i < 18; ++i)
        EXPECT_EQ(rec->texts[i], QString());
    for (int l : rec->lists)
        EXPECT_EQ(l, -1);

    // Only a company.
    rec = ExchangeFile::readLine(QStringLiteral("Acme"));
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->texts[0], QStringLiteral("Acme"));
    EXPECT_EQ(rec->texts[17], QString());

    // Placeholders are texts like any other; list words need an exact match.
    QStringList f;
    for (int i = 0; i < 18; ++i)
        f << QStringLiteral("No Data");
    // Field 11 holds "None Selected" as text. List words must match exactly: " Finished", "paid"
    // and "Credit Card " give -1, "None Selected" gives 0, "Courier" 6 and "Shipped" 1. The two
    // fields after the 24th are ignored.
    f[10] = QStringLiteral("None Selected");
    f << QStringLiteral("None Selected") << QStringLiteral(" Finished") << QStringLiteral("paid")
      << QStringLiteral("Credit Card ") << QStringLiteral("Courier") << QStringLiteral("Shipped")
      << QStringLiteral("extra") << QStringLiteral("fields");
    rec = ExchangeFile::readLine(f.join(QStringLiteral("|,|")));
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->texts[1], QStringLiteral("No Data"));
    EXPECT_EQ(rec->texts[10], QStringLiteral("None Selected"));
    EXPECT_EQ(rec->lists, (std::array<int, 6>{0, -1, -1, -1, 6, 1}));
}

TEST(ExchangeFile, SeparatorInsideAValueShiftsLaterFields)
{
    // A "|,|" inside the company is written as it is. The line then has 25 fields, and reading it
    // shifts "Inc" into FirstName and "Ann" into LastName.
    QStringList v = values({"Acme|,|Inc", "Ann"});
    const QString line = ExchangeFile::line(v);
    EXPECT_EQ(fieldsOf(line).size(), 25);
    const auto rec = ExchangeFile::readLine(line);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->texts[0], QStringLiteral("Acme"));
    EXPECT_EQ(rec->texts[1], QStringLiteral("Inc"));
    EXPECT_EQ(rec->texts[2], QStringLiteral("Ann"));
}

TEST(ExchangeFile, NonAsciiTextKeptAsUtf8)
{
    // Non-ASCII characters appear unchanged in the line and come back unchanged from readLine.
    QStringList v = values({QStringLiteral("Müller & Søn"), QStringLiteral("José")});
    const QString line = ExchangeFile::line(v);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Müller & Søn|,|José|,|")));
    const auto rec = ExchangeFile::readLine(line);
    ASSERT_TRUE(rec.has_value());
    EXPECT_EQ(rec->texts[0], QStringLiteral("Müller & Søn"));
    EXPECT_EQ(rec->texts[1], QStringLiteral("José"));
}

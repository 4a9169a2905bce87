// The main window's further record methods: thumbnails, the customer's address block,
// the amount helper and the methods with empty bodies.
#include "MainWindowFixture.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>

namespace wc::test {
namespace {

// ---------------------------------------------------------------- thumbnails

struct ThumbCase {
    // Printed by PrintTo and used as the instance name, so a failing case reads as "wide" or
    // "null" rather than as raw struct bytes.
    const char* name;
    QSize source; // empty: a null picture
    QSize expect; // empty: a null picture
};

void PrintTo(const ThumbCase& c, std::ostream* os) { *os << c.name; }

class Thumbnail : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(Thumbnail, KeepsTheProportionsWithinItsBox)
{
    const ThumbCase& c = GetParam();
    QPixmap source;
    // Only a non-empty size gets a picture; for the null case source stays a default-constructed,
    // null QPixmap.
    if (!c.source.isEmpty()) {
        QImage img(c.source, QImage::Format_ARGB32);
        img.fill(QColor(200, 20, 20));
        source = QPixmap::fromImage(img);
    }
    const QPixmap thumb = MainWindow::GetThumbnailForProduct(source);
    // An empty expected size stands for a null thumbnail; the size and pixel checks below need a
    // picture, so the case ends here.
    if (c.expect.isEmpty()) {
        EXPECT_TRUE(thumb.isNull());
        return;
    }
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), c.expect);
    EXPECT_EQ(thumb.depth(), 32);
    // The whole source is drawn into the whole thumbnail.
    const QImage img = thumb.toImage();
    // The source is one flat colour, so any margin or cropping would show up as another colour at
    // a corner or at the centre.
    for (const QPoint p : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1),
                           QPoint(img.width() / 2, img.height() / 2)})
        EXPECT_EQ(img.pixelColor(p), QColor(200, 20, 20)) << p.x() << "," << p.y();
}

// The expected sizes fit each source in a 96 by 64 box with its proportions kept: 200x100 scales
// by min(96/200, 64/100) = 0.48 to 96x48, 100x200 by 0.32 to 32x64, 50x50 is enlarged by 1.28 to
// 64x64, and 1x1000 keeps a width of one pixel at height 64.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Thumbnail,
    ::testing::Values(ThumbCase{"wide", {200, 100}, {96, 48}}, ThumbCase{"tall", {100, 200}, {32, 64}},
                      ThumbCase{"square", {50, 50}, {64, 64}}, ThumbCase{"small_wide", {30, 10}, {96, 32}},
                      ThumbCase{"thin_tall", {1, 1000}, {1, 64}}, ThumbCase{"null", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- address block

class AddressBlock : public MainWindowDbTest {
protected:
    // Binds v[0] to v[6] in order as company, first and last name, address, city, state and postal
    // code, so v needs at least seven entries; a failed insert is reported, but the ID is still
    // returned.
    qint64 addCustomer(const QStringList& v)
    {
        EXPECT_TRUE(db->execute(QStringLiteral("INSERT INTO Customers (Company, FirstName, LastName, Address, City, "
                                               "State, PostalCode) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                {v[0], v[1], v[2], v[3], v[4], v[5], v[6]}))
            << db->errorMessage().toStdString();
        return db->lastInsertId();
    }
};

TEST_F(AddressBlock, CasesByCompanyAndId)
{
    const qint64 acme = addCustomer({QStringLiteral("Acme"), QStringLiteral("Ann"), QStringLiteral("Lee"),
                                     QStringLiteral("1 Main St"), QStringLiteral("Springfield"), QStringLiteral("IL"),
                                     QStringLiteral("62701")});
    // No company, so the expected block starts at the name line.
    const qint64 plain = addCustomer({QString(), QStringLiteral("Bo"), QStringLiteral("O'Neil"),
                                      QStringLiteral("2 Elm"), QStringLiteral("Dover"), QStringLiteral("DE"),
                                      QStringLiteral("19901")});
    // Every column is null, so the expected " \n\n,  " is a lone blank between the empty names,
    // then an empty address line, then ", " and " " around the empty city, state and postal code.
    const qint64 noNames = addCustomer({QString(), QString(), QString(), QString(), QString(), QString(), QString()});
    // A ticket whose ID is 0, as another tool may write it.
    ASSERT_TRUE(db->execute(QStringLiteral("INSERT INTO Customers (ID, Company, FirstName, LastName, Address, City, "
                                           "State, PostalCode) VALUES (0, 'Zero Co', 'Z', 'Y', 'a', 'b', 'c', 'd')")));

    struct Case {
        QString id;
        QString expect;
    };
    // A zero-padded ID names the same customer, and ID 0 is found like any other. An unknown,
    // empty or non-numeric ID gives empty text.
    const Case cases[] = {
        {QString::number(acme), QStringLiteral("Acme\nAnn Lee\n1 Main St\nSpringfield, IL 62701")},
        {QStringLiteral("%1").arg(acme, 5, 10, QLatin1Char('0')),
         QStringLiteral("Acme\nAnn Lee\n1 Main St\nSpringfield, IL 62701")},
        {QString::number(plain), QStringLiteral("Bo O'Neil\n2 Elm\nDover, DE 19901")},
        {QString::number(noNames), QStringLiteral(" \n\n,  ")},
        {QStringLiteral("0"), QStringLiteral("Zero Co\nZ Y\na\nb, c d")},
        {QStringLiteral("9999"), QString()},
        {QString(), QString()},
        {QStringLiteral("n/a"), QString()},
        // A quote in the ID is a value like any other: no statement is broken or widened.
        {QStringLiteral("1' OR '1'='1"), QString()},
        {QStringLiteral("1'"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(MainWindow::instance()->CompleteAddressForCustomer(c.id), c.expect);
        // A lookup that finds nothing is not a database error, whatever the ID text.
        EXPECT_FALSE(db->error());
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(AddressBlock, NoDatabaseGivesTheEmptyText)
{
    // With the application's database torn down, the lookup must still answer with empty text.
    App::destroy();
    EXPECT_EQ(MainWindow::instance()->CompleteAddressForCustomer(QStringLiteral("1")), QString());
}

// ---------------------------------------------------------------- amounts and empty methods

TEST(MoneyToDouble, DropsCommasDollarSignsAndBlanksThenReadsTheNumber)
{
    struct Case {
        const char* text;
        double expect;
    };
    // Commas are dropped, not read as a decimal point, so "1,25" gives 125. A sign before the
    // dollar sign survives. Text after the number is ignored, and text with no leading number
    // gives 0.
    const Case cases[] = {
        {"", 0},          {"12", 12},           {"$60", 60},        {"1,250.00", 1250}, {"$ 1,250.50", 1250.5},
        {"1 2 3", 123},   {"1,25", 125},        {"-$5", -5},        {"abc", 0},         {"12 pcs", 12},
        {"$$7", 7},       {"7.5%", 7.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MainWindow::MoneyToDouble(QString::fromLatin1(c.text)), c.expect) << c.text;
}

TEST_F(AddressBlock, EmptyMethodsChangeNothing)
{
    addTickets(2);
    openWindow();
    select(1);
    // Taken before the calls, to show that none of them touches the loaded record's fields.
    const QString company = ctl<QLineEdit>(w, "CustomerCompany")->text();
    w->UpdateOrderList();
    w->UpdateProductList();
    w->UpdateLineItemsList();
    w->ClearOrderFields();
    w->ClearProductFields();
    w->CalculateSubTotalAndTax();
    // The check answers false both for a filled field and for empty lists.
    EXPECT_FALSE(w->CheckMandatoryFields({ctl<QLineEdit>(w, "CustomerCompany")}, {QStringLiteral("Company")}));
    EXPECT_FALSE(w->CheckMandatoryFields({}, {}));
    EXPECT_EQ(ctl<ListBox>(w, "CustomersList")->listCount(), 2);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), company);
    EXPECT_FALSE(w->recordModified());
}

} // namespace
} // namespace wc::test

// Address labels laid out on recording page graphics.
#include "exchange/AddressLabels.h"

#include "app/Schema.h"
#include "platform/Database.h"
#include "platform/PageGraphics.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

using namespace wc;
using Address = AddressLabels::Address;
using Op = RecordingPageGraphics::Op;

namespace {

Address numbered(int i)
{
    const QString n = QString::number(i);
    return {"company " + n, "first" + n, "last" + n, n + " main st", "city" + n, "st", "0" + n};
}

// Draws `count` numbered labels on a page of the given size.
RecordingPageGraphics drawn(int count, double width = 600, double height = 800)
{
    RecordingPageGraphics g(width, height);
    int i = 0;
    AddressLabels::draw(g, [&](Address& a) {
        if (i >= count)
            return false;
        a = numbered(i++);
        return true;
    });
    return g;
}

int nextPages(const RecordingPageGraphics& g)
{
    int n = 0;
    for (const Op& op : g.ops())
        n += op.kind == RecordingPageGraphics::Kind::NewPage;
    return n;
}

// With text size 9 the recording page's text height is 11.25 and its ascent 9, so a
// row pitch is 5 x 11.25 = 56.25 and a label 45 high.
constexpr double kPitch = 56.25;
constexpr double kAscent = 9;

} // namespace

TEST(AddressLabels, LabelText)
{
    EXPECT_EQ(AddressLabels::labelText({"Acme Co.", "ann", "Lee", "1 Main St", "Springfield", "il", "62701-b"}),
              QStringLiteral("ACME CO.\nANN LEE\n1 MAIN ST\nSPRINGFIELD, IL 62701-B"));
    // Empty company: an empty first line. Empty city, state and code: ", " and a blank.
    EXPECT_EQ(AddressLabels::labelText({"", "Ann", "Lee", "1 Main St", "", "", ""}),
              QStringLiteral("\nANN LEE\n1 MAIN ST\n,  "));
    EXPECT_EQ(AddressLabels::labelText({"straße", "", "", "", "", "", ""}), QStringLiteral("STRASSE\n \n\n,  "));
}

TEST(AddressLabels, NoTicketsDrawNothing)
{
    const RecordingPageGraphics g = drawn(0);
    EXPECT_TRUE(g.ops().empty());
    EXPECT_EQ(g.textFont(), QStringLiteral("Arial"));
    EXPECT_EQ(g.textSize(), 9);
}

TEST(AddressLabels, ThreeToARowDownThePage)
{
    struct Case {
        int count;
        std::vector<std::pair<double, double>> positions; // x, baseline of each label
    };
    const Case cases[] = {
        {1, {{0, kAscent}}},
        {3, {{0, kAscent}, {200, kAscent}, {400, kAscent}}},
        {4, {{0, kAscent}, {200, kAscent}, {400, kAscent}, {0, kPitch + kAscent}}},
        {7,
         {{0, kAscent}, {200, kAscent}, {400, kAscent}, {0, kPitch + kAscent}, {200, kPitch + kAscent},
          {400, kPitch + kAscent}, {0, 2 * kPitch + kAscent}}},
    };
    for (const Case& c : cases) {
        const RecordingPageGraphics g = drawn(c.count);
        const auto texts = g.texts();
        ASSERT_EQ(texts.size(), c.positions.size()) << c.count;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].x, c.positions[i].first) << c.count << " label " << i;
            EXPECT_DOUBLE_EQ(texts[i].y, c.positions[i].second) << c.count << " label " << i;
            EXPECT_EQ(texts[i].w, 0) << "no wrapping";
            EXPECT_EQ(texts[i].text, AddressLabels::labelText(numbered(int(i))));
            EXPECT_EQ(texts[i].font, QStringLiteral("Arial"));
            EXPECT_EQ(texts[i].size, 9);
            EXPECT_EQ(texts[i].page, 0);
        }
        EXPECT_EQ(nextPages(g), 0) << c.count;
    }
}

TEST(AddressLabels, ColumnWidthIsAWholeNumber)
{
    const RecordingPageGraphics g = drawn(3, 500);
    const auto texts = g.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1].x, 166);
    EXPECT_EQ(texts[2].x, 332);
}

TEST(AddressLabels, ARowThatWouldOverflowStartsANewPage)
{
    // Height 100: the second row's top (56.25) lies on the page, its bottom (101.25)
    // does not, so it starts page 2; each page then holds one row.
    RecordingPageGraphics g = drawn(8, 600, 100);
    auto texts = g.texts();
    ASSERT_EQ(texts.size(), 8u);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].page, int(i / 3)) << i;
        EXPECT_DOUBLE_EQ(texts[i].y, kAscent) << i;
    }
    EXPECT_EQ(nextPages(g), 2);
    // The next-page calls come between rows, never after the last one.
    EXPECT_NE(g.ops().back().kind, RecordingPageGraphics::Kind::NewPage);

    // Height 101.25: two rows fit exactly.
    g = drawn(12, 600, 101.25);
    texts = g.texts();
    ASSERT_EQ(texts.size(), 12u);
    EXPECT_EQ(texts[3].page, 0);
    EXPECT_DOUBLE_EQ(texts[3].y, kPitch + kAscent);
    EXPECT_EQ(texts[6].page, 1);
    EXPECT_DOUBLE_EQ(texts[6].y, kAscent);
    EXPECT_EQ(nextPages(g), 1);

    // A multiple of three that fills the page exactly: no trailing new page.
    g = drawn(6, 600, 101.25);
    EXPECT_EQ(nextPages(g), 0);
}

TEST(AddressLabels, ExtraLinesKeepTheRowPitchAndMoveTheRowWhenTheyWouldNotFit)
{
    // The second row's middle label holds two more lines (six in all, 67.5 high).
    std::vector<Address> list;
    for (int i = 0; i < 6; ++i)
        list.push_back(numbered(i));
    list[4].address = QStringLiteral("suite 5\rbuilding b\r\nmain st");
    auto drawList = [&](double height) {
        RecordingPageGraphics g(600, height);
        size_t i = 0;
        AddressLabels::draw(g, [&](Address& a) {
            if (i >= list.size())
                return false;
            a = list[i++];
            return true;
        });
        return g;
    };
    // 56.25 + 67.5 = 123.75: fits on a page of 124, not on one of 120.
    RecordingPageGraphics g = drawList(124);
    EXPECT_EQ(nextPages(g), 0);
    EXPECT_DOUBLE_EQ(g.texts()[3].y, kPitch + kAscent);
    g = drawList(120);
    EXPECT_EQ(nextPages(g), 1);
    EXPECT_EQ(g.texts()[3].page, 1);
}

TEST(AddressLabels, ALabelTallerThanAPageStillPrints)
{
    const RecordingPageGraphics g = drawn(7, 600, 30);
    const auto texts = g.texts();
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts.back().page, 2);
    EXPECT_EQ(nextPages(g), 2);
}

// A line wider than its column is cut before the next column begins (the last
// column's at the page's edge), so the label beside it reads whole. The start of the
// line, the label's other lines and every place stay as they were.
TEST(AddressLabels, ALineWiderThanItsColumnIsCutBeforeTheNextLabel)
{
    std::vector<Address> list = {numbered(0), numbered(1), numbered(2), numbered(3)};
    const QString wide = QStringLiteral("wide words ").repeated(20);
    list[0].company = QStringLiteral("first ") + wide;
    list[1].address = QStringLiteral("second ") + wide;
    list[2].city = QStringLiteral("third ") + wide;
    list[3].firstName = QStringLiteral("fourth ") + wide + QStringLiteral("\nand a second line ") + wide;
    RecordingPageGraphics g(600, 800);
    size_t next = 0;
    AddressLabels::draw(g, [&](Address& a) {
        if (next >= list.size())
            return false;
        a = list[next++];
        return true;
    });
    const auto texts = g.texts();
    ASSERT_EQ(texts.size(), 4u);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const Op& label = texts[i];
        EXPECT_EQ(label.x, double(i % 3) * 200);
        const double edge = label.x + 200; // the next column's start, or the page's edge
        const QStringList whole = PageGraphics::splitLines(AddressLabels::labelText(list[i]));
        ASSERT_EQ(label.lines.size(), whole.size());
        for (int l = 0; l < whole.size(); ++l) {
            const double right = label.x + g.stringWidth(label.lines[l]);
            EXPECT_LT(right, edge) << label.lines[l].toStdString();
            EXPECT_TRUE(whole[l].startsWith(label.lines[l])) << label.lines[l].toStdString();
            if (g.stringWidth(whole[l]) > 200) // cut: as much kept as leaves a small gap
                EXPECT_GT(right, edge - 15) << label.lines[l].toStdString();
            else
                EXPECT_EQ(label.lines[l], whole[l]);
        }
    }
    EXPECT_EQ(texts[0].lines.mid(1), (QStringList{"FIRST0 LAST0", "0 MAIN ST", "CITY0, ST 00"}));
    EXPECT_EQ(texts[3].lines.size(), 5);
    EXPECT_DOUBLE_EQ(texts[3].y, kPitch + kAscent);
}

TEST(AddressLabels, FromTheDatabase)
{
    auto dir = test::freshDir();
    Database db;
    db.setDatabaseFile(dir->path() + QStringLiteral("/labels.rsd"));
    ASSERT_TRUE(db.createDatabaseFile());
    ASSERT_TRUE(Schema::createMissingTables(db));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Customers (Company, FirstName, LastName, Address, City, "
                                          "State, PostalCode) VALUES ('Acme', 'Ann', 'Lee', '1 Main', 'Town', "
                                          "'ST', '12345'), (NULL, NULL, NULL, NULL, NULL, NULL, NULL)")));
    RecordSet rows = db.select(AddressLabels::selectSql());
    ASSERT_FALSE(db.error());
    RecordingPageGraphics g(600, 800);
    EXPECT_EQ(AddressLabels::draw(g, rows), AddressLabels::Outcome::Done);
    const auto texts = g.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("ACME\nANN LEE\n1 MAIN\nTOWN, ST 12345"));
    EXPECT_EQ(texts[1].text, QStringLiteral("\n \n\n,  "));
    EXPECT_EQ(texts[1].x, 200);
}

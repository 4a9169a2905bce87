// Printing the sheets and the labels: PDFs read back with pdftotext -bbox, the two
// dialogs and their cancel, and every failure of a print job reported.
#include "exchange/AddressLabels.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/TicketSheets.h"

#include "platform/Dates.h"
#include "platform/Dialogs.h"
#include "platform/PageGraphics.h"
#include "tickets/Ticket.h"
#include "AppFixture.h"
#include "TestEnv.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace wc;

namespace {

// One word of a PDF page as pdftotext -bbox gives it, in points from the page's
// top-left corner.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
    int page;
};

std::vector<Word> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page "));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> out;
    const QStringList pages = html.split(page);
    for (int i = 1; i < pages.size(); ++i) {
        auto it = word.globalMatch(pages[i]);
        while (it.hasNext()) {
            const auto m = it.next();
            out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                           m.captured(4).toDouble(), i - 1});
        }
    }
    return out;
}

// The top-left corner of the area a print to PDF draws on, in points from the page's
// corner: the default page setup, as the printing frame makes it.
QPointF drawingOrigin(const QString& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf + QStringLiteral(".unused"));
    return printer.pageLayout().paintRectPoints().topLeft();
}

Ticket sampleTicket()
{
    Ticket t;
    t.Company = QStringLiteral("Acme");
    t.FirstName = QStringLiteral("Ann");
    t.LastName = QStringLiteral("Lee");
    t.Phone = QStringLiteral("555-1234");
    t.Fax = QStringLiteral("555-9876");
    t.Email = QStringLiteral("ann@example.com");
    t.Address = QStringLiteral("Main");
    t.City = QStringLiteral("Portland");
    t.State = QStringLiteral("IL");
    t.PostalCode = QStringLiteral("62701");
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << QStringLiteral("job%1").arg(i);
    t.jobdescription = words.join(QLatin1Char(' '));
    t.itemID = QStringLiteral("BC-100");
    t.receiveddate = QStringLiteral("1/2/24");
    t.duedate = QStringLiteral("1/9/24");
    t.shippeddate = QStringLiteral("1/10/24");
    t.prioritymenu = 2;
    t.jobstatus = 1;
    t.paymentstatus = 2;
    t.shipmentstatus = 2;
    t.shippedvia = 3;
    t.paidby = 2;
    t.tracking = QStringLiteral("1Z999");
    t.grandtotal = QStringLiteral("123.45");
    return t;
}

// Where a text should stand: its first word (and the word after it, where the first
// alone is not unique), its left end and baseline in sheet units.
struct Placed {
    const char* firstWord;
    const char* secondWord;
    double x, y;
    double size = 12;
};

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dialogs::resetRecord();
        m_dir = test::freshDir();
    }
    void TearDown() override { Dialogs::resetRecord(); }
    QString path(const char* name) const { return m_dir->path() + QLatin1Char('/') + QLatin1String(name); }

    // Prints with `print` to a PDF and checks each placed text: its left end at x and its
    // baseline at y, from the drawing area's corner. A word's box reaches below its
    // baseline by the font's descent, the same share of the size for every word.
    void checkPlaced(const std::function<void()>& print, const std::vector<Placed>& placed,
                     std::vector<Word>* wordsOut = nullptr)
    {
        const QString pdf = path("sheet.pdf");
        Dialogs::setNextPrintFile(pdf);
        print();
        ASSERT_TRUE(Dialogs::shownMessages().isEmpty()) << Dialogs::shownMessages().join('|').toStdString();
        const std::vector<Word> words = pdfWords(pdf);
        ASSERT_FALSE(words.empty()) << "pdftotext read nothing";
        const QPointF origin = drawingOrigin(pdf);
        double descentShare = -1;
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.firstWord);
            auto it = words.begin();
            for (; it != words.end(); ++it) {
                if (it->text != QLatin1String(p.firstWord))
                    continue;
                if (!p.secondWord || (it + 1 != words.end() && (it + 1)->text == QLatin1String(p.secondWord)))
                    break;
            }
            ASSERT_NE(it, words.end());
            EXPECT_EQ(it->page, 0);
            EXPECT_NEAR(it->xMin, origin.x() + p.x, 0.75);
            const double below = (it->yMax - (origin.y() + p.y)) / p.size;
            EXPECT_GE(below, 0.0);
            EXPECT_LT(below, 0.4);
            if (descentShare < 0)
                descentShare = below;
            EXPECT_NEAR(below, descentShare, 0.75 / p.size);
        }
        if (wordsOut)
            *wordsOut = words;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// The words of the description, grouped by the baseline they stand on.
std::vector<QStringList> descriptionLines(const std::vector<Word>& words)
{
    std::vector<std::pair<double, QStringList>> byLine;
    for (const Word& w : words) {
        if (!w.text.startsWith(QLatin1String("job")) || w.text.size() > 5)
            continue;
        if (byLine.empty() || std::abs(byLine.back().first - w.yMax) > 1)
            byLine.push_back({w.yMax, {}});
        byLine.back().second << w.text;
    }
    std::vector<QStringList> out;
    for (auto& [y, l] : byLine)
        out.push_back(l);
    return out;
}

} // namespace

// ---------------------------------------------------------------- sheets on PDF

TEST_F(PrintingTest, JobOrderOnPdf)
{
    const Ticket t = sampleTicket();
    std::vector<Word> words;
    checkPlaced([&] { ExchangeCommands::printJobOrder(t); },
                {
                    {"Job", "Order", 15, 80, 36}, {"Customer:", "Acme", 30, 170}, {"First", "name:", 30, 190},
                    {"Last", "name:", 30, 210}, {"Phone:", nullptr, 30, 230}, {"Fax:", nullptr, 30, 250},
                    {"Email:", nullptr, 280, 170}, {"Address:", "Main", 280, 190}, {"City:", nullptr, 280, 210},
                    {"State:", nullptr, 280, 230}, {"Zip", "Code:", 280, 250}, {"Description:", nullptr, 30, 320},
                    {"job0", nullptr, 30, 350}, {"Item", "ID:", 30, 485}, {"Date", "Received:", 30, 555},
                    {"Due", "Date:", 230, 555}, {"Ship", "Date:", 430, 555}, {"Priority:", "High", 30, 630},
                    {"Job", "Status:", 30, 660}, {"Shipment", "Status:", 30, 690},
                    {"Payment", "Status:", 275, 630}, {"Paid", "by:", 275, 650},
                },
                &words);
    if (HasFatalFailure())
        return;
    QStringList all;
    for (const Word& w : words)
        all << w.text;
    const QString text = all.join(QLatin1Char(' '));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Job Order Customer: Acme "))) << text.toStdString();
    for (const char* phrase : {"First name: Ann ", "Last name: Lee ", "Phone: 555-1234 ", "Fax: 555-9876 ",
                               "Email: ann@example.com ", "Address: Main ", "City: Portland ", "State: IL ",
                               "Zip Code: 62701 ", "Item ID: BC-100 ", "Date Received: 1/2/24 ", "Due Date: 1/9/24 ",
                               "Ship Date: 1/10/24", "Priority: High ", "Job Status: Finished ",
                               "Shipment Status: Not Shipped by UPS (1Z999) ", "Payment Status: Billed ",
                               "Paid by: Check "})
        EXPECT_TRUE(text.contains(QLatin1String(phrase))) << phrase << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("123.45")));
    // The description wraps at width 500 into lines one under the other, every word kept.
    const auto lines = descriptionLines(words);
    ASSERT_GE(lines.size(), 2u);
    QStringList joined;
    for (const QStringList& l : lines)
        joined << l;
    EXPECT_EQ(joined.size(), 40);
    for (const Word& w : words) {
        if (w.text.startsWith(QLatin1String("job")) && w.text.size() <= 5) {
            EXPECT_LE(w.xMax, drawingOrigin(path("sheet.pdf")).x() + 30 + 500) << w.text.toStdString();
        }
    }
}

TEST_F(PrintingTest, InvoiceOnPdf)
{
    const Ticket t = sampleTicket();
    std::vector<Word> words;
    checkPlaced([&] { ExchangeCommands::printInvoice(t); },
                {
                    {"Invoice", nullptr, 15, 50, 36}, {"Bill", "to:", 30, 105}, {"Acme", nullptr, 30, 125},
                    {"Main", nullptr, 30, 145}, {"Portland,", "IL", 30, 165}, {"Email:", nullptr, 280, 170},
                    {"Address:", "Main", 280, 190}, {"City:", nullptr, 280, 210}, {"State:", nullptr, 280, 230},
                    {"Zip", "Code:", 280, 250}, {"Description:", nullptr, 30, 320}, {"job0", nullptr, 30, 350},
                    {"Date", "Received:", 30, 555}, {"Due", "Date:", 230, 555}, {"Ship", "Date:", 430, 555},
                    {"Priority:", nullptr, 30, 630}, {"Job", "Status:", 30, 660}, {"Payment", "Status:", 275, 630},
                    {"Shipment", "Status:", 275, 660},
                },
                &words);
    if (HasFatalFailure())
        return;
    // "Main" stands twice: in the bill-to box and after "Address:".
    const auto mains = std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Main"; });
    EXPECT_EQ(mains, 2);
    for (const Word& w : words) {
        for (const char* absent : {"Ann", "Lee", "555-1234", "BC-100", "UPS", "1Z999", "123.45"})
            EXPECT_NE(w.text, QLatin1String(absent));
    }
    EXPECT_GE(descriptionLines(words).size(), 2u);
}

// ---------------------------------------------------------------- what does not fit

namespace {

// The size of a page a print to PDF makes with the default page setup, in points.
QSizeF pageSize(const QString& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf + QStringLiteral(".unused"));
    return printer.pageLayout().fullRectPoints().size();
}

struct SheetCase {
    const char* name;
    void (*print)(const Ticket&);
    const char* title;      // its first word
    double descriptionEnd;  // where the description must end on the first page
};
const SheetCase kSheets[] = {
    {"Job Order", &ExchangeCommands::printJobOrder, "Job", 465},     // the rule over the item ID
    {"Invoice", &ExchangeCommands::printInvoice, "Invoice", 500},    // the box's bottom
};

} // namespace

// A 30-line description fills its box on the first page, whose other fields stay
// clear of it, and goes on on a second page headed as the first; every line is
// printed once, in order, and nothing leaves the page.
TEST_F(PrintingTest, ALongDescriptionGoesOnOnAPageHeadedAsTheFirst)
{
    Ticket t = sampleTicket();
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("Line L%1 of the job").arg(i, 2, 10, QLatin1Char('0'));
    t.jobdescription = lines.join(QLatin1Char('\n'));
    for (const SheetCase& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        Dialogs::resetRecord();
        const QString pdf = path("long.pdf");
        Dialogs::setNextPrintFile(pdf);
        sheet.print(t);
        ASSERT_TRUE(Dialogs::shownMessages().isEmpty()) << Dialogs::shownMessages().join('|').toStdString();

        // Read back as text: two pages, the lines in order, each once.
        const QString text = test::pdfText(pdf);
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), 2) << text.toStdString();
        qsizetype at = 0;
        for (const QString& l : lines) {
            const qsizetype found = text.indexOf(l, at);
            EXPECT_GE(found, at) << l.toStdString() << " (in order)";
            EXPECT_EQ(text.count(l), 1) << l.toStdString();
            if (found >= 0)
                at = found + l.size();
        }
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Date Received: 1/2/24")));
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Priority: High")));
        EXPECT_TRUE(pages[0].contains(lines.first()));
        EXPECT_FALSE(pages[0].contains(lines.last()));
        EXPECT_TRUE(pages[1].contains(QStringLiteral("Description:")));
        EXPECT_TRUE(pages[1].contains(lines.last()));
        EXPECT_FALSE(pages[1].contains(QStringLiteral("Date Received")));
        EXPECT_FALSE(pages[1].contains(QStringLiteral("Priority")));

        // Where the words stand.
        const std::vector<Word> words = pdfWords(pdf);
        const QPointF origin = drawingOrigin(pdf);
        const QSizeF size = pageSize(pdf);
        const Word* titles[2] = {nullptr, nullptr};
        for (const Word& w : words) {
            SCOPED_TRACE(w.text.toStdString());
            EXPECT_GE(w.xMin, 0);
            EXPECT_GE(w.yMin, 0);
            EXPECT_LE(w.xMax, size.width());
            EXPECT_LE(w.yMax, size.height());
            if (w.text == QLatin1String("Line") && w.page == 0) { // the description on the first page
                EXPECT_LE(w.yMax, origin.y() + sheet.descriptionEnd + 1);
            }
            if (w.text == QLatin1String(sheet.title) && !titles[w.page])
                titles[w.page] = &w;
        }
        // The second page's title stands where the first page's does.
        ASSERT_TRUE(titles[0] && titles[1]);
        EXPECT_NEAR(titles[1]->xMin, titles[0]->xMin, 0.1);
        EXPECT_NEAR(titles[1]->yMax, titles[0]->yMax, 0.1);
        // The first page's fields keep their places (the description pushes nothing).
        const auto date = std::find_if(words.begin(), words.end(),
                                       [](const Word& w) { return w.text == QLatin1String("Received:"); });
        ASSERT_NE(date, words.end());
        EXPECT_EQ(date->page, 0);
        EXPECT_LT(date->yMin, origin.y() + 555);
        EXPECT_GT(date->yMax, origin.y() + 555);
    }
}

namespace {

struct Paper {
    const char* name;
    QPageSize::PageSizeId id;
};
const Paper kPapers[] = {{"Letter", QPageSize::Letter}, {"A4", QPageSize::A4}};

// Prints a sheet of `t` on the paper to `pdf` as the printing frame does once its
// dialogs are answered. Returns the printable area, in points from the page's corner.
QRectF printOnPaper(const Paper& paper, bool (*draw)(PageGraphics&, const Ticket&), const Ticket& t,
                    const QString& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(paper.id));
    const QRectF area = printer.pageLayout().paintRectPoints();
    PrinterPageGraphics page(printer);
    EXPECT_TRUE(ExchangeCommands::printOn(page, [&](PageGraphics& g) { return draw(g, t); }));
    return area;
}

} // namespace

// A one-line value wider than its place is cut where it would run into the value
// beside it (the contact's left column before the right one, a date before the next,
// the bill-to box's last line before the e-mail line), and where nothing stands beside
// it at the printable edge: never off the page, on Letter and A4.
TEST_F(PrintingTest, AValueIsCutWhereItWouldRunIntoAnotherOrOffThePage)
{
    Ticket t = sampleTicket();
    t.Company = QStringLiteral("Wide ").repeated(80) + QStringLiteral("Tail");
    t.Email = QStringLiteral("mail ").repeated(80) + QStringLiteral("Tail");
    t.City = QStringLiteral("Town ").repeated(80) + QStringLiteral("Tail");
    t.itemID = QStringLiteral("item ").repeated(80) + QStringLiteral("Tail");
    t.duedate = QStringLiteral("due ").repeated(80) + QStringLiteral("Tail");
    t.tracking = QStringLiteral("track ").repeated(80) + QStringLiteral("Tail");
    constexpr double edge = -1; // the printable edge
    struct Place {
        bool (*draw)(PageGraphics&, const Ticket&);
        double baseline; // the value's line
        double left, right;
    };
    const Place places[] = {
        {&TicketSheets::drawJobOrder, 170, 30, 275},   // "Customer: " + company, before the e-mail
        {&TicketSheets::drawJobOrder, 170, 280, edge}, // "Email: " + e-mail
        {&TicketSheets::drawJobOrder, 485, 30, edge},  // "Item ID: " + item ID
        {&TicketSheets::drawJobOrder, 555, 230, 425},  // "Due Date: ", before the ship date
        {&TicketSheets::drawJobOrder, 690, 30, edge},  // the shipment line, tracking number last
        {&TicketSheets::drawInvoice, 125, 30, edge},   // the company in the bill-to box
        {&TicketSheets::drawInvoice, 165, 30, 257},    // city, state and code, beside the e-mail line
        {&TicketSheets::drawInvoice, 170, 280, edge},  // "Email: " + e-mail
        {&TicketSheets::drawInvoice, 555, 230, 425},   // "Due Date: "
    };
    for (const Paper& paper : kPapers) {
        for (const Place& place : places) {
            SCOPED_TRACE(testing::Message() << paper.name << " " << place.baseline << " " << place.left);
            const QString pdf = path("wide.pdf");
            const QRectF area = printOnPaper(paper, place.draw, t, pdf);
            const std::vector<Word> words = pdfWords(pdf);
            ASSERT_FALSE(words.empty());
            const QPointF origin = area.topLeft();
            const double right = place.right == edge ? area.width() : place.right;
            double reach = 0;
            for (const Word& w : words) {
                EXPECT_NE(w.text, QStringLiteral("Tail"));
                EXPECT_LE(w.xMax, area.right() + 0.75) << w.text.toStdString(); // on the page
                const bool onTheLine = w.yMin < origin.y() + place.baseline && w.yMax > origin.y() + place.baseline;
                if (onTheLine && w.xMin >= origin.x() + place.left - 0.75 && w.xMin < origin.x() + right)
                    reach = std::max(reach, w.xMax - origin.x());
            }
            EXPECT_LE(reach, right + 0.75);
            EXPECT_GT(reach, right - 15); // filled to near its end
            // The value beside a cut one reads whole where it stands.
            if (place.baseline == 555) {
                const auto ship = std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == "Ship"; });
                ASSERT_NE(ship, words.end());
                EXPECT_NEAR(ship->xMin, origin.x() + 430, 0.75);
            }
        }
    }
}

// Features > Add Shipped Date fills in today's short date, as "15 Dec 2026" in the
// tests' locale. Both sheets print it whole after "Ship Date: ", on Letter and A4, and
// so the widest short date of a year too: nothing stands to its right.
TEST_F(PrintingTest, TheShipDatePrintsWhole)
{
    ASSERT_EQ(shortDate(QDate(2026, 12, 15)), QStringLiteral("15 Dec 2026"));
    QString widest;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        PrinterPageGraphics measure(printer);
        measure.setTextSize(12);
        double most = 0;
        for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1)) {
            const double w = measure.stringWidth(QStringLiteral("Ship Date: ") + shortDate(d));
            if (w > most) {
                most = w;
                widest = shortDate(d);
            }
        }
    }
    ASSERT_FALSE(widest.isEmpty());
    for (const Paper& paper : kPapers) {
        for (auto draw : {&TicketSheets::drawJobOrder, &TicketSheets::drawInvoice}) {
            for (const QString& date : {QStringLiteral("15 Dec 2026"), widest}) {
                SCOPED_TRACE(testing::Message() << paper.name << " " << date.toStdString());
                Ticket t = sampleTicket();
                t.receiveddate = t.duedate = t.shippeddate = date;
                const QString pdf = path("date.pdf");
                printOnPaper(paper, draw, t, pdf);
                const QString text = test::pdfText(pdf);
                for (const QString& label : {QStringLiteral("Date Received: "), QStringLiteral("Due Date: "),
                                             QStringLiteral("Ship Date: ")})
                    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(label + date) + "\\b")))
                        << (label + date).toStdString() << " in " << text.toStdString();
            }
        }
    }
}

// The blanks a line of the description starts with are printed: the line stands that
// much to the right of one that starts flush.
TEST_F(PrintingTest, LeadingBlanksOfTheDescriptionArePrinted)
{
    Ticket t = sampleTicket();
    t.jobdescription = QStringLiteral("Flush\n    Indented\nafter");
    for (const SheetCase& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        Dialogs::resetRecord();
        const QString pdf = path("indent.pdf");
        Dialogs::setNextPrintFile(pdf);
        sheet.print(t);
        const std::vector<Word> words = pdfWords(pdf);
        const auto find = [&](const char* text) {
            return std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == QLatin1String(text); });
        };
        const auto flush = find("Flush"), indented = find("Indented");
        ASSERT_NE(flush, words.end());
        ASSERT_NE(indented, words.end());
        EXPECT_NEAR(flush->xMin, drawingOrigin(pdf).x() + 30, 0.75);
        // Four blanks of a 12-point font: about 13 to 16 points.
        EXPECT_GT(indented->xMin - flush->xMin, 10);
        EXPECT_LT(indented->xMin - flush->xMin, 20);
        EXPECT_GT(indented->yMin, flush->yMax - 1); // on the next line
    }
}

// ---------------------------------------------------------------- dialogs

TEST_F(PrintingTest, CancellingThePageSetupPrintsNothing)
{
    for (auto print : {&ExchangeCommands::printJobOrder, &ExchangeCommands::printInvoice}) {
        Dialogs::resetRecord();
        const QString pdf = path("cancelled.pdf");
        QFile::remove(pdf);
        Dialogs::setNextPageSetupAnswer(false);
        Dialogs::setNextPrintFile(pdf);
        print(sampleTicket());
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
        EXPECT_EQ(Dialogs::beepCount(), 0);
        // The printer dialog was never reached, so its answer still waits; the next
        // print asks for a page setup again and then uses it.
        print(sampleTicket());
        EXPECT_TRUE(QFile::exists(pdf));
    }
}

TEST_F(PrintingTest, CancellingThePrintDialogPrintsNothing)
{
    for (auto print : {&ExchangeCommands::printJobOrder, &ExchangeCommands::printInvoice}) {
        Dialogs::resetRecord();
        const QString pdf = path("cancelled.pdf");
        Dialogs::setNextPrintAnswer(false);
        Dialogs::setNextPrintFile(pdf);
        print(sampleTicket());
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
        EXPECT_EQ(Dialogs::beepCount(), 0);
    }
}

// ---------------------------------------------------------------- failures of the job

TEST_F(PrintingTest, ASheetToATargetThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(test::writeFile(path("file"), "x"));
    for (auto print : {&ExchangeCommands::printJobOrder, &ExchangeCommands::printInvoice}) {
        Dialogs::resetRecord();
        Dialogs::setNextPrintFile(path("file") + QStringLiteral("/sheet.pdf"));
        print(sampleTicket());
        EXPECT_EQ(Dialogs::beepCount(), 1);
        EXPECT_EQ(Dialogs::shownMessages(),
                  QStringList{QStringLiteral("Print Error\n\nThe printout could not be started.")});
    }
}

TEST_F(PrintingTest, EveryFailureOfAPrintoutIsReported)
{
    struct Case {
        const char* name;
        std::function<void(RecordingPageGraphics&)> arrange;
        const char* message; // nullptr: printed
        bool ended;
    };
    const Case cases[] = {
        {"printed", [](RecordingPageGraphics&) {}, nullptr, true},
        {"cannot start", [](RecordingPageGraphics& g) { g.failBegin(); },
         "Print Error\n\nThe printout could not be started.", false},
        {"no new page", [](RecordingPageGraphics& g) { g.failNewPageAfter(1); },
         "Print Error\n\nA new page could not be added to the printout.", true},
        {"cannot finish", [](RecordingPageGraphics& g) { g.failEnd(); },
         "Print Error\n\nThe printout could not be finished.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialogs::resetRecord();
        RecordingPageGraphics g(612, 792);
        c.arrange(g);
        int drawn = 0;
        const bool printed = ExchangeCommands::printOn(g, [&](PageGraphics& page) {
            ++drawn;
            return page.newPage() && page.newPage();
        });
        EXPECT_EQ(printed, c.message == nullptr);
        EXPECT_EQ(g.ended(), c.ended);
        if (c.message) {
            EXPECT_EQ(Dialogs::shownMessages(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(Dialogs::beepCount(), 1);
        } else {
            EXPECT_TRUE(Dialogs::shownMessages().isEmpty());
            EXPECT_EQ(Dialogs::beepCount(), 0);
        }
        EXPECT_EQ(drawn, g.begun() ? 1 : 0); // nothing is drawn on a job that did not start
    }
}

TEST_F(PrintingTest, LabelsStopAtAPageThatCannotBeAdded)
{
    RecordingPageGraphics g(600, 100); // one row of labels a page
    g.failNewPageAfter(1);
    int asked = 0;
    const bool printed = ExchangeCommands::printOn(g, [&](PageGraphics& page) {
        return AddressLabels::draw(page, [&](AddressLabels::Address& a) {
            if (asked >= 30)
                return false;
            a.company = QStringLiteral("Company %1").arg(asked++);
            return true;
        });
    });
    EXPECT_FALSE(printed);
    EXPECT_EQ(Dialogs::shownMessages(),
              QStringList{QStringLiteral("Print Error\n\nA new page could not be added to the printout.")});
    EXPECT_EQ(g.texts().size(), 6u); // two pages of one row each
    EXPECT_LT(asked, 30);            // nothing more was read
}

namespace {
class LabelCommandTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        test::AppFixture::SetUp();
        ASSERT_TRUE(openApp());
        m_dir = test::freshDir();
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};
} // namespace

TEST_F(LabelCommandTest, LabelsToATargetThatCannotBeWrittenAreReported)
{
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company) VALUES ('Acme')")));
    const QString blocker = m_dir->path() + QStringLiteral("/file");
    ASSERT_TRUE(test::writeFile(blocker, "x"));
    Dialogs::setNextPrintFile(blocker + QStringLiteral("/labels.pdf"));
    EXPECT_TRUE(ExchangeCommands::printCustomerLabels(database()));
    EXPECT_EQ(Dialogs::beepCount(), 1);
    EXPECT_EQ(Dialogs::shownMessages(),
              QStringList{QStringLiteral("Print Error\n\nThe printout could not be started.")});
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
}

// Printed, a label line wider than its column ends before the next label begins, and
// the labels beside it read whole.
TEST_F(LabelCommandTest, ALongLabelLineEndsBeforeTheNextLabel)
{
    const QString wide = QStringLiteral("Wide Company ").repeated(12) + QStringLiteral("Tail");
    ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO Customers (Company, FirstName, LastName, Address, City, "
                                            "State, PostalCode) VALUES (?, 'Ann', 'Lee', ?, 'Town', 'ST', '1'), "
                                            "('Neighbour Ltd', 'Bob', 'Ray', 'Side Road', 'Ville', 'ST', 'Z2'), "
                                            "(?, 'Cy', 'Dee', '3 Far Lane', 'Burg', 'ST', '3')"),
                             {wide, QStringLiteral("1 Main Street ").repeated(10), wide}));
    const QString pdf = m_dir->path() + QStringLiteral("/labels.pdf");
    Dialogs::setNextPrintFile(pdf);
    EXPECT_TRUE(ExchangeCommands::printCustomerLabels(database()));
    ASSERT_TRUE(Dialogs::shownMessages().isEmpty()) << Dialogs::shownMessages().join('|').toStdString();

    const std::vector<Word> words = pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const QPointF origin = drawingOrigin(pdf);
    const double column = std::floor((pageSize(pdf).width() - 2 * origin.x()) / 3.0);
    const double pageRight = pageSize(pdf).width() - origin.x();
    for (const Word& w : words) {
        SCOPED_TRACE(w.text.toStdString());
        EXPECT_NE(w.text, QStringLiteral("TAIL"));
        // Each word stays inside the column it starts in.
        const int at = std::clamp(int((w.xMin - origin.x() + 0.75) / column), 0, 2);
        EXPECT_LE(w.xMax, std::min(origin.x() + (at + 1) * column, pageRight) + 0.75);
    }
    // The middle label reads whole, each line where it belongs.
    const QString text = test::pdfText(pdf);
    for (const char* line : {"NEIGHBOUR LTD", "BOB RAY", "SIDE ROAD", "VILLE, ST Z2"}) {
        const auto word = std::find_if(words.begin(), words.end(), [&](const Word& w) {
            return w.text == QString::fromLatin1(line).section(QLatin1Char(' '), 0, 0);
        });
        ASSERT_NE(word, words.end()) << line;
        EXPECT_NEAR(word->xMin, origin.x() + column, 0.75) << line;
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(line)))))
            << line << " in " << text.toStdString();
    }
}

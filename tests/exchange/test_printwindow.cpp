// The ways into the sheets and the backup from the running main window: File > "Print
// Ticket...", the toolbar's Print, the invoice page's button and File > "Export Database
// as Text". The sheets show the record view as it stands; the backup shows the database.
#include "MainWindowFixture.h"

#include "mainwindow/Toolbar1.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace wc;
using namespace wc::test;

namespace {

// Each test gets a fresh temporary folder and an out.pdf path inside it. Tests pass that path to
// Dialogs::setNextPrintFile before a print so that printed() can read the result back.
class PrintWindowTest : public MainWindowDbTest {
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        // m_dir keeps the temporary folder alive for the whole test, so the PDF written under it
        // is still there when printed() reads it.
        m_dir = freshDir();
        m_pdf = m_dir->path() + QStringLiteral("/out.pdf");
    }
    // The printout's text, one line per printed line, blanks squeezed.
    QString printed() const
    {
        // simplified() trims each line and collapses inner runs of whitespace, so "Customer:
        // Edited Co" still matches "Customer: Edited Co".
        QStringList lines;
        for (const QString& l : pdfText(m_pdf).split(QLatin1Char('\n')))
            lines << l.simplified();
        // Joining with '\n' keeps line boundaries, so a contains() check matches text within one
        // printed line, not text split across two.
        return lines.join(QLatin1Char('\n'));
    }
    void openOnTicket()
    {
        // select(0) picks the first list row and showPage(1) opens its record view. The assert
        // confirms the screen holds the stored "Company 1" before any test edits it.
        addTickets(2);
        openWindow();
        select(0);
        showPage(1);
        ASSERT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), QStringLiteral("Company 1"));
    }
    // Edits on screen that are never saved.
    void editOnScreen()
    {
        ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("Edited Co"));
        ctl<QLineEdit>(w, "CustomerCity")->setText(QStringLiteral("Newtown"));
        // Combo index 1 prints as "Priority: Rush" and shippedvia index 3 as "by UPS", as
        // PrintTicketMenuPrintsUnsavedEdits expects.
        ctl<QComboBox>(w, "prioritymenu")->setCurrentIndex(1);
        ctl<QComboBox>(w, "shippedvia")->setCurrentIndex(3);
        ctl<QLineEdit>(w, "tracking")->setText(QStringLiteral("TRK77"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pdf;
};

} // namespace

TEST_F(PrintWindowTest, PrintTicketMenuPrintsUnsavedEdits)
{
    openOnTicket();
    editOnScreen();
    Dialogs::setNextPrintFile(m_pdf);
    menu("FilePrintTicket");
    // The menu print ends on the list page, yet the sheet still carries the edits made on the
    // record view before the command.
    EXPECT_EQ(page(), 0); // the command goes to the list first
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Job Order"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Customer: Edited Co"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("City: Newtown"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Priority: Rush"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("by UPS (TRK77)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Description:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Job 1"))) << text.toStdString();
    // Nothing was saved by printing.
    EXPECT_EQ(columnOf(1, QStringLiteral("Company")), QStringLiteral("Company 1"));
}

TEST_F(PrintWindowTest, ToolbarPrintNeedsASelection)
{
    addTickets(1);
    openWindow();
    Dialogs::setNextPrintFile(m_pdf);
    // Emitting the toolbar's action signal with printticketitem drives the toolbar's Print as a
    // click would; no record is selected yet.
    emit ctl<Toolbar1>(w, "Toolbar11")->action(ctl<Toolbar1>(w, "Toolbar11")->printticketitem);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("You must select a record in order to print it.")});
    EXPECT_FALSE(QFile::exists(m_pdf));

    select(0);
    // resetRecord clears the message recorded by the refused attempt, so the empty check that
    // follows only covers the second print.
    Dialogs::resetRecord();
    Dialogs::setNextPrintFile(m_pdf);
    emit ctl<Toolbar1>(w, "Toolbar11")->action(ctl<Toolbar1>(w, "Toolbar11")->printticketitem);
    // With a selection, the toolbar's Print leaves the record view (page 1) showing, unlike the
    // menu command, which goes to page 0.
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(printed().contains(QStringLiteral("Customer: Company 1")));
}

TEST_F(PrintWindowTest, InvoiceButtonPrintsTheInvoiceSheet)
{
    openOnTicket();
    editOnScreen();
    // This line in the invoice grid must not reach the sheet, as the EXPECT_FALSE on "Invoice
    // line" checks.
    ctl<ListBox>(w, "invoicelist")->setCell(0, 0, QStringLiteral("Invoice line"));
    showPage(2);
    Dialogs::setNextPrintFile(m_pdf);
    QTest::mouseClick(ctl<QPushButton>(w, "invoice"), Qt::LeftButton);
    EXPECT_EQ(page(), 2); // no page change
    EXPECT_TRUE(messages().isEmpty());
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Invoice"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bill to:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Edited Co"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Newtown, "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Invoice line"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("First 1"))) << text.toStdString();
}

TEST_F(PrintWindowTest, ATicketNeverSavedPrints)
{
    addTickets(1);
    openWindow();
    // The new ticket is never saved. It prints with its on-screen company, and ticketCount()
    // staying at 1 shows printing did not store it.
    menu("FileNewTicket");
    ctl<QLineEdit>(w, "CustomerCompany")->setText(QStringLiteral("Brand New"));
    Dialogs::setNextPrintFile(m_pdf);
    menu("FilePrintTicket");
    EXPECT_TRUE(printed().contains(QStringLiteral("Customer: Brand New")));
    EXPECT_EQ(ticketCount(), 1);
}

TEST_F(PrintWindowTest, CancelledDialogsPrintNothingFromTheWindow)
{
    openOnTicket();
    // A cancelled page setup stops the menu print, and the cancelled print dialog stops the
    // invoice button. The PDF is absent afterwards and no message is shown, so neither one wrote
    // anything.
    Dialogs::setNextPageSetupAnswer(false);
    menu("FilePrintTicket");
    Dialogs::setNextPrintAnswer(false);
    Dialogs::setNextPrintFile(m_pdf);
    QTest::mouseClick(ctl<QPushButton>(w, "invoice"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PrintWindowTest, ExportDatabaseAsTextWritesTheStoredTickets)
{
    openOnTicket();
    editOnScreen();
    const QString out = m_dir->path() + QStringLiteral("/Workcard_Raw_Text_Backup.txt");
    Dialogs::setNextFileName(out);
    menu("FileExportDatabaseasText");
    // The save dialog is offered this default name. The backup is read from the database, so it
    // holds both stored companies but not the unsaved "Edited Co", which stays on screen.
    EXPECT_EQ(Dialogs::lastSuggestedName(), QStringLiteral("Workcard_Raw_Text_Backup.txt"));
    EXPECT_TRUE(messages().isEmpty());
    const QByteArray text = readFile(out);
    EXPECT_TRUE(text.contains("Company: Company 1\r"));
    EXPECT_TRUE(text.contains("Company: Company 2\r"));
    EXPECT_FALSE(text.contains("Edited Co")); // unsaved edits are not in the backup
    EXPECT_EQ(ctl<QLineEdit>(w, "CustomerCompany")->text(), QStringLiteral("Edited Co"));
}

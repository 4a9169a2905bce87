// Export and import of the exchange file against real database files.
#include "exchange/ExchangeFile.h"
#include "exchange/ExchangeTransfer.h"

#include "app/Schema.h"
#include "platform/Database.h"
#include "platform/SafeFile.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using namespace wc;
using ExchangeTransfer::Result;

namespace {

// Each test gets its own temporary folder holding a newly created database "a.rsd" with every
// table the schema defines. Tests that arm a read or write failure in SafeFile have it cleared
// again in TearDown, so a fault that was armed but never triggered cannot reach the next test.
class ExchangeTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = test::freshDir();
        ASSERT_TRUE(m_dir->isValid());
        openFresh(db, path(QStringLiteral("a.rsd")));
    }
    void TearDown() override
    {
        // Both seams are reset with -1 after every test, whether it passed or stopped at a failed
        // assertion.
        SafeFile::failNextReadAfter(-1);
        SafeFile::failNextWriteAfter(-1);
    }

    QString path(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }

    // An ASSERT in a helper returns only from the helper. In SetUp, the recorded fatal failure
    // still stops the test body from running, but a test body that calls this goes on after it.
    // The order matters: the file is set, then created, then the tables are added. A failure
    // prints the database's own message.
    static void openFresh(Database& d, const QString& file)
    {
        d.setDatabaseFile(file);
        ASSERT_TRUE(d.createDatabaseFile()) << d.errorMessage().toStdString();
        ASSERT_TRUE(Schema::createMissingTables(d)) << d.errorMessage().toStdString();
    }

    // Inserts a ticket with the given columns; the rest stay without value.
    static void insert(Database& d, const QVariantMap& columns)
    {
        // Names, placeholders and values are built in one pass over the map, so they stay aligned.
        // For example, {Company:"Acme", FirstName:"Ann"} becomes "INSERT INTO Customers
        // (Company,FirstName) VALUES (?,?)" with the parameters ["Acme","Ann"]. Column names go
        // into the SQL as text, and only the values are bound.
        QStringList names, marks;
        QVariantList params;
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            params << it.value();
        }
        const QString sql = QStringLiteral("INSERT INTO Customers (%1) VALUES (%2)")
                                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        ASSERT_TRUE(d.execute(sql, params)) << d.errorMessage().toStdString();
    }

    static qint64 count(Database& d)
    {
        // RecordSet fields are counted from 1, so the single count(*) column is field 1.
        RecordSet rs = d.select(QStringLiteral("SELECT count(*) FROM Customers"));
        return rs.idxField(1).integerValue();
    }

    // Every ticket's 24 exchange columns, each value with its SQL type, in rowid order.
    static std::vector<QStringList> rows(Database& d)
    {
        // Each exchange column adds the pair "typeof(c), c", so a result row has twice as many
        // fields as there are columns. The loop below steps by two and joins each pair into
        // "type:value", for example "integer:5", "text:Acme", or "null:" for a column without a
        // value.
        QStringList cols;
        for (const QString& c : ExchangeFile::columns())
            cols << QStringLiteral("typeof(%1), %1").arg(c);
        // The tests compare these rows in the order they inserted or imported the tickets.
        RecordSet rs = d.select(QStringLiteral("SELECT %1 FROM Customers ORDER BY ID").arg(cols.join(u',')));
        std::vector<QStringList> out;
        while (!rs.isEOF()) {
            QStringList row;
            for (int i = 1; i <= rs.fieldCount(); i += 2)
                row << rs.idxField(i).stringValue() + QLatin1Char(':') + rs.idxField(i + 1).stringValue();
            out.push_back(row);
            rs.moveNext();
        }
        return out;
    }

    // The first 18 columns get the text "<column> <i>". The last 6 columns get an index that
    // always lies inside their word list. listWords takes the column's number counted from 1,
    // hence f + 1. For example, if that list held 5 words, ticket 7 would store 7 % 5 = 2.
    static QVariantMap sampleTicket(int i)
    {
        QVariantMap m;
        const QStringList cols = ExchangeFile::columns();
        for (int f = 0; f < 18; ++f)
            m[cols[f]] = QStringLiteral("%1 %2").arg(cols[f]).arg(i);
        for (int f = 18; f < 24; ++f)
            m[cols[f]] = i % (ExchangeFile::listWords(f + 1).size());
        return m;
    }

    // m_dir is declared before db, so db is destroyed first and the folder holding its file is
    // removed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    Database db;
};

// This is the line export writes for a ticket with no text and every list column at index 0. The
// first field stays empty. The other text fields read "No Data", except the eleventh, which reads
// "None Selected", and index 0 of each of the six lists is written as "None Selected". The 24
// fields are joined by 23 "|,|" separators.
const QByteArray kEmptyLine =
    "|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
    "|,|None Selected|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
    "|,|None Selected|,|None Selected|,|None Selected|,|None Selected|,|None Selected|,|None Selected";

} // namespace

// ---------------------------------------------------------------- export

TEST_F(ExchangeTransferTest, ExportOfEmptyTableIsAnEmptyFile)
{
    const QString out = path(QStringLiteral("out.txt"));
    // Even with no tickets, the export creates the file; it just holds no bytes at all.
    ASSERT_EQ(ExchangeTransfer::exportTickets(db, out), Result::Ok);
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_EQ(test::readFile(out), QByteArray());
}

TEST_F(ExchangeTransferTest, ExportWritesOneLinePerTicketInDatabaseOrder)
{
    // This ticket produces kEmptyLine.
    insert(db, {{"prioritymenu", 0}, {"jobstatus", 0}, {"paymentstatus", 0}, {"paidby", 0}, {"shippedvia", 0},
                {"shipmentstatus", 0}});
    // Both "\r\n" and a lone "\n" are each written as one "^", while a "^" already in the text is
    // written unchanged. The expected line below maps the list indexes 4, 5, 5, 6 and 7 to words
    // and leaves index 3 of shipmentstatus as an empty field.
    insert(db, {{"Company", "Acme"},
                {"FirstName", "Ann"},
                {"jobdescription", "line one\r\nline two\n"},
                {"shipcomments", "a^b"},
                {"prioritymenu", 4},
                {"jobstatus", 5},
                {"paymentstatus", 5},
                {"paidby", 6},
                {"shippedvia", 7},
                {"shipmentstatus", 3}});
    // A list column with no value is written as an empty field, unlike index 0, which is written
    // as "None Selected".
    insert(db, {{"Company", "Beta"}}); // list columns without value
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_EQ(ExchangeTransfer::exportTickets(db, out), Result::Ok);

    const QByteArray second =
        "Acme|,|Ann|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
        "|,|None Selected|,|No Data|,|No Data|,|No Data|,|line one^line two^|,|No Data|,|No Data|,|a^b"
        "|,|Low|,|Other|,|Other|,|Other|,|Other|,|";
    const QByteArray third =
        "Beta|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
        "|,|None Selected|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data|,|No Data"
        "|,||,||,||,||,||,|";
    // One line per ticket, each ending in "\n", in insertion order.
    EXPECT_EQ(test::readFile(out), kEmptyLine + "\n" + second + "\n" + third + "\n");
}

TEST_F(ExchangeTransferTest, ExportReplacesAnEarlierFile)
{
    const QString out = path(QStringLiteral("out.txt"));
    // The old file has three lines; afterwards there is one, so the export replaces the file and
    // does not append to it.
    ASSERT_TRUE(test::writeFile(out, "old line 1\nold line 2\nold line 3\n"));
    insert(db, {{"Company", "New"}});
    ASSERT_EQ(ExchangeTransfer::exportTickets(db, out), Result::Ok);
    EXPECT_TRUE(test::readFile(out).startsWith("New|,|"));
    EXPECT_EQ(test::readFile(out).count('\n'), 1);
}

TEST_F(ExchangeTransferTest, ExportDatabaseErrorLeavesOldFileAlone)
{
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test::writeFile(out, "keep me\n"));
    // With the table renamed, the export's query fails, and the database error names the missing
    // table.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Customers RENAME TO Elsewhere")));
    EXPECT_EQ(ExchangeTransfer::exportTickets(db, out), Result::DbError);
    EXPECT_TRUE(db.error());
    EXPECT_TRUE(db.errorMessage().contains(QStringLiteral("Customers"))) << db.errorMessage().toStdString();
    EXPECT_EQ(test::readFile(out), QByteArray("keep me\n"));
    // Two files means the failed export left nothing else in the folder.
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files).size(), 2); // a.rsd and out.txt, no leftovers
}

TEST_F(ExchangeTransferTest, ExportWriteFailureLeavesOldFileAlone)
{
    // One transaction keeps each of the 5000 inserts from committing on its own.
    ASSERT_TRUE(db.begin());
    for (int i = 0; i < 5000; ++i)
        insert(db, sampleTicket(i)); // well over one write chunk
    ASSERT_TRUE(db.commit());
    const QString out = path(QStringLiteral("out.txt"));
    ASSERT_TRUE(test::writeFile(out, "keep me\n"));
    // 0 fails the very first write. 300 * 1024 = 307200 bytes fails part way through, because the
    // 23 separators of three bytes alone make 69 bytes a line, or 345000 bytes for 5000 lines.
    for (qint64 after : {qint64(0), qint64(300 * 1024)}) {
        SafeFile::failNextWriteAfter(after);
        EXPECT_EQ(ExchangeTransfer::exportTickets(db, out), Result::IoError) << after;
        // The old contents must survive both failure points.
        EXPECT_EQ(test::readFile(out), QByteArray("keep me\n"));
    }
    EXPECT_EQ(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
    // The seam is used up: the next export works.
    EXPECT_EQ(ExchangeTransfer::exportTickets(db, out), Result::Ok);
    EXPECT_EQ(test::readFile(out).count('\n'), 5000);
}

TEST_F(ExchangeTransferTest, ExportToAPlaceThatCannotHoldAFile)
{
    const QString blocker = path(QStringLiteral("plain-file"));
    ASSERT_TRUE(test::writeFile(blocker, "x"));
    // A path that goes through a regular file as if it were a folder cannot be opened, and neither
    // can a folder itself.
    EXPECT_EQ(ExchangeTransfer::exportTickets(db, blocker + QStringLiteral("/out.txt")), Result::OpenError);
    EXPECT_EQ(ExchangeTransfer::exportTickets(db, m_dir->path()), Result::OpenError); // a folder
    EXPECT_EQ(test::readFile(blocker), QByteArray("x"));
}

// A target that leads to a protected file (the open database or one of its own files)
// is no export target: nothing is written, and the caller can say why.
TEST_F(ExchangeTransferTest, ExportToTheDatabaseOrItsJournalIsRefusedAsProtected)
{
    const QString dbFile = path(QStringLiteral("a.rsd"));
    // The database file is registered as protected under a label. The symlink to its journal
    // points at a file that does not exist yet.
    SafeFile::protect(dbFile, QStringLiteral("the open database"));
    const QByteArray before = test::readFile(dbFile);
    const QString toDb = path(QStringLiteral("to-db.txt"));
    const QString toJournal = path(QStringLiteral("to-journal.txt"));
    ASSERT_TRUE(QFile::link(dbFile, toDb));
    ASSERT_TRUE(QFile::link(dbFile + QStringLiteral("-journal"), toJournal));
    // Following either link leads to a protected file, so the export is refused and writes
    // nothing.
    EXPECT_EQ(ExchangeTransfer::exportTickets(db, toDb), Result::Protected);
    EXPECT_EQ(ExchangeTransfer::exportTickets(db, toJournal), Result::Protected);
    SafeFile::unprotect(dbFile);
    EXPECT_EQ(test::readFile(dbFile), before);
    // Writing through the dangling link would have created the journal; its absence shows nothing
    // was written there.
    EXPECT_FALSE(QFileInfo::exists(dbFile + QStringLiteral("-journal")));
}

// ---------------------------------------------------------------- import

TEST_F(ExchangeTransferTest, ImportStoresTextsAndListIndexes)
{
    const QString in = path(QStringLiteral("in.txt"));
    // The first line carries all 24 fields, with an empty 18th text field. "Solo" carries one
    // field. "Odd" has 18 text fields, then list words in the wrong case, with blanks, empty,
    // valid, and two extra fields past the 24th.
    ASSERT_TRUE(test::writeFile(
        in, "Acme|,|No Data|,|Lee|,|1|,|2|,|e|,|a|,|c|,|s|,|p|,|None Selected|,|r|,|d|,|s|,|one^two|,|t|,|9.50|,|"
            "|,|Rush|,|Other|,|Refunded|,|Credit Card|,|Courier|,|Not Shipped\n"
            "Solo\n"
            "Odd|,|a|,|b|,|c|,|d|,|e|,|f|,|g|,|h|,|i|,|j|,|k|,|l|,|m|,|n|,|o|,|p|,|q"
            "|,|rush|,| Finished|,|Paid |,||,|None Selected|,|Shipped|,|extra|,|more\n"));
    qint64 n = -1;
    // n receives the number of tickets stored; it starts at -1 so a call that never sets it shows
    // up.
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::Ok) << db.errorMessage().toStdString();
    EXPECT_EQ(n, 3);
    // A successful import leaves no transaction open.
    EXPECT_FALSE(db.inTransaction());

    const auto r = rows(db);
    ASSERT_EQ(r.size(), 3u);
    // "No Data" and "None Selected" typed in a text field are stored as literal text, and "^"
    // becomes "\r". The list words map to indexes: Rush 1, Other 5, Refunded 4, Credit Card 5,
    // Courier 6, Not Shipped 2.
    EXPECT_EQ(r[0],
              (QStringList{"text:Acme", "text:No Data", "text:Lee", "text:1", "text:2", "text:e", "text:a",
                           "text:c", "text:s", "text:p", "text:None Selected", "text:r", "text:d", "text:s",
                           "text:one\rtwo", "text:t", "text:9.50", "text:", "integer:1", "integer:5",
                           "integer:4", "integer:5", "integer:6", "integer:2"}));
    // Missing text fields are stored as empty text, while missing list fields are stored as NULL.
    QStringList solo{"text:Solo"};
    for (int i = 1; i < 18; ++i)
        solo << "text:";
    for (int i = 0; i < 6; ++i)
        solo << "null:";
    EXPECT_EQ(r[1], solo);
    // "rush", " Finished", "Paid " and an empty field match no word and are stored as NULL, so
    // matching is exact, with no trimming and no case folding. "None Selected" gives 0, and the
    // fields past the 24th are dropped.
    EXPECT_EQ(r[2].mid(18), (QStringList{"null:", "null:", "null:", "null:", "integer:0", "integer:1"}));

    // The columns the file does not carry stay without value.
    RecordSet rs = db.select(QStringLiteral(
        "SELECT count(*) FROM Customers WHERE invoice IS NULL AND supplieslist IS NULL AND vendorlist IS NULL "
        "AND subtotal IS NULL AND taxfield IS NULL AND shippingcharges IS NULL AND grandtotal IS NULL "
        "AND taxrate IS NULL AND salestatus IS NULL AND taxshipping IS NULL AND suppliestotal IS NULL "
        "AND servicestotal IS NULL"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 3);
}

TEST_F(ExchangeTransferTest, ImportAddsToExistingTicketsEveryTime)
{
    insert(db, {{"Company", "Already here"}});
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "One\nTwo\n"));
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in), Result::Ok);
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in), Result::Ok);
    // One existing ticket plus two imports of two lines each gives 1 + 2 + 2 = 5. The distinct IDs
    // show that no line replaced an earlier ticket.
    EXPECT_EQ(count(db), 5);
    RecordSet rs = db.select(QStringLiteral("SELECT count(DISTINCT ID) FROM Customers"));
    EXPECT_EQ(rs.idxField(1).integerValue(), 5);
}

TEST_F(ExchangeTransferTest, EmptyFilesImportNothing)
{
    // Each case is empty, made only of blank lines with one of the three line ends, a byte-order
    // mark alone, or a mark followed by blank lines. All of them give zero tickets and leave no
    // transaction open.
    const QByteArray contents[] = {"", "\n", "\r\n\r\n", "\r\r\r", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n\n"};
    for (const QByteArray& bytes : contents) {
        const QString in = path(QStringLiteral("empty.txt"));
        ASSERT_TRUE(test::writeFile(in, bytes));
        qint64 n = -1;
        EXPECT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::Ok) << bytes.toHex().constData();
        EXPECT_EQ(n, 0);
        EXPECT_FALSE(db.inTransaction());
    }
    EXPECT_EQ(count(db), 0);
}

TEST_F(ExchangeTransferTest, LineEndsOfEveryKindImportTheSameTickets)
{
    // The second line begins with the byte-order mark's bytes but does not stand at the start of
    // the file, so those bytes are kept as text.
    const QByteArray lines[] = {
        "Acme|,|Ann|,|Lee|,|p|,|f|,|e|,|a|,|c|,|s|,|z|,|i|,|r|,|d|,|s|,|multi^line|,|t|,|c|,|x"
            "|,|High|,|Stalled|,|Billed|,|Cash|,|UPS|,|Shipped",
        "\xEF\xBB\xBF-not-a-bom-here",
        "Second",
        "Third|,|x",
    };
    QByteArray lf, crlf, cr, mixed;
    for (int i = 0; i < 4; ++i) {
        lf += lines[i] + "\n";
        crlf += lines[i] + "\r\n";
        cr += lines[i] + "\r";
        mixed += lines[i] + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\r\n" : "\n");
    }
    std::vector<std::vector<QStringList>> results;
    // d0 imports the LF version once, so the second ticket's raw bytes can be checked with hex().
    Database d0;
    openFresh(d0, path(QStringLiteral("first.rsd")));
    ASSERT_TRUE(test::writeFile(path(QStringLiteral("first.txt")), lf));
    ASSERT_EQ(ExchangeTransfer::importTickets(d0, path(QStringLiteral("first.txt"))), Result::Ok);
    int k = 0;
    // There are six variants. The last two drop the final "\n" or "\r", so the last line has no
    // end. Every variant must give the same rows as the LF one.
    for (const QByteArray& bytes : {lf, crlf, cr, mixed, lf.chopped(1), cr.chopped(1)}) {
        Database d;
        openFresh(d, path(QStringLiteral("le%1.rsd").arg(k)));
        const QString in = path(QStringLiteral("le%1.txt").arg(k++));
        ASSERT_TRUE(test::writeFile(in, bytes));
        ASSERT_EQ(ExchangeTransfer::importTickets(d, in), Result::Ok);
        results.push_back(rows(d));
    }
    ASSERT_EQ(results[0].size(), 4u);
    // In the 15th field, "^" comes back as "\r".
    EXPECT_EQ(results[0][0][14], QStringLiteral("text:multi\rline"));
    // Only a mark at the start of the file is dropped.
    RecordSet rs = d0.select(QStringLiteral("SELECT hex(Company) FROM Customers WHERE ID = 2"));
    // SQLite's hex() of the stored text equals the hex of the original bytes, mark included.
    EXPECT_EQ(rs.idxField(1).stringValue(), QString::fromLatin1(QByteArray("\xEF\xBB\xBF-not-a-bom-here").toHex().toUpper()));
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ(results[i], results[0]) << "variant " << i;
}

TEST_F(ExchangeTransferTest, ByteOrderMarkAndLatin1)
{
    const QString in = path(QStringLiteral("enc.txt"));
    // UTF-8 with a byte-order mark.
    ASSERT_TRUE(test::writeFile(in, "\xEF\xBB\xBFM\xC3\xBCller|,|Jos\xC3\xA9\n"));
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in), Result::Ok);
    // Not UTF-8 (an older program's Latin-1): read as Latin-1.
    ASSERT_TRUE(test::writeFile(in, "M\xFCller|,|Jos\xE9\nS\xF8n|,|\xC3\xA9\n"));
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in), Result::Ok);
    const auto r = rows(db);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0][0], QStringLiteral("text:Müller"));
    EXPECT_EQ(r[0][1], QStringLiteral("text:José"));
    EXPECT_EQ(r[1][0], QStringLiteral("text:Müller"));
    EXPECT_EQ(r[1][1], QStringLiteral("text:José"));
    EXPECT_EQ(r[2][0], QStringLiteral("text:Søn"));
    EXPECT_EQ(r[2][1], QStringLiteral("text:Ã©")); // the line is not UTF-8: all of it is Latin-1
}

TEST_F(ExchangeTransferTest, EachLineOfAMixedFileKeepsItsOwnEncoding)
{
    // A file pieced together from a new program's export (UTF-8) and an old one's
    // (Latin-1), with a mark at the start and every kind of line end.
    const QString in = path(QStringLiteral("mixed.txt"));
    // Line by line: UTF-8 after the mark with CRLF, Latin-1 ending in a lone CR, UTF-8 CJK text,
    // Latin-1, and plain ASCII with no final line end.
    ASSERT_TRUE(test::writeFile(in, "\xEF\xBB\xBF" "M\xC3\xBCller|,|Jos\xC3\xA9\r\n"
                                    "M\xFCller|,|Jos\xE9\r"
                                    "\xE6\x9D\xB1\xE4\xBA\xAC|,|Gr\xC3\xBC\xC3\x9F\xC3\xA9\n"
                                    "Caf\xE9|,|na\xEFve\n"
                                    "plain|,|ascii"));
    qint64 n = -1;
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::Ok);
    EXPECT_EQ(n, 5);
    const auto r = rows(db);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].mid(0, 2), (QStringList{"text:Müller", "text:José"}));
    EXPECT_EQ(r[1].mid(0, 2), (QStringList{"text:Müller", "text:José"}));
    EXPECT_EQ(r[2].mid(0, 2), (QStringList{"text:東京", "text:Grüßé"}));
    EXPECT_EQ(r[3].mid(0, 2), (QStringList{"text:Café", "text:naïve"}));
    EXPECT_EQ(r[4].mid(0, 2), (QStringList{"text:plain", "text:ascii"}));
}

TEST_F(ExchangeTransferTest, FailingInsertRollsBackTheWholeImport)
{
    insert(db, {{"Company", "Before"}});
    // The trigger aborts any insert whose Company is 'boom'. In the file, that is the sixth line
    // and the fifth ticket, because the empty line is skipped.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON Customers WHEN NEW.Company='boom' "
                                          "BEGIN SELECT RAISE(ABORT,'boom'); END")));
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "one\ntwo\n\nthree\nfour\nboom|,|x\nsix\n"));
    qint64 n = -1;
    EXPECT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::DbError);
    // The four tickets stored before the failure are rolled back, and n reports 0, not 4.
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.errorCode(), 19); // SQLITE_CONSTRAINT
    EXPECT_EQ(db.errorMessage(), QStringLiteral("boom"));
    const auto r = rows(db);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0], QStringLiteral("text:Before"));
}

TEST_F(ExchangeTransferTest, ReadFailureRollsBackTheWholeImport)
{
    const QString in = path(QStringLiteral("in.txt"));
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes += "ticket " + QByteArray::number(i) + "\n";
    ASSERT_TRUE(test::writeFile(in, bytes));
    // The lines "ticket 0" to "ticket 9" take 9 bytes each and "ticket 10" to "ticket 99" take 10
    // each, 990 bytes in all. The read therefore fails after 495 bytes, part way through the file.
    SafeFile::failNextReadAfter(bytes.size() / 2);
    EXPECT_EQ(ExchangeTransfer::importTickets(db, in), Result::IoError);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(db), 0);

    // A device that fails its first read.
    EXPECT_EQ(ExchangeTransfer::importTickets(db, QStringLiteral("/proc/self/mem")), Result::IoError);
    EXPECT_FALSE(db.inTransaction());
}

// A file that is not text (it holds a NUL byte) is refused before the database is
// touched: no ticket, no transaction left open, the database file byte for byte as it
// was. Where the NUL stands does not matter, nor how much text comes before it.
TEST_F(ExchangeTransferTest, AFileThatIsNotTextIsRefusedAndNothingImported)
{
    insert(db, {{"Company", "Before"}});
    const auto before = rows(db);
    // The raw bytes of the database file are kept so the loop can prove the file is untouched.
    const QByteArray dbBytes = test::readFile(db.databaseFile());
    ASSERT_FALSE(dbBytes.isEmpty());

    // Each line is at least 25 bytes ("Company 0|,|First|,|Last\n"), so 20000 lines pass 500000
    // bytes.
    QByteArray longText; // well past the first chunk a reader takes
    for (int i = 0; i < 20000; ++i)
        longText += "Company " + QByteArray::number(i) + "|,|First|,|Last\n";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a picture's start", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10", 20)},
        {"a lone NUL", QByteArray(1, '\0')},
        {"one NUL after 500 KB of good lines", longText + QByteArray("tail\0line\n", 10) + "after\n"},
        {"a NUL at the very end", longText + QByteArray(1, '\0')},
        {"NULs at odd and even places", QByteArray("A\0B\0\0C\0D\n", 9)},
        {"a UTF-32 byte-order mark", QByteArray("\xFF\xFE\0\0A\0\0\0", 8)},
    };
    for (const auto& c : cases) {
        const QString in = path(QStringLiteral("not-text.bin"));
        ASSERT_TRUE(test::writeFile(in, c.bytes));
        qint64 n = -1;
        EXPECT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::NotText) << c.what;
        EXPECT_EQ(n, 0) << c.what;
        EXPECT_FALSE(db.inTransaction()) << c.what;
        EXPECT_EQ(rows(db), before) << c.what;
        // A plain byte comparison of the whole database file.
        EXPECT_TRUE(test::readFile(db.databaseFile()) == dbBytes) << c.what;
    }

    // The same long text without the NUL is a text file: every line a ticket.
    const QString in = path(QStringLiteral("text.txt"));
    ASSERT_TRUE(test::writeFile(in, longText));
    qint64 n = -1;
    // The same long text without its NUL imports in full, one ticket per line.
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::Ok);
    EXPECT_EQ(n, 20000);
}

namespace {
// `text` as UTF-16 bytes, little- or big-endian, with or without a byte-order mark.
QByteArray utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray out;
    // QChar(0xFEFF) becomes FE FF in big-endian order and FF FE in little-endian order. Each QChar
    // is written as two bytes, high byte first when bigEndian is set: 'A' becomes "A\0" in
    // little-endian and "\0A" in big-endian.
    const QString all = mark ? QChar(0xFEFF) + text : text;
    for (const QChar c : all) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&high, 1} + QByteArray{&low, 1} : QByteArray{&low, 1} + QByteArray{&high, 1};
    }
    return out;
}
} // namespace

// UTF-16 text (a spreadsheet's "Unicode text", a Windows editor's "Unicode") is told
// apart from other files that are not text: by its byte-order mark, or without one by
// the NUL bytes its ASCII characters carry at every other place. It is refused as such
// before the database is touched, and nothing is imported.
TEST_F(ExchangeTransferTest, UTF16TextIsRefusedAsSuch)
{
    insert(db, {{"Company", "Before"}});
    const auto before = rows(db);
    const QByteArray dbBytes = test::readFile(db.databaseFile());

    // The line is ASCII, so without a mark every other byte of its UTF-16 form is NUL.
    const QString line = QStringLiteral("Acme|,|Ada|,|Lovelace|,|555-1234\r\n");
    QString longText; // past the first chunk a reader takes
    for (int i = 0; i < 5000; ++i)
        longText += QStringLiteral("Company %1|,|First|,|Last\r\n").arg(i);
    // In the Cyrillic letters neither byte is zero. Only the separators and the line end carry
    // NULs.
    const QString cyrillic = QStringLiteral("\u0418\u0432\u0430\u043D|,|\u041F\u0435\u0442\u0440\u043E\u0432\n");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"little-endian with its mark", utf16(line.repeated(3), false, true)},
        {"big-endian with its mark", utf16(line.repeated(3), true, true)},
        {"little-endian without a mark", utf16(line.repeated(3), false, false)},
        {"big-endian without a mark", utf16(line.repeated(3), true, false)},
        {"a long little-endian file without a mark", utf16(longText, false, false)},
        {"Cyrillic without a mark", utf16(cyrillic.repeated(4), false, false)},
        {"a mark and no NUL at all", utf16(QStringLiteral("\u4E2D\u6587\u5B57"), false, true)},
        {"a mark alone", utf16(QString(), true, true)},
    };
    for (const auto& c : cases) {
        const QString in = path(QStringLiteral("unicode.txt"));
        ASSERT_TRUE(test::writeFile(in, c.bytes));
        qint64 n = -1;
        EXPECT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::Utf16Text) << c.what;
        EXPECT_EQ(n, 0) << c.what;
        EXPECT_FALSE(db.inTransaction()) << c.what;
        EXPECT_EQ(rows(db), before) << c.what;
        EXPECT_TRUE(test::readFile(db.databaseFile()) == dbBytes) << c.what;
    }
}

// A pipe is read once, line by line: its first line tells UTF-16 text as well.
TEST_F(ExchangeTransferTest, UTF16TextFromAPipeIsRefusedAsSuch)
{
    for (const bool mark : {true, false}) {
        const QString pipe = path(mark ? QStringLiteral("marked") : QStringLiteral("unmarked"));
        // Each pass uses its own name, because mkfifo fails on a path that already exists.
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QByteArray bytes = utf16(QStringLiteral("Acme|,|Ada\nBeta|,|Bob\n"), false, mark);
        // Opening a FIFO for writing waits for a reader, so the writer runs on its own thread
        // while importTickets reads. join waits for it to finish.
        std::thread writer([&pipe, &bytes] {
            QFile f(pipe);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        });
        qint64 n = -1;
        EXPECT_EQ(ExchangeTransfer::importTickets(db, pipe, &n), Result::Utf16Text) << mark;
        writer.join();
        EXPECT_EQ(n, 0);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(count(db), 0);
    }
}

// Control characters other than NUL are text: an old file with a form feed or an
// escape still imports as it did, Latin-1 and UTF-8 lines alike.
TEST_F(ExchangeTransferTest, ControlCharactersOtherThanNulStillImport)
{
    const QString in = path(QStringLiteral("old.txt"));
    // Form feed, escape, \x01 and \x7F stay in the stored text. The first line is Latin-1 and the
    // second is UTF-8.
    ASSERT_TRUE(test::writeFile(in, "M\xFCller\f|,|Jos\xE9\nM\xC3\xBCller\x1B|,|\x01\x7F\n"));
    qint64 n = -1;
    ASSERT_EQ(ExchangeTransfer::importTickets(db, in, &n), Result::Ok);
    EXPECT_EQ(n, 2);
    const auto r = rows(db);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].mid(0, 2), (QStringList{"text:Müller\f", "text:José"}));
    EXPECT_EQ(r[1].mid(0, 2), (QStringList{"text:Müller\x1B", QStringLiteral("text:\x01\x7F")}));
}

// A pipe can't be read twice: its lines are checked as they come, and a NUL part way
// rolls back the tickets of the lines before it.
TEST_F(ExchangeTransferTest, ANulReadFromAPipeRollsBackTheLinesBeforeIt)
{
    insert(db, {{"Company", "Before"}});
    const QString pipe = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The 20 bytes hold two good lines before the NUL in "three", so two tickets are inserted
    // before the NUL is seen.
    std::thread writer([&pipe] {
        QFile f(pipe);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("one\ntwo\nthree\0\nfour\n", 20));
    });
    qint64 n = -1;
    EXPECT_EQ(ExchangeTransfer::importTickets(db, pipe, &n), Result::NotText);
    writer.join();
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(db.inTransaction());
    // Only the ticket from before the import remains.
    EXPECT_EQ(count(db), 1);
}

TEST_F(ExchangeTransferTest, ImportOfAFileThatCannotBeOpened)
{
    // Both a missing file and a folder give OpenError, and neither opens a transaction.
    EXPECT_EQ(ExchangeTransfer::importTickets(db, path(QStringLiteral("missing.txt"))), Result::OpenError);
    EXPECT_EQ(ExchangeTransfer::importTickets(db, m_dir->path()), Result::OpenError);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ExchangeTransferTest, ImportDatabaseErrorBeforeAnyRow)
{
    // With the table renamed, the first insert fails before any row is stored.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Customers RENAME TO Elsewhere")));
    const QString in = path(QStringLiteral("in.txt"));
    ASSERT_TRUE(test::writeFile(in, "one\n"));
    EXPECT_EQ(ExchangeTransfer::importTickets(db, in), Result::DbError);
    EXPECT_TRUE(db.errorMessage().contains(QStringLiteral("Customers")));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ExchangeTransferTest, RoundTripGivesTheSameFile)
{
    // Texts of every kind that forms no "|,|" with its separators: empty, blanks, placeholders typed in, breaks
    // (which come back as CR and are written as "^" again), non-ASCII, long.
    const QString texts[] = {
        QString(), QStringLiteral("   "), QStringLiteral("No Data"), QStringLiteral("None Selected"),
        QStringLiteral("two\r\nlines"), QStringLiteral("a\nb\n"), QStringLiteral("caret^typed"),
        QStringLiteral("Grüße, 東京 – ok"), QString(3000, QLatin1Char('x')), QStringLiteral(",|lead"), QStringLiteral("a|b, c|"),
        QStringLiteral("tab\there"), QStringLiteral("\"quoted\""),
    };
    const QStringList cols = ExchangeFile::columns();
    int t = 0;
    // t runs on across tickets, advancing 18 per ticket through the 13 texts, so the tickets get
    // varying combinations.
    for (int i = 0; i < 60; ++i) {
        QVariantMap m;
        for (int f = 0; f < 18; ++f)
            m[cols[f]] = texts[(t++) % std::size(texts)];
        for (int f = 18; f < 24; ++f) {
            const int size = int(ExchangeFile::listWords(f + 1).size());
            // For example, with i = 0, f = 18 and a list of 5 words, 18 % 7 - 1 = 3. Values range
            // from -1 to 5, and 5 leaves the column without a value.
            const int v = (i + f) % (size + 2) - 1; // -1 .. size: some outside the list
            if (v != size)
                m[cols[f]] = v;                      // v == size: no value at all
        }
        insert(db, m);
    }
    const QString first = path(QStringLiteral("first.txt"));
    // The tickets are exported, imported into a new database "b.rsd" and exported again; both
    // files must match byte for byte.
    ASSERT_EQ(ExchangeTransfer::exportTickets(db, first), Result::Ok);

    Database other;
    openFresh(other, path(QStringLiteral("b.rsd")));
    ASSERT_EQ(ExchangeTransfer::importTickets(other, first), Result::Ok);
    EXPECT_EQ(count(other), 60);
    const QString second = path(QStringLiteral("second.txt"));
    ASSERT_EQ(ExchangeTransfer::exportTickets(other, second), Result::Ok);

    const QByteArray a = test::readFile(first), b = test::readFile(second);
    // 60 lines shows that every line break inside a text was written as "^".
    EXPECT_EQ(a.count('\n'), 60);
    EXPECT_EQ(a, b);

}

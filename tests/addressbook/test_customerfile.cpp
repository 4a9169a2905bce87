// The address book file: its line form, reading files in the plain form, the escape
// for commas, backslashes and line breaks, and writing that never loses the old file.
#include "TestEnv.h"

#include "addressbook/CustomerFile.h"
#include "app/App.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace wc::test {
namespace {

CustomerContact contact(const QStringList& values) { return CustomerContact::fromList(values); }

CustomerContact sample(int i)
{
    return contact({QStringLiteral("Company %1").arg(i), QStringLiteral("First"), QStringLiteral("Last"),
                    QStringLiteral("(555) 123-456%1").arg(i), QString(), QStringLiteral("c%1@example.org").arg(i),
                    QStringLiteral("%1 Main St").arg(i), QStringLiteral("Springfield"), QStringLiteral("IL"),
                    QStringLiteral("6270%1").arg(i)});
}

class CustomerFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = freshDir(); }
    void TearDown() override
    {
        SafeFile::failNextReadAfter(-1);
        SafeFile::failNextWriteAfter(-1);
    }
    QString file(const char* name = "WorkcardCustomers") const { return dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> dir;
};

TEST(CustomerFilePath, LivesInTheSettingsFolder)
{
    EXPECT_TRUE(CustomerFile::path(App::preferencesFolder()).endsWith(QStringLiteral("/Workcard/WorkcardCustomers")));
    EXPECT_TRUE(CustomerFile::path(App::preferencesFolder()).startsWith(homeDir()));
}

// ---------------------------------------------------------------- the plain form

TEST(CustomerFileFormat, PlainValuesAreWrittenByteForByte)
{
    const QByteArray bytes = CustomerFile::format({sample(1), CustomerContact{}, sample(2)});
    EXPECT_EQ(bytes,
              QByteArray("Company 1,First,Last,(555) 123-4561,,c1@example.org,1 Main St,Springfield,IL,62701\n"
                         ",,,,,,,,,\n"
                         "Company 2,First,Last,(555) 123-4562,,c2@example.org,2 Main St,Springfield,IL,62702\n"));
}

TEST(CustomerFileFormat, AnEmptyListIsAnEmptyText) { EXPECT_TRUE(CustomerFile::format({}).isEmpty()); }

TEST(CustomerFileFormat, SpacesAndOtherCharactersStayAsTheyAre)
{
    const CustomerContact c = contact({QStringLiteral("  Acme  "), QStringLiteral("Zoë"), QStringLiteral("O'Neil"),
                                       QStringLiteral("\"x\""), QStringLiteral("a;b|c"), QStringLiteral("\t"),
                                       QStringLiteral(" "), QString(), QString(), QStringLiteral("n")});
    EXPECT_EQ(CustomerFile::formatLine(c), QStringLiteral("  Acme  ,Zoë,O'Neil,\"x\",a;b|c,\t, ,,,n"));
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QList<QStringList> rows;
};

class ReadPlain : public CustomerFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadPlain, GivesTheRows)
{
    ASSERT_TRUE(writeFile(file(), GetParam().bytes));
    const QList<CustomerContact> got = CustomerFile::read(file());
    ASSERT_EQ(got.size(), GetParam().rows.size());
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got.at(i), CustomerContact::fromList(GetParam().rows.at(i))) << "row " << i;
}

const QStringList kEmptyRow{};

INSTANTIATE_TEST_SUITE_P(
    Files, ReadPlain,
    ::testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"OneLineEnd", "\n", {kEmptyRow}},
        ReadCase{"NineCommas", ",,,,,,,,,\n", {kEmptyRow}},
        ReadCase{"Full",
                 "A,B,C,D,E,F,G,H,I,J\n",
                 {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}}},
        ReadCase{"ShortLine", "Acme,Bo\n", {{"Acme", "Bo"}}},
        ReadCase{"NoComma", "Acme\n", {{"Acme"}}},
        ReadCase{"BlankLineBetween",
                 "Acme,Bo\n\nZenith,Al\n",
                 {{"Acme", "Bo"}, kEmptyRow, {"Zenith", "Al"}}},
        ReadCase{"LastLineWithoutEnd", "Acme,Bo\nZenith,Al", {{"Acme", "Bo"}, {"Zenith", "Al"}}},
        ReadCase{"SpacesKept", " Acme , Bo,,  ,x \n", {{" Acme ", " Bo", "", "  ", "x "}}},
        ReadCase{"CrLfLineEnds", "Acme,Bo\r\nZenith\r\n", {{"Acme", "Bo"}, {"Zenith"}}},
        ReadCase{"CrLineEnds", "Acme,Bo\rZenith\r", {{"Acme", "Bo"}, {"Zenith"}}},
        // Written before the escape existed: a backslash before anything but a comma,
        // a backslash, n or r is an ordinary character.
        ReadCase{"OldBackslash", "C:\\temp\\x,a\\\n", {{"C:\\temp\\x", "a\\"}}},
        // More than nine commas: the rest of the line stays in the last field.
        ReadCase{"ElevenFields",
                 "A,B,C,D,E,F,G,H,I,J,K\n",
                 {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J,K"}}},
        ReadCase{"Latin1", QByteArray("Caf\xe9,Zo\xeb\n"), {{"Café", "Zoë"}}},
        ReadCase{"Utf8", "Café,Zoë\n", {{"Café", "Zoë"}}},
        // Each line decides its own encoding: a file pieced together from both.
        ReadCase{"MixedLines", QByteArray("Zoë\nCaf\xe9\r\n"), {{"Zoë"}, {"Café"}}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF" "Acme\n", {{"Acme"}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- U+FEFF

// A U+FEFF that begins a line is the customer's text, read back and written again as
// it stands; only the mark at the very start of the file says how it is encoded.
struct MarkCase {
    const char* name;
    QByteArray bytes;
    QList<QStringList> rows;
    bool sameBytesBack; // read, then written: the same bytes
};

class ByteOrderMarks : public CustomerFileTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ByteOrderMarks, OnlyTheFilesFirstIsNotData)
{
    const MarkCase& p = GetParam();
    ASSERT_TRUE(writeFile(file(), p.bytes));
    QList<CustomerContact> expected;
    for (const QStringList& row : p.rows)
        expected.append(CustomerContact::fromList(row));
    const QList<CustomerContact> got = CustomerFile::read(file());
    EXPECT_EQ(got, expected);
    if (p.sameBytesBack) {
        ASSERT_TRUE(CustomerFile::write(file(), got));
        EXPECT_EQ(readFile(file()), p.bytes) << "a read, then a write, changes nothing";
    }
}

const QString kFeff(QChar(0xFEFF));

INSTANTIATE_TEST_SUITE_P(
    Files, ByteOrderMarks,
    ::testing::Values(
        MarkCase{"SecondLine",
                 "Acme,Bo,,,,,,,,\n\xEF\xBB\xBFZenith,Al,,,,,,,,\n",
                 {{"Acme", "Bo"}, {kFeff + "Zenith", "Al"}},
                 true},
        MarkCase{"LaterLinesAndFields",
                 "Acme\n\n\xEF\xBB\xBF,\xEF\xBB\xBF" "B\xEF\xBB\xBF\r\n\xEF\xBB\xBF\xEF\xBB\xBFZo\xC3\xAB\n",
                 {{"Acme"}, {}, {kFeff, kFeff + "B" + kFeff}, {kFeff + kFeff + "Zoë"}},
                 false /* CRLF comes back as LF */},
        MarkCase{"LaterLineLfOnly",
                 "Acme,,,,,,,,,\n\xEF\xBB\xBF,\xEF\xBB\xBF" "B,,,,,,,,\n\xEF\xBB\xBF\xEF\xBB\xBFZo\xC3\xAB,\\,x,,,,,,,,\n",
                 {{"Acme"}, {kFeff, kFeff + "B"}, {kFeff + kFeff + "Zoë", ",x"}},
                 true},
        // The file's own mark is not data; a customer's right after it is.
        MarkCase{"FileStart", "\xEF\xBB\xBF" "Acme,Bo\n", {{"Acme", "Bo"}}, false},
        MarkCase{"FileStartThenTheCustomers",
                 "\xEF\xBB\xBF\xEF\xBB\xBF" "Acme,Bo,,,,,,,,\n\xEF\xBB\xBFZ,,,,,,,,,\n",
                 {{kFeff + "Acme", "Bo"}, {kFeff + "Z"}},
                 true},
        // A line that is not UTF-8 is Latin-1 throughout, its first bytes included.
        MarkCase{"Latin1Line", "A\n\xEF\xBB\xBF" "Caf\xE9\n", {{"A"}, {QStringLiteral("\u00EF\u00BB\u00BF" "Caf\u00E9")}},
                 false}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// A first customer whose text begins with U+FEFF comes back with it: the file gets a
// mark of its own before it.
TEST_F(CustomerFileTest, AFirstCustomerBeginningWithFeffComesBackWithIt)
{
    const QList<CustomerContact> customers{contact({kFeff + "Acme", "Bo"}), contact({kFeff})};
    ASSERT_TRUE(CustomerFile::write(file(), customers));
    EXPECT_EQ(readFile(file()), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "Acme,Bo,,,,,,,,\n\xEF\xBB\xBF,,,,,,,,,\n"));
    EXPECT_EQ(CustomerFile::read(file()), customers);
    // Without one, nothing is added.
    EXPECT_FALSE(CustomerFile::format({sample(1)}).startsWith("\xEF\xBB\xBF"));
}

// ---------------------------------------------------------------- a protected file

// The open database, by whatever path, is not read as an address book: its bytes would
// be listed as customers. The reason it is protected is the reason given.
TEST_F(CustomerFileTest, AProtectedFileIsNotRead)
{
    const QString database = file("WorkcardDB.rsd");
    QByteArray junk("SQLite format 3");
    junk.append('\0').append(",junk\nmore,junk\n");
    ASSERT_TRUE(writeFile(database, junk));
    const QString reason = QStringLiteral("This file is the database.");
    SafeFile::protect(database, reason);
    struct Cleanup {
        QString path;
        ~Cleanup() { SafeFile::unprotect(path); }
    } cleanup{database};

    ASSERT_TRUE(QFile::link(database, file("symbolic")));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(file("hard")).constData()), 0);
    for (const char* name : {"WorkcardDB.rsd", "symbolic", "hard"}) {
        SCOPED_TRACE(name);
        QList<CustomerContact> customers{sample(9)};
        QString why;
        SafeFile::Stamp stamp;
        EXPECT_EQ(CustomerFile::read(file(name), customers, &why, &stamp), CustomerFile::ReadResult::Failed);
        EXPECT_TRUE(customers.isEmpty());
        EXPECT_EQ(why, reason);
        EXPECT_EQ(stamp, SafeFile::Stamp{});
    }
    // Any other file is read as before.
    ASSERT_TRUE(writeFile(file(), "A,B\n"));
    EXPECT_EQ(CustomerFile::read(file()), QList<CustomerContact>{contact({"A", "B"})});
}

TEST_F(CustomerFileTest, AMissingOrUnreadableFileGivesNoRows)
{
    EXPECT_TRUE(CustomerFile::read(file("nothing")).isEmpty());
    EXPECT_TRUE(CustomerFile::read(dir->path()).isEmpty()); // a folder
    // A read that fails part way gives nothing rather than some of the customers.
    ASSERT_TRUE(CustomerFile::write(file(), {sample(1), sample(2)}));
    SafeFile::failNextReadAfter(10);
    EXPECT_TRUE(CustomerFile::read(file()).isEmpty());
    EXPECT_EQ(CustomerFile::read(file()).size(), 2); // the seam is used up
}

// "No file" and "a file that could not be read" are told apart: only the first may
// be written over as an empty address book.
TEST_F(CustomerFileTest, ReadingTellsNoFileFromAnUnreadableOne)
{
    ASSERT_TRUE(CustomerFile::write(file(), {sample(1), sample(2)}));
    ASSERT_TRUE(writeFile(file("plain"), "x"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), file("memory")));
    struct Case {
        const char* name;
        QString path;
        qint64 readFaultAfter;
        CustomerFile::ReadResult result;
        int customers;
    };
    const Case cases[] = {
        {"the file", file(), -1, CustomerFile::ReadResult::Read, 2},
        {"no file", file("nothing"), -1, CustomerFile::ReadResult::Missing, 0},
        {"under a plain file", dir->filePath(QStringLiteral("plain/WorkcardCustomers")), -1,
         CustomerFile::ReadResult::Missing, 0},
        {"a folder", dir->path(), -1, CustomerFile::ReadResult::Failed, 0},
        {"a read error at the first byte", file("memory"), -1, CustomerFile::ReadResult::Failed, 0},
        {"a read error part way", file(), 10, CustomerFile::ReadResult::Failed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SafeFile::failNextReadAfter(c.readFaultAfter);
        QList<CustomerContact> customers{sample(9)};
        QString why = QStringLiteral("stale");
        SafeFile::Stamp stamp;
        stamp.exists = true;
        EXPECT_EQ(CustomerFile::read(c.path, customers, &why, &stamp), c.result);
        EXPECT_EQ(customers.size(), c.customers);
        EXPECT_EQ(why.isEmpty(), c.result != CustomerFile::ReadResult::Failed) << why.toStdString();
        EXPECT_EQ(stamp, c.result == CustomerFile::ReadResult::Read ? SafeFile::stampOf(c.path) : SafeFile::Stamp{});
    }
}

// One customer line of 30 MB (values pasted from elsewhere) reads back whole, escapes,
// line breaks and letters of several bytes included wherever the reader's chunks of
// the file end. Reading costs time in step with the line's length.
TEST_F(CustomerFileTest, AThirtyMegabyteLineComesBackWhole)
{
    const QString piece = QStringLiteral("Acme, Print \\ Sign\nZoë 東京 ");
    QStringList values;
    for (int field = 0; field < 10; ++field) {
        QString value;
        value.reserve(3100000);
        // Runs of different lengths, so the escapes and the letters of several bytes
        // fall on every offset of a chunk.
        for (int i = 0; value.size() < 3000000 + field * 10000; ++i) {
            value += piece;
            value += QString(i % 97, QLatin1Char('a' + field));
        }
        values << value;
    }
    const CustomerContact big = CustomerContact::fromList(values);
    const QList<CustomerContact> customers{sample(1), big, sample(2)};
    ASSERT_TRUE(CustomerFile::write(file(), customers));
    ASSERT_GT(QFileInfo(file()).size(), 30 * 1000 * 1000);

    QList<CustomerContact> got;
    ASSERT_EQ(CustomerFile::read(file(), got), CustomerFile::ReadResult::Read);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got.at(0), sample(1));
    EXPECT_EQ(got.at(2), sample(2));
    const QStringList back = got.at(1).toList();
    for (int field = 0; field < 10; ++field)
        EXPECT_TRUE(back.at(field) == values.at(field)) << "field " << field;

    // The line alone, in its plain form and with an eleventh field.
    const QString plain = QString(30 * 1000 * 1000, QLatin1Char('x')) + QStringLiteral(",y,,,,,,,,z,rest");
    const CustomerContact parsed = CustomerFile::parseLine(plain);
    EXPECT_EQ(parsed.Company.size(), 30 * 1000 * 1000);
    EXPECT_EQ(parsed.FirstName, "y");
    EXPECT_EQ(parsed.PostalCode, "z,rest");
}

// ---------------------------------------------------------------- round trip

struct RoundTripCase {
    const char* name;
    QString value;
    QString written; // the value's text in the line
};

class RoundTrip : public CustomerFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTrip, EveryFieldComesBackUnchanged)
{
    const RoundTripCase& p = GetParam();
    for (int field = 0; field < 10; ++field) {
        QStringList values;
        for (int i = 0; i < 10; ++i)
            values << (i == field ? p.value : QStringLiteral("v%1").arg(i));
        const CustomerContact c = CustomerContact::fromList(values);

        QStringList expected = values;
        expected[field] = p.written;
        EXPECT_EQ(CustomerFile::formatLine(c), expected.join(QLatin1Char(','))) << "field " << field;

        const QList<CustomerContact> customers{sample(1), c, sample(2)};
        ASSERT_TRUE(CustomerFile::write(file(), customers));
        EXPECT_EQ(CustomerFile::read(file()), customers) << "field " << field;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundTrip,
    ::testing::Values(RoundTripCase{"Plain", QStringLiteral("Acme Inc"), QStringLiteral("Acme Inc")},
                      RoundTripCase{"Empty", QString(), QString()},
                      RoundTripCase{"Spaces", QStringLiteral("  a  "), QStringLiteral("  a  ")},
                      RoundTripCase{"Comma", QStringLiteral("Smith, Inc."), QStringLiteral("Smith\\, Inc.")},
                      RoundTripCase{"OnlyCommas", QStringLiteral(",,"), QStringLiteral("\\,\\,")},
                      RoundTripCase{"Backslash", QStringLiteral("C:\\dir"), QStringLiteral("C:\\\\dir")},
                      RoundTripCase{"TrailingBackslash", QStringLiteral("a\\"), QStringLiteral("a\\\\")},
                      RoundTripCase{"BackslashN", QStringLiteral("\\n"), QStringLiteral("\\\\n")},
                      RoundTripCase{"BackslashComma", QStringLiteral("\\,"), QStringLiteral("\\\\\\,")},
                      RoundTripCase{"LineBreak", QStringLiteral("12 Main St\nSuite 4"),
                                    QStringLiteral("12 Main St\\nSuite 4")},
                      RoundTripCase{"CrLf", QStringLiteral("a\r\nb"), QStringLiteral("a\\r\\nb")},
                      RoundTripCase{"OnlyLineBreak", QStringLiteral("\n"), QStringLiteral("\\n")},
                      RoundTripCase{"Unicode", QStringLiteral("Zoë Ørsted 東京"), QStringLiteral("Zoë Ørsted 東京")}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST_F(CustomerFileTest, ThreeCustomersComeBackInOrder)
{
    const QList<CustomerContact> customers{sample(3), sample(1), sample(2)};
    ASSERT_TRUE(CustomerFile::write(file(), customers));
    EXPECT_EQ(CustomerFile::read(file()), customers);
}

TEST_F(CustomerFileTest, RepeatedAndEmptyCustomersAreAllWritten)
{
    const QList<CustomerContact> customers{sample(1), sample(1), CustomerContact{}, CustomerContact{}};
    ASSERT_TRUE(CustomerFile::write(file(), customers));
    EXPECT_EQ(readFile(file()).count('\n'), 4);
    EXPECT_EQ(CustomerFile::read(file()), customers);
}

TEST_F(CustomerFileTest, AnEmptyListLeavesAnEmptyFile)
{
    ASSERT_TRUE(CustomerFile::write(file(), {sample(1)}));
    ASSERT_TRUE(CustomerFile::write(file(), {}));
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_EQ(readFile(file()), QByteArray());
    EXPECT_TRUE(CustomerFile::read(file()).isEmpty());
}

TEST_F(CustomerFileTest, TheFolderIsMadeWhenMissing)
{
    const QString path = dir->filePath(QStringLiteral("a/b/WorkcardCustomers"));
    ASSERT_TRUE(CustomerFile::write(path, {sample(1)}));
    EXPECT_EQ(CustomerFile::read(path), QList<CustomerContact>{sample(1)});
}

// Writing over the file as it was when last seen: any other write since, whole or in
// place, or a file made or removed since, leaves the file alone and says so.
TEST_F(CustomerFileTest, WriteOverReplacesOnlyTheFileAsItWasSeen)
{
    using Result = CustomerFile::WriteResult;
    SafeFile::Stamp seen;
    ASSERT_EQ(CustomerFile::writeOver(file(), {sample(1)}, SafeFile::Stamp{}, nullptr, &seen), Result::Written)
        << "no file, none expected";
    EXPECT_EQ(seen, SafeFile::stampOf(file()));
    EXPECT_EQ(CustomerFile::read(file()), QList<CustomerContact>{sample(1)});

    SafeFile::Stamp now;
    ASSERT_EQ(CustomerFile::writeOver(file(), {sample(2)}, seen, nullptr, &now), Result::Written);
    EXPECT_EQ(now, SafeFile::stampOf(file()));

    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        {"ReplacedWhole", [&] { ASSERT_TRUE(CustomerFile::write(file(), {sample(3)})); }},
        {"WrittenInPlace",
         [&] {
             QFile f(file());
             ASSERT_TRUE(f.open(QIODevice::Append));
             ASSERT_EQ(f.write("x,y\n"), 4);
         }},
        {"Removed", [&] { ASSERT_TRUE(QFile::remove(file())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CustomerFile::write(file(), {sample(2)}, nullptr, &seen));
        c.meanwhile();
        const QByteArray before = QFile::exists(file()) ? readFile(file()) : QByteArray("(none)");
        EXPECT_EQ(CustomerFile::writeOver(file(), {sample(9)}, seen), Result::Changed);
        EXPECT_EQ(QFile::exists(file()) ? readFile(file()) : QByteArray("(none)"), before);
        EXPECT_LE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    }
    // A file made where there was none.
    ASSERT_TRUE(CustomerFile::write(file(), {sample(4)}));
    EXPECT_EQ(CustomerFile::writeOver(file(), {sample(9)}, SafeFile::Stamp{}), Result::Changed);
    EXPECT_EQ(CustomerFile::read(file()), QList<CustomerContact>{sample(4)});

    // A write that fails is a failure, with its reason.
    QString reason;
    EXPECT_EQ(CustomerFile::writeOver(dir->filePath(QStringLiteral("WorkcardCustomers/x")), {sample(1)},
                                      SafeFile::Stamp{}, &reason),
              Result::Failed);
    EXPECT_FALSE(reason.isEmpty());
}

// ---------------------------------------------------------------- failures

TEST_F(CustomerFileTest, AFileThatCannotBeMadeReportsFailure)
{
    ASSERT_TRUE(writeFile(file("plain"), "x"));
    EXPECT_FALSE(CustomerFile::write(dir->filePath(QStringLiteral("plain/WorkcardCustomers")), {sample(1)}));
    EXPECT_EQ(readFile(file("plain")), QByteArray("x"));
}

// A write that fails part-way (the disk full, here a file size limit) leaves the old
// file whole.
TEST_F(CustomerFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    const QList<CustomerContact> old{sample(1), sample(2)};
    ASSERT_TRUE(CustomerFile::write(file(), old));
    const QByteArray before = readFile(file());

    QList<CustomerContact> many;
    for (int i = 0; i < 2000; ++i)
        many.append(sample(i));

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = saved;
    low.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const bool ok = CustomerFile::write(file(), many);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(CustomerFile::read(file()), old);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
} // namespace wc::test

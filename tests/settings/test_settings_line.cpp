// The settings line: composing, reading fields and flags, the escaped comma and
// percent sign, and the numeric value the launch tasks read; the settings in force,
// read once.
#include "TestEnv.h"

#include "app/SettingsLine.h"
#include "app/SettingsStore.h"
#include "platform/LeadingNumber.h"
#include "settings/SettingsFile.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace wc;
namespace SL = wc::SettingsLine;

namespace {

struct ComposeCase {
    const char* name;
    Settings values;
    QString line;
};

class ComposeTable : public ::testing::TestWithParam<ComposeCase> {};

// Composes each row's settings, then reads every position back through field and flagSet. A comma
// typed in a value comes back unescaped: in CommaInPassword the line holds "a%2Cb" and field 3
// reads "a,b". Flags are compared through isOn, so a true flag must read back as set from its
// written "1".
TEST_P(ComposeTable, ComposesTheLineAndReadsItBack)
{
    const ComposeCase& c = GetParam();
    const QString line = SL::compose(c.values);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(SL::field(line, SL::Server), c.values.server);
    EXPECT_EQ(SL::field(line, SL::UserName), c.values.userName);
    EXPECT_EQ(SL::field(line, SL::Password), c.values.password);
    EXPECT_EQ(SL::field(line, SL::Sender), c.values.sender);
    EXPECT_EQ(SL::flagSet(line, SL::Authenticate), c.values.authenticate.isOn());
    EXPECT_EQ(SL::flagSet(line, SL::CheckUpdates), c.values.checkUpdates.isOn());
    EXPECT_EQ(SL::flagSet(line, SL::BackupReminder), c.values.backupReminder.isOn());
    EXPECT_EQ(SL::field(line, SL::ReminderInterval), c.values.interval);
}

// Builds a Settings in line order: server, user name, password, sender, the three flags
// (authenticate, check updates, backup reminder), then the interval. Each bool becomes a flag,
// which compose writes as "1" or "0".
Settings values(const char* server, const char* user, const char* password, const char* sender, bool a, bool u,
                  bool r, const char* interval)
{
    return {QString::fromUtf8(server), QString::fromUtf8(user), QString::fromUtf8(password), QString::fromUtf8(sender),
            a, u, r, QString::fromUtf8(interval)};
}

// The lambda turns each row's name into the test's parameter name, so failures are reported per
// row. EscapeLookalikeTyped shows why the percent sign is escaped too: a typed "%2C" is written as
// "%252C" and typed "%25" as "%2525". Reading them back therefore gives the typed text, not a
// comma or a percent sign. The comma in "3,5" becomes "%2C".
INSTANTIATE_TEST_SUITE_P(
    Lines, ComposeTable,
    ::testing::Values(
        ComposeCase{"AllBlank", values("", "", "", "", false, false, false, ""), QStringLiteral(",,,,0,0,0,")},
        ComposeCase{"FirstTimeRunDefaults", values("", "", "", "", false, false, false, "15"),
                    QStringLiteral(",,,,0,0,0,15")},
        ComposeCase{"AllOn", values("smtp.example.org", "jo", "pw", "jo@example.org", true, true, true, "30"),
                    QStringLiteral("smtp.example.org,jo,pw,jo@example.org,1,1,1,30")},
        ComposeCase{"ReminderOnUpdateOff", values("s", "u", "p", "f", true, false, true, "30"),
                    QStringLiteral("s,u,p,f,1,0,1,30")},
        ComposeCase{"IntervalAsLetters", values("", "", "", "", false, false, true, "abc"),
                    QStringLiteral(",,,,0,0,1,abc")},
        ComposeCase{"BlanksKeptAsTyped", values(" s ", "", "", "", false, false, false, " 30 "),
                    QStringLiteral(" s ,,,,0,0,0, 30 ")},
        ComposeCase{"CommaInPassword", values("s", "u", "a,b", "f", false, false, false, "1"),
                    QStringLiteral("s,u,a%2Cb,f,0,0,0,1")},
        ComposeCase{"PercentInPassword", values("s", "u", "100%", "f", false, false, false, "1"),
                    QStringLiteral("s,u,100%25,f,0,0,0,1")},
        ComposeCase{"EscapeLookalikeTyped", values("%2C", "%25", "%", ",", false, true, false, "3,5"),
                    QStringLiteral("%252C,%2525,%25,%2C,0,1,0,3%2C5")},
        ComposeCase{"NonAscii", values("smtp.exämple.org", "Jörg", "pässwörd€", "j@x", true, false, false, "7"),
                    QStringLiteral("smtp.exämple.org,Jörg,pässwörd€,j@x,1,0,0,7")}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions are 1-based. On an empty line all eight read empty and unset. On a two-field line,
// positions past the end and positions 0 and -1 also read empty, without failing.
TEST(SettingsLine, FieldsOfAShortOrEmptyLineReadEmpty)
{
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(SL::field(QString(), n), QString()) << n;
        EXPECT_FALSE(SL::flagSet(QString(), n)) << n;
    }
    const QString shortLine = QStringLiteral("server,user");
    EXPECT_EQ(SL::field(shortLine, 1), QStringLiteral("server"));
    EXPECT_EQ(SL::field(shortLine, 2), QStringLiteral("user"));
    EXPECT_EQ(SL::field(shortLine, 3), QString());
    EXPECT_EQ(SL::field(shortLine, 8), QString());
    EXPECT_EQ(SL::field(shortLine, 0), QString());
    EXPECT_EQ(SL::field(shortLine, -1), QString());
}

TEST(SettingsLine, FieldEightStopsAtAnExtraComma)
{
    // A hand-edited line with a ninth field: field 8 runs to the eighth comma.
    EXPECT_EQ(SL::field(QStringLiteral("a,b,c,d,1,1,1,30,extra"), 8), QStringLiteral("30"));
}

// A flag counts as set only for the exact text "1". The leading numeric value is looser: "1.0", "
// 1" and "1 " give 1 but leave the flag unset, and "true" gives 0.
TEST(SettingsLine, FlagsAreSetOnlyByExactlyOne)
{
    struct Case {
        const char* field;
        bool flag;
        double numeric;
    };
    const Case cases[] = {{"1", true, 1}, {"0", false, 0}, {"", false, 0}, {"1.0", false, 1},
                          {" 1", false, 1}, {"1 ", false, 1}, {"true", false, 0}, {"2", false, 2}};
    for (const Case& c : cases) {
        // QString::arg fills every "%1" with the same text, so all three flag fields (5, 6 and 7)
        // carry the case's text.
        const QString line = QStringLiteral("s,u,p,f,%1,%1,%1,30").arg(QString::fromUtf8(c.field));
        for (int n : {5, 6, 7}) {
            EXPECT_EQ(SL::flagSet(line, n), c.flag) << c.field << " field " << n;
            EXPECT_EQ(leadingNumber(SL::field(line, n)), c.numeric) << c.field;
        }
    }
}

TEST(SettingsLine, LineWithoutCommaOrPercentIsUnescapedText)
{
    // Existing files read the same: a value with neither character stands as stored.
    const QString line = QStringLiteral("mail.example.org:587,me@example.org,,me@example.org,1,0,1,30");
    EXPECT_EQ(SL::field(line, 1), QStringLiteral("mail.example.org:587"));
    EXPECT_EQ(SL::field(line, 2), QStringLiteral("me@example.org"));
    // Only the new value goes through escaping. The other seven fields are copied exactly as
    // stored, so an old file's line changes in field 3 alone.
    EXPECT_EQ(SL::withField(line, 3, QStringLiteral("pw")),
              QStringLiteral("mail.example.org:587,me@example.org,pw,me@example.org,1,0,1,30"));
}

// Only a complete "%2C" or "%25" is decoded, and the letter may be lower case ("%2c" gives a
// comma). A percent sign at the end, or followed by one digit only, stays as typed.
TEST(SettingsLine, LonePercentSignInAHandEditedFileStandsForItself)
{
    EXPECT_EQ(SL::unescape(QStringLiteral("50%off")), QStringLiteral("50%off"));
    EXPECT_EQ(SL::unescape(QStringLiteral("%")), QStringLiteral("%"));
    EXPECT_EQ(SL::unescape(QStringLiteral("%2")), QStringLiteral("%2"));
    EXPECT_EQ(SL::unescape(QStringLiteral("a%2cb")), QStringLiteral("a,b"));
}

// For every sample, the escaped form holds no comma and unescapes to the original. This includes
// "%2c%" and "%%2C,", where typed percent signs sit next to text that looks like an escape. For
// example, "%2C" escapes to "%252C" and unescapes to "%2C".
TEST(SettingsLine, EscapeRoundTrips)
{
    for (const char* s : {"", "a", ",", "%", "%%", ",,", "%2C", "%25", "a,b%c", "%2c%", "100%,", "%%2C,"}) {
        const QString v = QString::fromUtf8(s);
        const QString e = SL::escape(v);
        EXPECT_FALSE(e.contains(QLatin1Char(','))) << s;
        EXPECT_EQ(SL::unescape(e), v) << s;
    }
}

// The new value is escaped ("p,w" is written "p%2Cw"). On a line too short for the position the
// field is appended, so "s,u" gains ",p". An empty value blanks the field but keeps the commas on
// both sides.
TEST(SettingsLine, WithFieldReplacesOneFieldOnly)
{
    const QString line = QStringLiteral("s,u,,f,1,0,1,30");
    EXPECT_EQ(SL::withField(line, 3, QStringLiteral("p,w")), QStringLiteral("s,u,p%2Cw,f,1,0,1,30"));
    EXPECT_EQ(SL::withField(QStringLiteral("s,u"), 3, QStringLiteral("p")), QStringLiteral("s,u,p"));
    EXPECT_EQ(SL::withField(QStringLiteral("s,u,secret,f,1,0,1,30"), 3, QString()),
              QStringLiteral("s,u,,f,1,0,1,30"));
}

// Field 3 is blanked whatever it holds, escaped or not, and every comma is kept. A line of two
// fields or fewer comes back unchanged, and "s,u,pw" becomes "s,u,".
TEST(SettingsLine, FileLineNeverHoldsThePassword)
{
    struct Case {
        const char* line;
        const char* file;
    };
    const Case cases[] = {
        {"s,u,secret,f,1,0,1,30", "s,u,,f,1,0,1,30"},
        {"s,u,a%2Cb%25,f,1,0,1,30", "s,u,,f,1,0,1,30"},
        {",,,,0,0,0,15", ",,,,0,0,0,15"},
        {"", ""},
        {"s,u", "s,u"}, // fewer fields: nothing added
        {"s,u,pw", "s,u,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFiles::fileLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.file)) << c.line;
}

// Each text field comes back unescaped: "a%2Cb" gives "a,b", "u%25" gives "u%", "p%2cw" gives
// "p,w", and "50%off" stays as it is. The flags keep their raw text (" 1", "x"), and a ninth field
// is ignored.
TEST(SettingsLine, ParseReadsEveryFieldOnce)
{
    struct Case {
        const char* line;
        const char* server;
        const char* user;
        const char* password;
        const char* sender;
        const char* flags[3];
        const char* interval;
    };
    const Case cases[] = {
        {"", "", "", "", "", {"", "", ""}, ""},
        {"server,user", "server", "user", "", "", {"", "", ""}, ""},
        {"s,u,p,f,1,0,1,30", "s", "u", "p", "f", {"1", "0", "1"}, "30"},
        {"a%2Cb,u%25,p%2cw,50%off,1.0, 1,x,2.5", "a,b", "u%", "p,w", "50%off", {"1.0", " 1", "x"}, "2.5"},
        {"a,b,c,d,1,1,1,30,extra", "a", "b", "c", "d", {"1", "1", "1"}, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        const Settings s = SL::parse(line);
        EXPECT_EQ(s.server, QString::fromUtf8(c.server));
        EXPECT_EQ(s.userName, QString::fromUtf8(c.user));
        EXPECT_EQ(s.password, QString::fromUtf8(c.password));
        EXPECT_EQ(s.sender, QString::fromUtf8(c.sender));
        EXPECT_EQ(s.authenticate.text(), QString::fromUtf8(c.flags[0]));
        EXPECT_EQ(s.checkUpdates.text(), QString::fromUtf8(c.flags[1]));
        EXPECT_EQ(s.backupReminder.text(), QString::fromUtf8(c.flags[2]));
        EXPECT_EQ(s.interval, QString::fromUtf8(c.interval));
        // The same as reading each field by its position.
        const QStringList read = {s.server,
                                  s.userName,
                                  s.password,
                                  s.sender,
                                  s.authenticate.text(),
                                  s.checkUpdates.text(),
                                  s.backupReminder.text(),
                                  s.interval};
        // The list is 0-based while positions start at 1, hence n - 1. A mismatch at any position
        // means parse and field read the line differently.
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(read[n - 1], SL::field(line, n)) << "field " << n;
    }
}

TEST(SettingsLine, FlagsReadTwoWays)
{
    // The windows tick a box for exactly "1"; the launch tasks take any text whose
    // numeric value is 1.
    struct Case {
        const char* text;
        bool on;
        bool valueIsOne;
    };
    const Case cases[] = {{"1", true, true},     {"0", false, false},  {"", false, false}, {"1.0", false, true},
                          {" 1", false, true},   {"1 ", false, true},  {"1abc", false, true},
                          {"true", false, false}, {"2", false, false}, {"01", false, true}};
    for (const Case& c : cases) {
        // fromText keeps the text as given. isOn needs exactly "1", while valueIsOne needs a
        // leading number equal to 1, so "01", "1abc" and "1.0" count as one but "2" and "true" do
        // not.
        const SettingsFlag f = SettingsFlag::fromText(QString::fromUtf8(c.text));
        EXPECT_EQ(f.isOn(), c.on) << c.text;
        EXPECT_EQ(f.valueIsOne(), c.valueIsOne) << c.text;
    }
    // A flag made from a bool writes "1" or "0", the texts compose puts on the line.
    EXPECT_EQ(SettingsFlag(true).text(), QStringLiteral("1"));
    EXPECT_EQ(SettingsFlag(false).text(), QStringLiteral("0"));
}

// Each sample survives parse then compose byte for byte. Raw flag texts such as "1.0" and " 1" are
// kept, and the escapes come back as "%2C" and "%25". Every escape in these samples is already
// upper case, the form compose writes.
TEST(SettingsLine, ALineReadAndComposedAgainStaysTheSame)
{
    for (const char* line : {",,,,0,0,0,", "s,u,p,f,1,0,1,30", "a%2Cb,u%25,p,f,1.0, 1,x,2.5",
                             "smtp.exämple.org,Jörg,pässwörd€,j@x,1,0,0,7"})
        EXPECT_EQ(SL::compose(SL::parse(QString::fromUtf8(line))), QString::fromUtf8(line)) << line;
}

// changed carries the stored line and settingsChanged carries the parsed Settings. Each is counted
// separately below.
TEST(SettingsStore, PutsALineInForceReadOnce)
{
    SettingsStore store;
    QSignalSpy lines(&store, &SettingsStore::changed);
    QSignalSpy read(&store, &SettingsStore::settingsChanged);

    // Field 5 is "1", so authenticate is on. Field 7 is "1.0": the backup reminder is not on, but
    // its value is one.
    store.setLine(QStringLiteral("s,u,p%2Cw,f,1,0,1.0,30"));
    EXPECT_EQ(store.line(), QStringLiteral("s,u,p%2Cw,f,1,0,1.0,30"));
    EXPECT_EQ(store.current().server, QStringLiteral("s"));
    EXPECT_EQ(store.current().password, QStringLiteral("p,w"));
    EXPECT_TRUE(store.current().authenticate.isOn());
    EXPECT_TRUE(store.current().backupReminder.valueIsOne());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).at(0).toString(), store.line());
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.at(0).at(0).value<Settings>(), store.current());

    // The same line again changes nothing; a line kept exactly as it came, even one
    // that lacks fields.
    store.setLine(QStringLiteral("s,u,p%2Cw,f,1,0,1.0,30"));
    // Setting the same text again fires neither signal; both counts stay at 1.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(read.size(), 1);
    // A short line is stored as given rather than padded. Parsing it gives user name "line" and an
    // empty password, and settingsChanged fires a second time.
    store.setLine(QStringLiteral("old,line"));
    EXPECT_EQ(store.line(), QStringLiteral("old,line"));
    EXPECT_EQ(store.current().userName, QStringLiteral("line"));
    EXPECT_EQ(store.current().password, QString());
    EXPECT_EQ(read.size(), 2);

    // An empty line parses to a default-constructed Settings, and changed fires a third time.
    store.setLine(QString());
    EXPECT_EQ(store.current(), Settings());
    EXPECT_EQ(lines.size(), 3);
}

// A decimal number is read from the start, after leading white space, with an optional minus sign
// and an optional fraction (".5" gives 0.5). Reading stops at the first character that cannot
// continue it, so "1,000" gives 1 and "1.6 beta" gives 1.6. Text not starting with a number ("$1",
// "x1", "abc", "") gives 0.
TEST(SettingsNumericValue, PlainLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"30", 30},   {"2.5", 2.5},    {"1.0", 1},   {"", 0},        {"abc", 0},      {"$1", 0},
        {"1,000", 1}, {" 12", 12},     {"7\n", 7},   {"30 times", 30}, {"-3", -3},   {".5", 0.5},
        {"1.6 beta", 1.6}, {"1.51", 1.51}, {"x1", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

} // namespace

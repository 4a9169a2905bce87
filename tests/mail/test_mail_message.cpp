/*
 * Unit tests for mail composition, with no network. MailTicket turns a Ticket and a set of status
 * words into a subject and a CR-terminated body. MailMessage::prepare turns a MailDraft into a
 * PreparedMail: an envelope sender, a recipient list and CRLF message data, or an error text when
 * ok() is false. The helpers splitRecipients, envelopeAddress, headerMailbox and quotedPrintable
 * are also called directly. The checks cover header folding under 998 bytes, ASCII-only output,
 * refusal of malformed addresses and the removal of line breaks from header values.
 */
#include "TestEnv.h"

#include "mail/MailMessage.h"
#include "mail/MailTicket.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wc;

namespace {

// Builds an expected body by ending each string with a CR, so {"a", "b"} gives "a\rb\r" and an
// empty list gives an empty string.
QString lines(const QStringList& l)
{
    QString out;
    for (const QString& s : l)
        out += s + QLatin1Char('\r');
    return out;
}

// Fills every field the body prints, plus three that it does not. Because the expected body lacks
// those three, the test proves they are left out.
Ticket fullTicket()
{
    Ticket t;
    t.Company = QStringLiteral("Acme Works");
    t.FirstName = QStringLiteral("Ada");
    t.LastName = QStringLiteral("Lovelace");
    t.Phone = QStringLiteral("(555) 123-4567");
    t.Fax = QStringLiteral("(555) 765-4321");
    t.Email = QStringLiteral("ada@example.org");
    t.Address = QStringLiteral("12 Analytical Row");
    t.City = QStringLiteral("London");
    t.State = QStringLiteral("Greater London");
    t.PostalCode = QStringLiteral("N1 9GU");
    // The LFs here stay inside the single CR-ended "Job Description" line of the expected body, so
    // body() does not turn them into CRs.
    t.jobdescription = QStringLiteral("Line one\nLine two\nLine three");
    t.itemID = QStringLiteral("IT-42");
    // The blanks around the date reappear in both the expected subject and the body, so neither
    // trims the received date.
    t.receiveddate = QStringLiteral(" 3/4/26 ");
    t.duedate = QStringLiteral("3/9/26");
    t.shippeddate = QStringLiteral("3/10/26");
    t.tracking = QStringLiteral("1Z999");
    t.shipcost2 = QStringLiteral("9.99");      // not in the message
    t.shipcomments = QStringLiteral("fragile"); // not in the message
    t.paidby = 3;                               // not in the message
    return t;
}

} // namespace

// Runs one table of cases through both subject() and body(), naming each case in any failure
// message.
TEST(MailTicketTest, SubjectAndBodyOfAFullAndAnEmptyTicket)
{
    // The five words appear in the body as Priority, Job Status, Payment Status, Shipment Status
    // and Shipped by, in that order.
    const TicketMailWords full{QStringLiteral("Rush"), QStringLiteral("In Production"), QStringLiteral("Billed"),
                               QStringLiteral("Shipped"), QStringLiteral("FedEx")};
    const QString none = QStringLiteral("None Selected");
    // An empty Ticket still gets every label and the words exactly as passed, so the body is the
    // same 26 lines whatever is filled.
    const TicketMailWords empty{none, none, none, none, none};
    const struct {
        const char* name;
        Ticket ticket;
        TicketMailWords words;
        QString subject;
        QString body;
    } cases[] = {
        {"full", fullTicket(), full, QStringLiteral("Job Order -  3/4/26 "),
         lines({"Job Order", "-----------------------------------------", "Company: Acme Works", "First Name: Ada",
                "Last Name: Lovelace", "Phone: (555) 123-4567", "Fax: (555) 765-4321", "Email: ada@example.org",
                "Address: 12 Analytical Row", "City: London", "State/Region: Greater London",
                "Postal Code: N1 9GU", "", "Priority: Rush", "Job Status: In Production", "Payment Status: Billed",
                "Shipment Status: Shipped", "", "Job Description: Line one\nLine two\nLine three", "",
                "Item ID: IT-42", "Received Date:  3/4/26 ", "Due Date: 3/9/26", "Shipped Date: 3/10/26",
                "Shipped by: FedEx", "Tracking Number: 1Z999"})},
        {"empty", Ticket(), empty, QStringLiteral("Job Order - "),
         lines({"Job Order", "-----------------------------------------", "Company: ", "First Name: ",
                "Last Name: ", "Phone: ", "Fax: ", "Email: ", "Address: ", "City: ", "State/Region: ",
                "Postal Code: ", "", "Priority: None Selected", "Job Status: None Selected",
                "Payment Status: None Selected", "Shipment Status: None Selected", "", "Job Description: ", "",
                "Item ID: ", "Received Date: ", "Due Date: ", "Shipped Date: ", "Shipped by: None Selected",
                "Tracking Number: "})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MailTicket::subject(c.ticket), c.subject) << c.name;
        const QString body = MailTicket::body(c.ticket, c.words);
        EXPECT_EQ(body, c.body) << c.name;
        // Counts the lines of the list: 26 labelled, blank or heading lines. The LFs inside the
        // job description are not counted because only CRs are.
        EXPECT_EQ(body.count(QLatin1Char('\r')), 26) << c.name;
        EXPECT_TRUE(body.endsWith(QLatin1Char('\r'))) << c.name;
    }
}

// Splitting breaks at commas, CR, LF and CRLF, but not at semicolons. It ignores quotes, so a
// quoted comma splits a display name in two. Pieces that are empty or only blanks are dropped, and
// an empty field gives an empty list.
TEST(MailMessageTest, RecipientsSplitAtCommasAndEveryLineBreak)
{
    const struct {
        const char* field;
        QStringList pieces;
    } cases[] = {
        {"a@x.org, b@y.org", {"a@x.org", "b@y.org"}},
        {"a@x.org\rb@y.org", {"a@x.org", "b@y.org"}},
        {"a@x.org\r\nb@y.org", {"a@x.org", "b@y.org"}},
        {"a@x.org\nb@y.org", {"a@x.org", "b@y.org"}},
        {"a@x.org;b@y.org", {"a@x.org;b@y.org"}},
        {"\"Doe, Jane\" <j@x.org>", {"\"Doe", "Jane\" <j@x.org>"}},
        {"a@x.org,, ,\n", {"a@x.org"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailMessage::splitRecipients(QString::fromUtf8(c.field)), c.pieces) << c.field;
    // The envelope address is the part in angle brackets, or else the whole entry with its blanks
    // trimmed.
    EXPECT_EQ(MailMessage::envelopeAddress(QStringLiteral("Jane Doe <j@x.org>")), QStringLiteral("j@x.org"));
    EXPECT_EQ(MailMessage::envelopeAddress(QStringLiteral("  j@x.org ")), QStringLiteral("j@x.org"));
}

TEST(MailMessageTest, HeadersBodyAndEnvelope)
{
    MailDraft d;
    d.from = QStringLiteral("Shop <shop@example.org>");
    d.to = QStringLiteral("a@example.org, Bee <b@example.org>");
    d.cc = QStringLiteral("c@example.org\r\nd@example.org");
    d.subject = QStringLiteral("Job Order - 3/4/26");
    d.bodyPlain = QStringLiteral("Job Order\rCompany: Acme\r");
    d.headers.append({QStringLiteral("X-Mailer"), QStringLiteral("Corvane SMTP Demo")});
    // A fixed time with a +3600-second offset makes the Date header exact: "Wed, 04 Mar 2026
    // 09:05:07 +0100".
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5, 7), QTimeZone(3600));
    const PreparedMail p = MailMessage::prepare(d, when);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_EQ(p.message.envelopeFrom, QByteArray("shop@example.org"));
    // Envelope recipients are the bare addresses, all To entries first and then all CC entries,
    // each in the order typed.
    EXPECT_EQ(p.message.recipients,
              (QList<QByteArray>{"a@example.org", "b@example.org", "c@example.org", "d@example.org"}));
    const QByteArray data = p.message.data;
    EXPECT_TRUE(data.startsWith("Date: Wed, 04 Mar 2026 09:05:07 +0100\r\n")) << data.constData();
    EXPECT_TRUE(data.contains("\r\nFrom: Shop <shop@example.org>\r\n"));
    // A header with several mailboxes is folded after each comma, with the next line starting with
    // a blank.
    EXPECT_TRUE(data.contains("\r\nTo: a@example.org,\r\n Bee <b@example.org>\r\n"));
    EXPECT_TRUE(data.contains("\r\nCC: c@example.org,\r\n d@example.org\r\n"));
    EXPECT_TRUE(data.contains("\r\nSubject: Job Order - 3/4/26\r\n"));
    EXPECT_TRUE(data.contains("\r\nX-Mailer: Corvane SMTP Demo\r\n"));
    EXPECT_TRUE(data.contains("\r\nContent-Type: text/plain; charset=utf-8\r\n"));
    // The body's lone CRs come out as CRLF, after the blank line that ends the headers.
    EXPECT_TRUE(data.endsWith("\r\n\r\nJob Order\r\nCompany: Acme\r\n")) << data.constData();
    // Every line end is CRLF.
    EXPECT_EQ(data.count('\n'), data.count("\r\n"));
    EXPECT_EQ(data.count('\r'), data.count("\r\n"));
}

// Without a date argument prepare still succeeds. A draft with no CC makes no CC header, and a
// draft with a plain body only is not multipart.
TEST(MailMessageTest, NoCcHeaderWithoutCcAndMultipartWithHtml)
{
    MailDraft d;
    d.from = QStringLiteral("shop@example.org");
    d.to = QStringLiteral("a@example.org");
    d.bodyPlain = QStringLiteral("plain");
    PreparedMail p = MailMessage::prepare(d);
    ASSERT_TRUE(p.ok());
    EXPECT_FALSE(p.message.data.contains("\r\nCC:"));
    EXPECT_FALSE(p.message.data.contains("multipart"));

    d.bodyHtml = QStringLiteral("<p>html</p>");
    p = MailMessage::prepare(d);
    ASSERT_TRUE(p.ok());
    const QByteArray data = p.message.data;
    // Adding an HTML body switches to multipart/alternative, with the plain part placed before the
    // HTML part.
    EXPECT_TRUE(data.contains("Content-Type: multipart/alternative; boundary="));
    const qsizetype plain = data.indexOf("Content-Type: text/plain");
    const qsizetype html = data.indexOf("Content-Type: text/html");
    EXPECT_GT(plain, 0);
    EXPECT_GT(html, plain);
}

// Line breaks in header values are removed, never kept. A sender whose break hides a second header
// becomes one line with a blank in it and is refused. A sender with only a trailing CRLF becomes a
// plain address and is accepted.
TEST(MailMessageTest, HeaderAndEnvelopeValuesCannotInject)
{
    MailDraft d;
    d.from = QStringLiteral("shop@example.org\r\nBcc: victim@example.org");
    d.to = QStringLiteral("a@example.org");
    d.subject = QStringLiteral("Hello\r\nBcc: victim@example.org\nX-Evil: 1");
    PreparedMail p = MailMessage::prepare(d);
    ASSERT_FALSE(p.ok());  // the sender, joined into one line, holds a blank: refused
    d.from = QStringLiteral("shop@example.org\r\n");
    p = MailMessage::prepare(d);
    ASSERT_TRUE(p.ok()) << p.error.toStdString();
    EXPECT_FALSE(p.message.data.contains("\r\nBcc:"));
    EXPECT_FALSE(p.message.data.contains("\r\nX-Evil:"));
    // The subject's CR and LF are dropped and the pieces joined without a blank, so no Bcc or
    // X-Evil header can start.
    EXPECT_TRUE(p.message.data.contains("\r\nSubject: HelloBcc: victim@example.orgX-Evil: 1\r\n"));

    // Each of these is refused: a tab, a control byte, text after the closing bracket, parameters
    // inside the brackets, and a blank in the local part.
    const char* refused[] = {"a@exam\tple.org", "a\x01@example.org", "a@example.org> NOTIFY=NEVER",
                             "<a@example.org NOTIFY=NEVER>", "a b@example.org"};
    for (const char* r : refused) {
        d.to = QString::fromLatin1(r);
        p = MailMessage::prepare(d);
        EXPECT_FALSE(p.ok()) << r;
        EXPECT_TRUE(p.error.contains(QLatin1String("is not valid"))) << r;
        // The error text names the entry but never carries its control byte; the next test shows
        // it replaced by '?'.
        EXPECT_FALSE(p.error.contains(QChar(1)));
    }
}

// headerMailbox returns the mailbox as written into a header, or an empty array when the entry is
// refused. Display names holding specials, doubled blanks or parentheses are quoted, with '"' and
// '\' escaped. Names already quoted and domain literals are kept as they are.
TEST(MailMessageTest, AddressEntriesAreWrittenAsTheStandardReadsThem)
{
    const struct {
        const char* entry;
        const char* header;  // empty: refused
    } cases[] = {
        {"a@example.org", "a@example.org"},
        {"  a@example.org ", "a@example.org"},
        {"<a@example.org>", "<a@example.org>"},
        {"Bee <b@example.org>", "Bee <b@example.org>"},
        {"Ada  Lovelace <a@example.org>", "\"Ada  Lovelace\" <a@example.org>"},
        {"Shop, Inc <shop@x.test>", "\"Shop, Inc\" <shop@x.test>"},
        {"\"Shop, Inc\" <shop@x.test>", "\"Shop, Inc\" <shop@x.test>"},
        {"O'Brien Jr. <o@x.org>", "\"O'Brien Jr.\" <o@x.org>"},
        {"Say \"hi\" \\ now <s@x.org>", "\"Say \\\"hi\\\" \\\\ now\" <s@x.org>"},
        {"Bee (B) <b@x.org>", "\"Bee (B)\" <b@x.org>"},
        {"<\"a,b\"@x.org>", "<\"a,b\"@x.org>"},
        {"Lit <a@[192.0.2.1]>", "Lit <a@[192.0.2.1]>"},
        {"Bee <b@example.org> junk", ""},
        {"Bee <b@example.org", ""},
        {"Doe", ""},
        {"\"Doe", ""},
        {"<>", ""},
        {"a@x.org;b@y.org", ""},
        {"a@b@x.org", ""},
        {"a(b)@x.org", ""},
        {"Tab\tName <t@x.org>", ""},
        {"Bell\x07 <t@x.org>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailMessage::headerMailbox(QString::fromUtf8(c.entry)), QByteArray(c.header)) << c.entry;

    const QString nonAscii = QStringLiteral("Zoë Größe <z@example.org>");
    // A display name that is not ASCII becomes one UTF-8 Base64 encoded word ahead of the
    // bracketed address.
    EXPECT_EQ(MailMessage::headerMailbox(nonAscii),
              "=?UTF-8?B?" + QStringLiteral("Zoë Größe").toUtf8().toBase64() + "?= <z@example.org>");
    // The longest address taken is 254 bytes.
    const QString local(64, QLatin1Char('l'));
    // 64 + 1 + 189 = 254 bytes is accepted as is. One more 'd' makes 255 bytes, which is refused
    // with an empty result.
    const QString longest = local + QLatin1Char('@') + QString(189, QLatin1Char('d'));
    EXPECT_EQ(MailMessage::headerMailbox(longest), longest.toLatin1());
    EXPECT_EQ(MailMessage::headerMailbox(longest + QLatin1Char('d')), QByteArray());
}

// Tries three kinds of name: 300 words after a comma and colon, which need quoting; 2000 'x's with
// no blank; and 600 'é's. Every line, counting its CR, must stay within 998 bytes, and removing
// the CRLFs must give back one mailbox.
TEST(MailMessageTest, LongDisplayNamesAreFoldedAndReadBackWhole)
{
    QString words = QStringLiteral("Shop, Inc:");
    for (int i = 0; i < 300; ++i)
        words += QStringLiteral(" word") + QString::number(i);
    const QString cases[] = {words, QString(2000, QLatin1Char('x')), QString(600, QChar(0x00e9))};
    for (const QString& name : cases) {
        MailDraft d;
        d.from = name + QStringLiteral(" <shop@example.org>");
        d.to = QStringLiteral("a@example.org");
        const PreparedMail p = MailMessage::prepare(d);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        const QByteArray data = p.message.data;
        for (const QByteArray& line : data.split('\n'))
            EXPECT_LE(line.size(), 998) << name.left(20).toStdString();
        // Unfolded, the From header is one mailbox: the name as it was, or its encoded
        // words, then the address.
        const qsizetype from = data.indexOf("\r\nFrom: ") + 8;
        // The From header runs from just after "\r\nFrom: " (8 bytes) up to the "\r\nTo: " that
        // follows it, so this relies on To coming right after From.
        QByteArray header = data.mid(from, data.indexOf("\r\nTo: ") - from);
        header.replace("\r\n", "");
        EXPECT_TRUE(header.endsWith(" <shop@example.org>")) << header.left(80).constData();
        if (name == words) {
            QString quoted = QLatin1Char('"') + words + QStringLiteral("\" <shop@example.org>");
            // The quoted name comes back exactly once the CRLFs are removed, so folding only
            // breaks before a blank that was already there.
            EXPECT_EQ(QString::fromLatin1(header), quoted);
        } else {
            EXPECT_TRUE(header.startsWith("=?UTF-8?B?")) << header.left(80).constData();
        }
    }
}

// The error quotes the sender with each control character shown as '?'.
TEST(MailMessageTest, ASenderWithAControlCharacterIsRefused)
{
    MailDraft d;
    d.from = QStringLiteral("Shop\tInc <shop@example.org>");
    d.to = QStringLiteral("a@example.org");
    PreparedMail p = MailMessage::prepare(d);
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.error, QStringLiteral("The sender address \"Shop?Inc <shop@example.org>\" is not valid, so the message was not sent."));
    d.from = QString(300, QLatin1Char('s')) + QStringLiteral("@example.org");
    p = MailMessage::prepare(d);
    EXPECT_FALSE(p.ok());
    // A long sender in the error is cut to its first 100 characters, followed by an ellipsis
    // (U+2026) and then the closing quote.
    EXPECT_TRUE(p.error.contains(QString(100, QLatin1Char('s')) + QChar(0x2026) + QLatin1Char('"'))) << p.error.toStdString();
}

TEST(MailMessageTest, AMessageWithoutRecipientIsRefused)
{
    MailDraft d;
    d.from = QStringLiteral("shop@example.org");
    // Only separators and blanks leave no recipient after splitting, which gives this exact error
    // and no message.
    d.to = QStringLiteral(" , \n");
    const PreparedMail p = MailMessage::prepare(d);
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.error, QStringLiteral("The message has no recipient, so it was not sent."));
}

// Every byte must be ASCII. The subject and display name become UTF-8 Base64 encoded words, and
// the body becomes quoted-printable.
TEST(MailMessageTest, NonAsciiTextIsEncoded)
{
    MailDraft d;
    d.from = QStringLiteral("Jörg Müller <j@example.org>");
    d.to = QStringLiteral("Zoë <z@example.org>");
    d.subject = QStringLiteral("Auftrag – Größe €");
    d.bodyPlain = QStringLiteral("Größe: 10 €\rline=two\r");
    const PreparedMail p = MailMessage::prepare(d);
    ASSERT_TRUE(p.ok());
    const QByteArray data = p.message.data;
    for (const char c : data)
        ASSERT_LT(uchar(c), 128u) << "8-bit byte in the message";
    EXPECT_TRUE(data.contains("\r\nSubject: =?UTF-8?B?" + QStringLiteral("Auftrag – Größe €").toUtf8().toBase64() + "?=\r\n"));
    EXPECT_TRUE(data.contains("\r\nFrom: =?UTF-8?B?" + QStringLiteral("Jörg Müller").toUtf8().toBase64() + "?= <j@example.org>"));
    EXPECT_TRUE(data.contains("Content-Transfer-Encoding: quoted-printable\r\n"));
    // In UTF-8, ö is C3 B6, ß is C3 9F and € is E2 82 AC. The '=' becomes =3D, and each CR becomes
    // CRLF.
    EXPECT_TRUE(data.endsWith("\r\n\r\nGr=C3=B6=C3=9Fe: 10 =E2=82=AC\r\nline=3Dtwo\r\n")) << data.constData();
}

// With no sender set, prepare still succeeds, and a 3000-character subject with no blank is still
// cut into lines within 998 bytes.
TEST(MailMessageTest, AVeryLongSubjectIsFolded)
{
    MailDraft d;
    d.to = QStringLiteral("a@example.org");
    d.subject = QString(3000, QLatin1Char('x'));
    const PreparedMail p = MailMessage::prepare(d);
    ASSERT_TRUE(p.ok());
    for (const QByteArray& line : p.message.data.split('\n'))
        EXPECT_LE(line.size(), 998);
}

// Each line, counting its CR, stays within 77 bytes. The blank before the hard line break is
// written as =20, and removing the soft breaks ("=\r\n") gives back the 200 'a's whole.
TEST(MailMessageTest, QuotedPrintableKeepsLinesShortAndEncodesTrailingBlanks)
{
    const QByteArray long_(200, 'a');
    const QByteArray qp = MailMessage::quotedPrintable(long_ + " \r\nend");
    for (const QByteArray& line : qp.split('\n'))
        EXPECT_LE(line.size(), 77);
    EXPECT_TRUE(qp.contains("=20\r\nend"));
    QByteArray joined = qp;
    joined.replace("=\r\n", "");
    EXPECT_TRUE(joined.startsWith(long_));
}

#pragma once

#include "platform/SmtpSender.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace wc {

// A message as the "Email Ticket" window holds it when Send is pressed.
struct MailDraft {
    QString from;
    QString to;  // recipients as typed: separated by commas and line breaks
    QString cc;
    QString subject;
    QString bodyPlain;
    QString bodyHtml;  // empty for a plain-text message
    QList<QPair<QString, QString>> headers;  // added after the standard ones
};

// The message ready for the wire, or why it cannot be sent.
struct PreparedMail {
    QString error;  // empty when the message can be sent
    QStringList to;  // the header entries
    QStringList cc;
    SmtpMessage message;

    bool ok() const { return error.isEmpty(); }
};

// Builds an Internet message (RFC 5322 with MIME) from a draft. No value can add a
// header or an envelope command: line breaks are removed from single-line values,
// recipients are split at commas and line breaks, and an entry is refused when it holds
// a control character, or when its address holds a blank or an angle bracket, is not
// an address of RFC 5322 or is longer than 254 bytes. Address headers are written as
// the standard reads them: display names quoted or encoded, no line over 998
// characters. Lines end in CRLF; text that is not plain ASCII goes out UTF-8 in encoded
// words (headers) or quoted-printable (bodies).
namespace MailMessage {

// The pieces of a recipient field: split at every comma, CR and LF, each trimmed,
// empty pieces skipped. A semicolon does not separate.
QStringList splitRecipients(const QString& field);

// The envelope address of an entry: the text between its angle brackets when it has
// them, else the whole entry trimmed.
QString envelopeAddress(const QString& entry);

// An address entry (a bare address, or a display name and then an address in angle
// brackets) as an address header holds it: a display name of plain words as it is,
// other plain text quoted, text beyond ASCII or very long in encoded words, folded. The
// empty text when the entry is refused (see above).
QByteArray headerMailbox(const QString& entry);

// The text with every CR and LF removed.
QString singleLine(const QString& text);

// A header value as the standards allow: as it is when plain printable ASCII of
// ordinary length, else as UTF-8 encoded words, folded.
QByteArray encodeHeaderText(const QString& text);

// The body with every line end (CR, LF or CRLF) made CRLF.
QByteArray crlfText(const QString& text);

// Quoted-printable form of bytes whose lines end in CRLF, lines kept to 76 characters.
QByteArray quotedPrintable(const QByteArray& crlfBytes);

PreparedMail prepare(const MailDraft& draft, const QDateTime& now = QDateTime::currentDateTime());

} // namespace MailMessage
} // namespace wc

/*
 * Turns a mail draft into an SMTP envelope and a MIME message, or into an error text for the user.
 * prepare checks the sender and each recipient first. It then writes the standard headers and the
 * draft's own headers, followed by one text part or a multipart/alternative pair. Header text that
 * is not plain ASCII becomes base64 encoded words, and bodies go as 7bit or quoted-printable.
 * Every line ends in CRLF.
 */
#include "settings/mail/MailMessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>

namespace wc::MailMessage {

namespace {

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

bool hasControl(const QString& text)
{
    for (const QChar c : text) {
        // Catches C0 controls, DEL and any other Unicode control character, such as the C1 range.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// An envelope address must not carry anything libcurl would pass on as a command
// parameter.
bool envelopeUsable(const QString& address)
{
    if (hasControl(address))
        return false;
    for (const QChar c : address) {
        // Spaces and angle brackets are refused too, so the address is one bare token.
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    return true;
}

// An address entry for the To or CC header: a display name that is not plain ASCII
// goes into an encoded word; the address stays as typed.
QByteArray headerEntry(const QString& entry)
{
    const qsizetype lt = entry.indexOf(QLatin1Char('<'));
    // No '<', or one at the very start, means no display name: the entry is used unchanged.
    if (lt <= 0)
        return entry.toUtf8();
    const QString name = entry.left(lt).trimmed();
    const QString rest = entry.mid(lt);
    if (isPlainAscii(name))
        return entry.toUtf8();
    return encodeHeaderText(name) + ' ' + rest.toUtf8();
}

QByteArray dateHeader(const QDateTime& now)
{
    // offsetFromUtc is in seconds; -19800 gives -330 minutes, written as -0530.
    const int offset = now.offsetFromUtc() / 60;
    const int a = qAbs(offset);
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(a / 60, 2, 10, QLatin1Char('0'))
                             .arg(a % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps day and month names in English whatever the user's locale.
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone.toLatin1();
}

bool needsEncoding(const QByteArray& crlf)
{
    qsizetype lineLength = 0;
    for (qsizetype i = 0; i < crlf.size(); ++i) {
        const unsigned char c = uchar(crlf.at(i));
        if (c == '\r' && i + 1 < crlf.size() && crlf.at(i + 1) == '\n') {
            ++i;
            lineLength = 0;
            continue;
        }
        if ((c < 0x20 && c != '\t') || c > 0x7e)
            return true;
        // More than 998 octets on one line, the limit without CR LF, forces encoding.
        if (++lineLength > 998)
            return true;
    }
    return false;
}

// One body part: its two content headers, a blank line, the body.
QByteArray part(const QString& text, const char* subtype)
{
    const QByteArray crlf = crlfText(text);
    QByteArray out = QByteArray("Content-Type: text/") + subtype + "; charset=utf-8\r\n";
    // Any control other than tab, any non-ASCII byte or any overlong line makes the whole part
    // quoted-printable.
    if (needsEncoding(crlf)) {
        out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        out += quotedPrintable(crlf);
    } else {
        out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        out += crlf;
    }
    return out;
}

QString refusedAddress(const QString& entry)
{
    QString shown;
    // Controls show as '?', so the error message stays on one line.
    for (const QChar c : entry)
        shown += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QLatin1Char('?') : c;
    return shown;
}

} // namespace

QStringList splitRecipients(const QString& field)
{
    QString text = field;
    // Commas, CRs and LFs all separate entries; 'a@x, b@y\r\n' becomes 'a@x' and 'b@y', and the
    // empty pieces are dropped.
    text.replace(QLatin1Char(','), QLatin1Char('\n'));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char('\n'))) {
        const QString p = piece.trimmed();
        if (!p.isEmpty())
            out.append(p);
    }
    return out;
}

QString envelopeAddress(const QString& entry)
{
    const qsizetype lt = entry.indexOf(QLatin1Char('<'));
    if (lt >= 0) {
        const qsizetype gt = entry.indexOf(QLatin1Char('>'), lt + 1);
        if (gt > lt)
            return entry.mid(lt + 1, gt - lt - 1).trimmed();
    }
    return entry.trimmed();
}

QString singleLine(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QByteArray encodeHeaderText(const QString& text)
{
    // Plain text stays as it is unless it would make an overlong line; encoded words
    // fold.
    if (isPlainAscii(text) && text.size() <= 900)
        return text.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 each (60 in base64), never splitting
    // a character, folded onto continuation lines.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one unit of two QChars.
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        i += len - 1;
        // 45 UTF-8 bytes make 60 base64 characters, a 72-character word; 16 three-byte characters
        // give words of 45 and 3 bytes.
        if (chunk.size() + bytes.size() > 45) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words.append(chunk);
    QByteArray out;
    for (const QByteArray& w : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray crlfText(const QString& text)
{
    QString t = text;
    // CRLF first, then lone CRs, become LF, so every break is one LF before all become CRLF;
    // 'a\rb\r\nc' gives 'a\r\nb\r\nc'.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t.toUtf8();
}

QByteArray quotedPrintable(const QByteArray& crlfBytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QList<QByteArray> lines = crlfBytes.split('\n');
    for (qsizetype li = 0; li < lines.size(); ++li) {
        QByteArray line = lines[li];
        const bool hadBreak = li + 1 < lines.size();
        // Only a line followed by a break loses its CR; the part after the last LF is kept whole.
        if (hadBreak && line.endsWith('\r'))
            line.chop(1);
        QByteArray encoded;
        qsizetype column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const unsigned char c = uchar(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray piece;
            // Printable ASCII except '=' stays as it is. Space and tab stay too, unless they end
            // the line, where they are encoded. '=' becomes =3D, and é (UTF-8 C3 A9) becomes
            // =C3=A9.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            // A soft break ('=' CRLF) keeps every encoded line to 76 characters with its '='; an
            // =XX piece is never split.
            if (column + piece.size() > 75) {
                encoded += "=\r\n";
                column = 0;
            }
            encoded += piece;
            column += piece.size();
        }
        out += encoded;
        // An input ending in CRLF leaves an empty last piece, so the output ends in CRLF too.
        if (hadBreak)
            out += "\r\n";
    }
    return out;
}

PreparedMail prepare(const MailDraft& draft, const QDateTime& now)
{
    PreparedMail p;
    const QString from = singleLine(draft.from).trimmed();
    const QString fromEnvelope = envelopeAddress(from);
    // An empty sender passes this check; it then gets no From header and the fallback Message-ID
    // domain.
    if (!envelopeUsable(fromEnvelope)) {
        p.error = QStringLiteral("The sender address \"%1\" is not valid, so the message was not sent.")
                      .arg(refusedAddress(from));
        return p;
    }
    p.to = splitRecipients(draft.to);
    p.cc = splitRecipients(draft.cc);
    for (const QString& entry : p.to + p.cc) {
        const QString address = envelopeAddress(entry);
        // Both the entry and its address are checked; an entry that yields an empty address, such
        // as '<>', is refused.
        if (hasControl(entry) || address.isEmpty() || !envelopeUsable(address)) {
            p.error = QStringLiteral("The recipient address \"%1\" is not valid, so the message was not sent.")
                          .arg(refusedAddress(entry));
            return p;
        }
        p.message.recipients.append(address.toUtf8());
    }
    if (p.message.recipients.isEmpty()) {
        p.error = QStringLiteral("The message has no recipient, so it was not sent.");
        return p;
    }
    p.message.envelopeFrom = fromEnvelope.toUtf8();

    QByteArray h;
    h += "Date: " + dateHeader(now) + "\r\n";
    if (!from.isEmpty())
        h += "From: " + headerEntry(from) + "\r\n";
    const auto addressHeader = [&](const char* name, const QStringList& entries) {
        if (entries.isEmpty())
            return;
        QByteArray line = QByteArray(name) + ": ";
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i > 0)
                line += ",\r\n ";
            line += headerEntry(entries[i]);
        }
        h += line + "\r\n";
    };
    addressHeader("To", p.to);
    addressHeader("CC", p.cc);
    h += "Subject: " + encodeHeaderText(singleLine(draft.subject)) + "\r\n";
    // The field after the first '@' of the sender's address; an empty or non-ASCII domain is
    // replaced by a .invalid name.
    QString domain = fromEnvelope.section(QLatin1Char('@'), 1);
    if (domain.isEmpty() || !isPlainAscii(domain))
        domain = QStringLiteral("workcard.invalid");
    h += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toLatin1()
        + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    for (const auto& [name, value] : draft.headers) {
        const QString n = singleLine(name);
        // A header name must be non-empty printable ASCII without ':' or space; others are dropped
        // without an error.
        if (n.isEmpty() || !isPlainAscii(n) || n.contains(QLatin1Char(':')) || n.contains(QLatin1Char(' ')))
            continue;
        h += n.toLatin1() + ": " + encodeHeaderText(singleLine(value)) + "\r\n";
    }

    QByteArray data = h;
    if (draft.bodyHtml.isEmpty()) {
        data += part(draft.bodyPlain, "plain");
    } else {
        const QByteArray plain = part(draft.bodyPlain, "plain");
        const QByteArray html = part(draft.bodyHtml, "html");
        QByteArray boundary;
        do {
            // Retried until the boundary appears in neither part, so no body line can end the
            // multipart early.
            boundary = "=_Workcard_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        } while (plain.contains(boundary) || html.contains(boundary));
        data += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
        data += "--" + boundary + "\r\n" + plain + "\r\n";
        data += "--" + boundary + "\r\n" + html + "\r\n";
        data += "--" + boundary + "--\r\n";
    }
    // Makes the message end in CRLF whichever body form was chosen.
    if (!data.endsWith("\r\n"))
        data += "\r\n";
    p.message.data = data;
    return p;
}

} // namespace wc::MailMessage

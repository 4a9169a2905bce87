#include "mail/MailMessage.h"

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
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// RFC 5322's atom characters; any character beyond ASCII counts as one too (RFC 6532).
bool isAtext(QChar c)
{
    if (c.unicode() > 0x7f)
        return true;
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
}

// Atoms joined by dots (dots doubled or at the ends are let through, as some mail
// systems have them).
bool isDotAtoms(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAtext(c) && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// A quoted string of RFC 5322 ("..." with \ escaping the next character).
bool isQuotedString(QStringView text)
{
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return false;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            if (i + 1 >= text.size() - 1)
                return false;  // the closing quote escaped
            ++i;
        } else if (text.at(i) == QLatin1Char('"')) {
            return false;
        }
    }
    return true;
}

// The longest address taken (RFC 5321's limit on a path): it also keeps every header
// line that holds one within the standard's 998 characters.
constexpr qsizetype kMaxAddressBytes = 254;

// An address as it may go into both the envelope and a header: nothing libcurl would
// pass on as a command parameter (no control character, blank or angle bracket), and
// an address of RFC 5322 (local part "@" domain) that no reader can take for more than
// one.
bool addressUsable(const QString& address)
{
    if (address.isEmpty() || hasControl(address) || address.toUtf8().size() > kMaxAddressBytes)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
    }
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return false;
    const QStringView local = QStringView(address).left(at);
    if (!isDotAtoms(local) && !isQuotedString(local))
        return false;
    const QStringView domain = QStringView(address).mid(at + 1);
    if (domain.startsWith(QLatin1Char('[')) && domain.endsWith(QLatin1Char(']')) && domain.size() > 2) {
        const QStringView literal = domain.mid(1, domain.size() - 2);
        return !literal.contains(QLatin1Char('[')) && !literal.contains(QLatin1Char(']'))
            && !literal.contains(QLatin1Char('\\'));
    }
    return isDotAtoms(domain);
}

// An address entry taken apart: the display name (unquoted when typed in quotes) and
// the address. An entry is either a bare address or a display name followed by an
// address in angle brackets, and nothing after them.
struct Mailbox {
    QString name;
    QString address;
    bool angled = false;
    bool wellFormed = true;
};

Mailbox parseEntry(const QString& entry)
{
    Mailbox m;
    const QString text = entry.trimmed();
    const qsizetype lt = text.indexOf(QLatin1Char('<'));
    if (lt < 0) {
        m.address = text;
        return m;
    }
    const qsizetype gt = text.indexOf(QLatin1Char('>'), lt + 1);
    m.angled = true;
    m.address = envelopeAddress(text);
    m.wellFormed = gt > lt && text.mid(gt + 1).trimmed().isEmpty();
    QString name = text.left(lt).trimmed();
    if (isQuotedString(name)) {
        QString plain;
        for (qsizetype i = 1; i + 1 < name.size(); ++i) {
            if (name.at(i) == QLatin1Char('\\'))
                ++i;
            plain += name.at(i);
        }
        name = plain;
    }
    m.name = name;
    return m;
}

bool entryUsable(const QString& entry)
{
    const Mailbox m = parseEntry(entry);
    return m.wellFormed && !hasControl(entry) && addressUsable(m.address);
}

// Encoded words (RFC 2047) of at most 45 bytes of UTF-8 each (60 in base64), never
// splitting a character, folded onto continuation lines.
QByteArray encodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, len).toUtf8();
        i += len - 1;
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

// Folds text at its blanks so that its lines keep to about 78 characters where the
// text allows (a blank stays at the start of the continuation line, so unfolding gives
// the text back).
QByteArray foldAtBlanks(const QByteArray& text)
{
    constexpr qsizetype kWidth = 70;
    QByteArray out;
    qsizetype lineStart = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype next = text.indexOf(' ', from + 1);
        if (next < 0)
            next = text.size();
        // A continuation line never holds blanks alone.
        const bool lineHasText = !out.mid(lineStart).trimmed().isEmpty();
        if (lineHasText && out.size() - lineStart + (next - from) > kWidth) {
            out += "\r\n";
            lineStart = out.size();
        }
        out += text.mid(from, next - from);
        from = next;
    }
    return out;
}

// A display name as a phrase of RFC 5322: plain words as they are, other plain text in
// quotes, folded at its blanks; text beyond ASCII, or a run without blanks too long for
// one line, in encoded words.
QByteArray displayPhrase(const QString& name)
{
    if (!isPlainAscii(name))
        return encodedWords(name);
    qsizetype longestRun = 0;
    for (const QString& word : name.split(QLatin1Char(' ')))
        longestRun = qMax(longestRun, word.size());
    if (longestRun > 900)
        return encodedWords(name);
    bool words = true;
    for (const QString& word : name.split(QLatin1Char(' '))) {
        if (word.isEmpty() || !isDotAtoms(word) || word.contains(QLatin1Char('.')))
            words = false;
    }
    if (words)
        return foldAtBlanks(name.toLatin1());
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += '\\';
        quoted += char(c.unicode());
    }
    quoted += '"';
    return foldAtBlanks(quoted);
}

QByteArray dateHeader(const QDateTime& now)
{
    const int offset = now.offsetFromUtc() / 60;
    const int a = qAbs(offset);
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(a / 60, 2, 10, QLatin1Char('0'))
                             .arg(a % 60, 2, 10, QLatin1Char('0'));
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
    if (needsEncoding(crlf)) {
        out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
        out += quotedPrintable(crlf);
    } else {
        out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        out += crlf;
    }
    return out;
}

// An address as a message shows it: control characters as "?", a long one cut short.
QString refusedAddress(const QString& entry)
{
    constexpr qsizetype kShown = 100;
    QString shown;
    for (const QChar c : entry.left(kShown))
        shown += (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) ? QLatin1Char('?') : c;
    if (entry.size() > kShown)
        shown += QChar(0x2026);
    return shown;
}

} // namespace

QStringList splitRecipients(const QString& field)
{
    QString text = field;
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
    return encodedWords(text);
}

QByteArray headerMailbox(const QString& entry)
{
    if (!entryUsable(entry))
        return {};
    const Mailbox m = parseEntry(entry);
    const QByteArray address = m.address.toUtf8();
    if (!m.angled)
        return address;
    if (m.name.isEmpty())
        return '<' + address + '>';
    return displayPhrase(m.name) + " <" + address + '>';
}

QByteArray crlfText(const QString& text)
{
    QString t = text;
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
        if (hadBreak && line.endsWith('\r'))
            line.chop(1);
        QByteArray encoded;
        qsizetype column = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const unsigned char c = uchar(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            if (column + piece.size() > 75) {
                encoded += "=\r\n";
                column = 0;
            }
            encoded += piece;
            column += piece.size();
        }
        out += encoded;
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
    if (!from.isEmpty() && !entryUsable(from)) {
        p.error = QStringLiteral("The sender address \"%1\" is not valid, so the message was not sent.")
                      .arg(refusedAddress(from));
        return p;
    }
    p.to = splitRecipients(draft.to);
    p.cc = splitRecipients(draft.cc);
    for (const QString& entry : p.to + p.cc) {
        const QString address = envelopeAddress(entry);
        if (!entryUsable(entry)) {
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
        h += "From: " + headerMailbox(from) + "\r\n";
    const auto addressHeader = [&](const char* name, const QStringList& entries) {
        if (entries.isEmpty())
            return;
        QByteArray line = QByteArray(name) + ": ";
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i > 0)
                line += ",\r\n ";
            line += headerMailbox(entries[i]);
        }
        h += line + "\r\n";
    };
    addressHeader("To", p.to);
    addressHeader("CC", p.cc);
    h += "Subject: " + encodeHeaderText(singleLine(draft.subject)) + "\r\n";
    QString domain = fromEnvelope.section(QLatin1Char('@'), 1);
    if (domain.isEmpty() || !isPlainAscii(domain))
        domain = QStringLiteral("workcard.invalid");
    h += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' + domain.toLatin1()
        + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    for (const auto& [name, value] : draft.headers) {
        const QString n = singleLine(name);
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
            boundary = "=_Workcard_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        } while (plain.contains(boundary) || html.contains(boundary));
        data += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
        data += "--" + boundary + "\r\n" + plain + "\r\n";
        data += "--" + boundary + "\r\n" + html + "\r\n";
        data += "--" + boundary + "--\r\n";
    }
    if (!data.endsWith("\r\n"))
        data += "\r\n";
    p.message.data = data;
    return p;
}

} // namespace wc::MailMessage

/*
 * Parses a mask into one slot per place and makes a QLineEdit keep its text a prefix of what the
 * mask allows. keyPressEvent emits keyDown first, then sends printable characters through
 * typeCharacter (InputMask::type), deletions through removeRange (InputMask::remove) and pastes
 * through insertThroughMask. Each of these paths writes its result with putText and reports it
 * with one textEdited through announceEdit. Other edits are caught by the textEdited handler set
 * up in the constructor and laid out again. The PhoneMask functions switch masks from the field's
 * signals.
 */
#include "platform/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

namespace wc {

// ---------------------------------------------------------------- mask

InputMask::InputMask(const QString& mask) : m_text(mask)
{
    // Each mask character makes one slot, except a backslash followed by a character, which makes
    // one literal slot for that character; a trailing backslash is itself a literal.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        Slot s;
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            s.kind = Slot::Literal;
            s.ch = mask.at(++i);
        } else if (c == QLatin1Char('#')) {
            s.kind = Slot::Digit;
        } else if (c == QLatin1Char('9')) {
            s.kind = Slot::OptionalDigit;
        } else {
            s.kind = Slot::Literal;
            s.ch = c;
        }
        m_slots << s;
    }
}

// An index outside the mask takes nothing, so text can never grow past the mask's length.
bool InputMask::accepts(int i, QChar c) const
{
    if (i < 0 || i >= m_slots.size())
        return false;
    const Slot& s = m_slots.at(i);
    switch (s.kind) {
    case Slot::Literal:
        return c == s.ch;
    case Slot::Digit:
        return c.isDigit();
    case Slot::OptionalDigit:
        return c.isDigit() || c == QLatin1Char(' ');
    }
    return false;
}

// An empty text conforms to any mask; a text longer than the mask never does.
bool InputMask::conforms(const QString& text) const
{
    if (text.size() > m_slots.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        if (!accepts(i, text.at(i)))
            return false;
    }
    return true;
}

// Example with the short phone mask: "5551234567" becomes "(555) 123-4567"; the first '5' meets
// the '(' slot, which is collected and put in before it.
QString InputMask::layOut(const QString& text) const
{
    QString out;
    int slot = 0;
    for (const QChar c : text) {
        if (slot >= m_slots.size())
            break;
        QString literals;
        int i = slot;
        // Literals that differ from c are skipped and remembered; a literal equal to c stops the
        // scan, so a typed literal uses its own slot.
        while (i < m_slots.size() && m_slots.at(i).kind == Slot::Literal && m_slots.at(i).ch != c) {
            literals += m_slots.at(i).ch;
            ++i;
        }
        if (i < m_slots.size() && accepts(i, c)) {
            out += literals;
            out += c;
            slot = i + 1;
        }
        // a character that fits nowhere ahead is dropped
    }
    return out;
}

// Example with the short phone mask: text "(555", caret 4, c '1': slots 4 and 5 are the literals
// ')' and ' ', and slot 6 takes the digit, so the text becomes "(555) 1" and the caret moves to 7.
bool InputMask::type(QString& text, int& caret, QChar c) const
{
    caret = std::clamp(caret, 0, int(text.size()));
    int i = caret;
    while (i < m_slots.size() && m_slots.at(i).kind == Slot::Literal && m_slots.at(i).ch != c)
        ++i;
    if (i >= m_slots.size() || !accepts(i, c))
        return false;
    QString out = text;
    for (int k = caret; k < i; ++k) {
        if (k >= out.size())
            out += m_slots.at(k).ch; // literals are filled in; existing characters stay
    }
    // Inside the text the character at i is overwritten, not inserted, so the characters after it
    // never shift.
    if (i < out.size())
        out[i] = c;
    else
        out += c;
    text = out;
    caret = i + 1;
    return true;
}

// Example with the short phone mask: removing one character at 1 from "(555) 123" keeps the typed
// "55123", which lays out as "(551) 23".
QString InputMask::remove(const QString& text, int start, int length) const
{
    start = std::clamp(start, 0, int(text.size()));
    length = std::clamp(length, 0, int(text.size()) - start);
    if (length == 0)
        return text;
    // Cutting off the tail needs no new layout, because the characters before start keep their
    // places.
    if (start + length >= text.size())
        return text.left(start);
    // Close the gap: keep the characters typed into the places (not the literals)
    // and lay them out again.
    QString typed;
    for (int i = 0; i < text.size(); ++i) {
        if (i >= start && i < start + length)
            continue;
        // Characters beyond the mask's length are kept here too; layOut then drops those that fit
        // nowhere.
        if (i >= m_slots.size() || m_slots.at(i).kind != Slot::Literal)
            typed += text.at(i);
    }
    QString out = layOut(typed);
    // A leading literal the text began with ("(") stays when nothing follows it.
    if (out.isEmpty() && start > 0)
        out = text.left(start);
    return out;
}

// ---------------------------------------------------------------- field

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent)
{
    // Edits that do not come through the keys below (undo, drops, input methods)
    // are brought back into the mask.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // m_ownEdit skips the edits this class reports itself through announceEdit; only a text
        // that no longer fits the mask is rewritten, and the caret stays where it was, clamped.
        if (!m_ownEdit && !m_mask.isEmpty() && !m_mask.conforms(text))
            putText(m_mask.layOut(text), cursorPosition());
    });
}

void MaskedEdit::setMask(const QString& mask) { m_mask = InputMask(mask); }

int MaskedEdit::selStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void MaskedEdit::setSelStart(int position) { setCursorPosition(std::clamp(position, 0, int(text().size()))); }

void MaskedEdit::putText(const QString& text, int caret)
{
    // setText runs only on a real change, so a refused key leaves the text untouched.
    if (text != this->text())
        setText(text);
    setCursorPosition(std::clamp(caret, 0, int(text.size())));
}

void MaskedEdit::announceEdit()
{
    m_ownEdit = true;
    emit textEdited(text());
    m_ownEdit = false;
}

void MaskedEdit::typeCharacter(QChar c)
{
    // The selection is deleted before the mask is asked, so a refused character still removes the
    // selected text.
    if (hasSelectedText())
        removeRange(selectionStart(), int(selectedText().size()), selectionStart());
    // At most two tries: the second runs only when the validationError handler changed the mask,
    // and a second refusal drops the character without another signal. If the handler cleared the
    // mask, the retry inserts the character as plain text.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString t = text();
        int caret = cursorPosition();
        if (m_mask.isEmpty()) {
            insert(QString(c));
            return;
        }
        if (m_mask.type(t, caret, c)) {
            putText(t, caret);
            announceEdit();
            return;
        }
        if (attempt > 0)
            return;
        const QString before = m_mask.text();
        const int at = cursorPosition();
        // Example: a blank typed at caret 14 after "(555) 123-4567" gives that text plus a blank,
        // and position 15.
        const QString rejected = text().left(at) + c + text().mid(at);
        emit validationError(rejected, at + 1);
        if (m_mask.text() == before)
            return;
        // The handler gave the field another mask: the key is tried under it.
    }
}

void MaskedEdit::removeRange(int start, int length, int caretAfter)
{
    // Closing a gap can shorten the text by more than the removed length ("(555)" less its first
    // digit becomes "(55"), so the caret is clamped to the new text.
    const QString t = m_mask.remove(text(), start, length);
    putText(t, std::min(caretAfter, int(t.size())));
    announceEdit();
}

void MaskedEdit::insertThroughMask(const QString& text)
{
    // Each clipboard character goes through the mask at the moving caret; refused ones are skipped
    // without validationError, and one textEdited covers the whole paste.
    for (const QChar c : text) {
        QString t = this->text();
        int caret = cursorPosition();
        if (m_mask.type(t, caret, c))
            putText(t, caret);
    }
    announceEdit();
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    QString key = event->text();
    if (event->key() == Qt::Key_Backspace)
        key = QString(QChar(8));
    else if (event->key() == Qt::Key_Delete)
        key = QString(QChar(127));
    // keyDown goes out before the field acts on the key, with or without a mask, so a handler can
    // change the mask or text first; PhoneMask::keyDown depends on this order.
    emit keyDown(key);

    if (m_mask.isEmpty() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event == QKeySequence::Paste) {
        if (hasSelectedText())
            removeRange(selectionStart(), int(selectedText().size()), selectionStart());
        insertThroughMask(QApplication::clipboard()->text());
        return;
    }
    // Cut with nothing selected does nothing, but the key is still consumed.
    if (event == QKeySequence::Cut) {
        if (hasSelectedText()) {
            copy();
            removeRange(selectionStart(), int(selectedText().size()), selectionStart());
        }
        return;
    }
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        if (hasSelectedText()) {
            removeRange(selectionStart(), int(selectedText().size()), selectionStart());
            return;
        }
        const int caret = cursorPosition();
        const bool back = event->key() == Qt::Key_Backspace;
        const int at = back ? caret - 1 : caret;
        // Backspace at the start, or Delete at the end, has nothing to remove.
        if (at < 0 || at >= text().size())
            return;
        const bool atEnd = at == text().size() - 1;
        // Example: in "(555) 123" with the caret at 5, Backspace meets ')' at 4 and only moves the
        // caret to 4; the last character is removed even when it is a literal.
        if (!atEnd && at < m_mask.size() && m_mask.slot(at).kind == InputMask::Slot::Literal) {
            // A literal inside the text is stepped over, not removed.
            setCursorPosition(back ? at : at + 1);
            return;
        }
        removeRange(at, 1, at);
        return;
    }
    // Shift and keypad keys still count as plain typing; any other modifier sends the key to
    // QLineEdit, which keeps its shortcuts and navigation.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString typed = event->text();
    if (mods == Qt::NoModifier && !typed.isEmpty() && typed.at(0).isPrint()) {
        for (const QChar c : typed)
            typeCharacter(c);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Focus changes caused by switching windows or opening a popup raise neither signal.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit gotFocus();
}

void MaskedEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        emit lostFocus();
}

// ---------------------------------------------------------------- phone and fax rules

namespace PhoneMask {

// Fourteen places: "(", three digits, ") ", three digits, "-", four digits.
QString shortMask() { return QStringLiteral("(###)\\ ###\\-####"); }

// The short mask, then the literal " ext " and a required digit with up to three optional ones: 23
// places in all.
QString extensionMask() { return QStringLiteral("(###)\\ ###\\-####\\ \\e\\x\\t\\ #999"); }

void gotFocus(MaskedEdit& field)
{
    // A field that already holds text keeps its mask and its caret.
    if (!field.text().isEmpty())
        return;
    field.setMask(shortMask());
    field.setText(QStringLiteral("("));
    field.setSelStart(1); // after the "("
}

void lostFocus(MaskedEdit& field)
{
    // Zero or one character means the field was left untouched, holding at most the "(" from
    // gotFocus.
    if (field.text().size() > 1)
        return;
    field.setMask(QString());
    field.setText(QString());
}

// The rejected text ends in a blank at position 15 only when the caret stood after the 14
// characters of a complete number. MaskedEdit then retries the blank under the extension mask,
// where slot 14 is that blank literal.
void validationError(MaskedEdit& field, const QString& text, int position)
{
    // A blank typed right after the complete number opens the extension; the field
    // then takes the blank under the longer mask.
    if (text.endsWith(QLatin1Char(' ')) && position == 15)
        field.setMask(extensionMask());
}

bool keyDown(MaskedEdit& field, const QString& key)
{
    if (field.mask().isEmpty())
        return false;
    // Backspace over the blank after the number: back to the short mask, and the key
    // then removes the blank.
    if (field.text().size() == 15 && key == QString(QChar(8))) {
        field.setMask(shortMask());
        field.setText(field.text().left(15));
        field.setSelStart(15);
    }
    return false;
}

} // namespace PhoneMask

} // namespace wc

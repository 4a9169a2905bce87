#pragma once

#include <QLineEdit>
#include <QList>

namespace wc {

// An input mask in the notation the record view uses:
//   #   one required digit
//   9   one optional digit (a digit or a blank)
//   \x  the character x as a literal
// Any other character is a literal. A literal is shown and kept in the text.
class InputMask {
public:
    struct Slot {
        enum Kind { Literal, Digit, OptionalDigit } kind = Literal;
        QChar ch; // the literal character
    };

    InputMask() = default;
    explicit InputMask(const QString& mask);

    bool isEmpty() const { return m_slots.isEmpty(); }
    int size() const { return int(m_slots.size()); }
    const Slot& slot(int i) const { return m_slots.at(i); }
    QString text() const { return m_text; }

    // True when `c` may stand at slot i.
    bool accepts(int i, QChar c) const;
    // True when `text` is a beginning of a text that the mask allows.
    bool conforms(const QString& text) const;
    // Lays the characters of `text` out along the mask from its start: literals are
    // put in where they belong and characters that fit no place are dropped.
    QString layOut(const QString& text) const;

    // Typing `c` at `caret` (0-based) into `text`: literals between the caret and the
    // next place that takes `c` are filled in. Returns false when the mask refuses
    // the character; otherwise `text` and `caret` are updated.
    bool type(QString& text, int& caret, QChar c) const;
    // Removes the characters [start, start + length): the end of the text is cut off;
    // a gap inside it closes up, the remaining characters laid out again.
    QString remove(const QString& text, int start, int length) const;

private:
    QList<Slot> m_slots;
    QString m_text;
};

// A single-line edit field with an optional input mask (see InputMask). With no mask
// it is a plain QLineEdit. With a mask, typed characters go through the mask: a
// refused character raises validationError(the text with the character put in at the
// caret, its 1-based position) and is dropped, unless the handler changed the mask, in
// which case the character is tried once more under the new mask. setText() from code
// takes any text as it is.
//
// keyDown(key) is raised for every key pressed while the field has the focus, before
// the field acts on it (Backspace is QChar(8), forward Delete QChar(127)); gotFocus()
// and lostFocus() follow the keyboard focus inside the window.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    QString mask() const { return m_mask.text(); }
    void setMask(const QString& mask);

    // The caret position (the start of the selection when there is one), 0-based.
    int selStart() const;
    // Moves the caret there, kept within the text.
    void setSelStart(int position);

signals:
    void gotFocus();
    void lostFocus();
    void validationError(const QString& text, int position);
    void keyDown(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typeCharacter(QChar c);
    void removeRange(int start, int length, int caretAfter);
    void putText(const QString& text, int caret);
    void insertThroughMask(const QString& text);
    // Tells listeners of textEdited() about an edit the mask has already shaped.
    void announceEdit();

    InputMask m_mask;
    bool m_ownEdit = false;
};

// The four rules of a phone or fax field, shared by every window that has one: an
// empty field takes the short mask and a "(" when it gains the focus; a blank typed
// right after the complete number opens the extension; a backspace over that blank
// goes back to the short mask; a field left with at most one character is emptied
// and loses its mask. Each function acts on the field whose event it is.
namespace PhoneMask {
// "(555) 123-4567", and the same with " ext 1" to " ext 1234".
QString shortMask();
QString extensionMask();

void gotFocus(MaskedEdit& field);
void lostFocus(MaskedEdit& field);
void validationError(MaskedEdit& field, const QString& text, int position);
// Always false: the key is never consumed.
bool keyDown(MaskedEdit& field, const QString& key);
} // namespace PhoneMask

} // namespace wc

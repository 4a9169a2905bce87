#pragma once

#include <QPlainTextEdit>

namespace wc {

// A multi-line edit field: plain text with a vertical scroll bar; Tab moves the focus
// on. text()/setText() read and replace the whole text.
//
// The editor shows every line end as LF (and a no-break space as a blank): text()
// gives back the text exactly as setText() was given it, CR and CRLF line ends
// included, until the user changes what the field shows; from then on it gives what
// the field shows.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr) : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    QString text() const
    {
        const QString shown = toPlainText();
        return shown == m_shown ? m_original : shown;
    }
    void setText(const QString& text)
    {
        if (text != toPlainText())
            setPlainText(text);
        m_original = text;
        m_shown = toPlainText();
    }

private:
    QString m_original; // the text as setText() gave it
    QString m_shown;    // the same text as the editor shows it
};

} // namespace wc

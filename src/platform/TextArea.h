#pragma once

#include <QPlainTextEdit>

namespace wc {

// A multi-line edit field: plain text with a vertical scroll bar; Tab moves the focus
// on. text()/setText() read and replace the whole text.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr) : QPlainTextEdit(parent)
    {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    QString text() const { return toPlainText(); }
    void setText(const QString& text)
    {
        if (text != toPlainText())
            setPlainText(text);
    }
};

} // namespace wc

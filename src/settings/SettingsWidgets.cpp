/*
 * Creates the named, positioned controls of the settings windows. Each control is owned by its Qt
 * parent: the group box when one is given, and the window otherwise. place() turns window
 * coordinates into the parent's own by subtracting the group box's position.
 */
#include "settings/SettingsWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace wc::SettingsWidgets {

namespace {
// A control inside a group box is placed relative to the box.
QRect place(QWidget* window, QWidget* inside, int x, int y, int w, int h)
{
    // A group at (10, 50) puts a control given at (30, 80) at (20, 30) inside it; only the box's
    // own offset is taken away.
    if (inside && inside != window)
        return QRect(x - inside->x(), y - inside->y(), w, h);
    return QRect(x, y, w, h);
}
} // namespace

QLabel* label(const char* name, QWidget* window, QWidget* inside, int x, int y, int w, int h, const QString& text,
              Qt::Alignment align)
{
    auto* l = new QLabel(inside ? inside : window);
    l->setObjectName(QString::fromLatin1(name));
    // Text is shown literally, never read as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    // Vertical centering is always added to the caller's horizontal alignment.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setGeometry(place(window, inside, x, y, w, h));
    return l;
}

QLineEdit* field(const char* name, QWidget* window, QWidget* inside, int x, int y, int w, int h)
{
    auto* f = new QLineEdit(inside ? inside : window);
    f->setObjectName(QString::fromLatin1(name));
    // No length limit: a stored value is never cut.
    f->setMaxLength(std::numeric_limits<int>::max());
    f->setGeometry(place(window, inside, x, y, w, h));
    return f;
}

QCheckBox* box(const char* name, QWidget* window, QWidget* inside, int x, int y, int w, int h, const QString& text)
{
    auto* b = new QCheckBox(text, inside ? inside : window);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place(window, inside, x, y, w, h));
    return b;
}

QGroupBox* group(const char* name, QWidget* window, int x, int y, int w, int h, const QString& title)
{
    auto* g = new QGroupBox(title, window);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, y, w, h);
    return g;
}

QPushButton* button(const char* name, QWidget* window, int x, int y, int w, int h, const QString& text)
{
    auto* b = new QPushButton(text, window);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    // With auto-default off, focus alone does not make this button answer Enter.
    b->setAutoDefault(false);
    return b;
}

} // namespace wc::SettingsWidgets

#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace wc {

// Brings `w` up in front of the program's other windows as it was left: a hidden
// window is shown, a minimised one comes back (show() and raise() alone would leave
// it minimised) keeping its other states, such as maximised.
inline void showInFront(QWidget* w)
{
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

// Puts `chain` in keyboard order: Tab goes from each widget to the next.
inline void setTabChain(const QList<QWidget*>& chain)
{
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// The one shape of the program's single-instance windows:
// - made on first use by its accessor (get(), or show() to bring it to the front);
// - its own buttons hide it, so the same window, with its contents, serves the next use;
// - its close box discards it (every instance gets Qt::WA_DeleteOnClose here), and the
//   next use makes it afresh.
// A window class makes its constructor private and declares
// `friend class SingleInstance<W>;`; its accessor returns SingleInstance<W>::get().
// The arguments of get() reach the constructor only when it makes the window.
template <class W>
class SingleInstance {
public:
    template <class... Args>
    static W* get(Args&&... args)
    {
        if (!s_instance) {
            W* w = new W(std::forward<Args>(args)...);
            w->setAttribute(Qt::WA_DeleteOnClose);
            s_instance = w;
        }
        return s_instance.data();
    }
    // The instance if one exists, without making one.
    static W* existing() { return s_instance.data(); }
    // The instance (made if needed) shown in front of the others (showInFront()).
    template <class... Args>
    static W* show(Args&&... args)
    {
        W* w = get(std::forward<Args>(args)...);
        showInFront(w);
        return w;
    }

private:
    static inline QPointer<W> s_instance;
};

} // namespace wc

#pragma once

#include <QPointer>

namespace wc {

// The single instance of a window class: made on first use, the same afterwards.
// A window with Qt::WA_DeleteOnClose is discarded by its close box, and the next use
// makes it afresh; hiding keeps it with its contents.
template <class W>
class SingleInstance {
public:
    static W* get()
    {
        if (!s_instance)
            s_instance = new W();
        return s_instance.data();
    }
    // The instance if one exists, without making one.
    static W* existing() { return s_instance.data(); }

private:
    static inline QPointer<W> s_instance;
};

} // namespace wc

#pragma once

#include <QStackedWidget>

namespace wc {

// A stack of pages of which one shows; value() is the page shown. Every change of
// the page, by the user or by code, raises change().
class PagePanel : public QStackedWidget {
    Q_OBJECT
public:
    explicit PagePanel(int pageCount, QWidget* parent = nullptr);
    int value() const { return currentIndex(); }
    void setValue(int page) { setCurrentIndex(page); }
    QWidget* page(int index) const { return widget(index); }

signals:
    void change();
};

} // namespace wc

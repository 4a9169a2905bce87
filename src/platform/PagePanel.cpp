/*
 * Fills the stack with pageCount empty pages named page0, page1 and so on, then raises change() on
 * each later change of the shown page.
 */
#include "platform/PagePanel.h"

namespace wc {

PagePanel::PagePanel(int pageCount, QWidget* parent) : QStackedWidget(parent)
{
    for (int i = 0; i < pageCount; ++i) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        addWidget(page);
    }
    connect(this, &QStackedWidget::currentChanged, this, &PagePanel::change);
}

} // namespace wc

/*
 * Paints an optional backdrop picture and turns mouse presses, releases, entry and exit into
 * signals.
 */
#include "platform/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace wc {

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(const QPixmap* picture)
{
    m_source = picture;
    m_backdrop = picture ? *picture : QPixmap();
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, m_backdrop);
    // A bar widened with its window carries its picture's right edge on to the end.
    const int pw = m_backdrop.width();
    // Example: a 400-pixel-wide picture on a 600-pixel canvas has its column at x 399 stretched
    // over x 400 to 599.
    if (width() > pw && pw > 0)
        p.drawPixmap(QRect(pw, 0, width() - pw, m_backdrop.height()), m_backdrop, QRect(pw - 1, 0, 1, m_backdrop.height()));
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
    // Positions are in canvas coordinates, rounded to whole pixels.
    emit mouseDown(e->position().toPoint());
}

void Canvas::mouseReleaseEvent(QMouseEvent* e)
{
    emit mouseUp(e->position().toPoint());
}

void Canvas::enterEvent(QEnterEvent*)
{
    emit mouseEnter();
}

void Canvas::leaveEvent(QEvent*)
{
    emit mouseExit();
}

} // namespace wc

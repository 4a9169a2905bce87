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
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (!m_backdrop || m_backdrop->isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, *m_backdrop);
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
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

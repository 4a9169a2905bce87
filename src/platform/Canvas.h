#pragma once

#include <QWidget>

class QPixmap;

namespace wc {

// A drawing area with an optional backdrop picture and mouse events. It takes no
// focus unless asked to.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    // The picture is shared, not copied; nullptr removes the backdrop.
    void setBackdrop(const QPixmap* picture);
    const QPixmap* backdrop() const { return m_backdrop; }

signals:
    void mouseDown(QPoint pos);
    void mouseUp(QPoint pos);
    void mouseEnter();
    void mouseExit();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    const QPixmap* m_backdrop = nullptr;
};

} // namespace wc

#pragma once

#include <QPixmap>
#include <QWidget>

namespace wc {

// A drawing area with an optional backdrop picture and mouse events. It takes no
// focus unless asked to.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);
    // The canvas keeps its own handle on the picture (a QPixmap shares its pixels, so
    // nothing is copied): it draws it even after the picture given is gone. nullptr
    // removes the backdrop.
    void setBackdrop(const QPixmap* picture);
    // Which picture was given last, nullptr for none: for comparing with a picture
    // accessor only; the canvas never reads through it.
    const QPixmap* backdrop() const { return m_source; }
    // The picture the canvas draws.
    const QPixmap& backdropPicture() const { return m_backdrop; }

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
    const QPixmap* m_source = nullptr;
    QPixmap m_backdrop;
};

} // namespace wc

// The canvas: its backdrop picture and the right edge carried on when it is wider.
#include "platform/Canvas.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

using wc::Canvas;

namespace {

QPixmap twoColours(QSize size, QColor left, QColor rightEdge)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(left);
    for (int y = 0; y < size.height(); ++y)
        img.setPixelColor(size.width() - 1, y, rightEdge);
    return QPixmap::fromImage(img);
}

TEST(Canvas, DrawsItsPictureAfterThePictureGivenIsGone)
{
    Canvas canvas;
    canvas.resize(10, 10);
    auto picture = std::make_unique<QPixmap>(twoColours({10, 10}, Qt::red, Qt::red));
    canvas.setBackdrop(picture.get());
    EXPECT_EQ(canvas.backdrop(), picture.get());
    // The picture's owner frees it (as a picture cache's reset does) and puts another
    // in its place.
    picture.reset();
    auto other = std::make_unique<QPixmap>(twoColours({10, 10}, Qt::blue, Qt::blue));
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.backdropPicture().size(), QSize(10, 10));
}

TEST(Canvas, NoPictureDrawsNothingAndAWiderCanvasRepeatsTheRightEdge)
{
    Canvas canvas;
    canvas.resize(30, 10);
    canvas.setBackdrop(nullptr);
    EXPECT_EQ(canvas.backdrop(), nullptr);
    EXPECT_TRUE(canvas.backdropPicture().isNull());

    const QPixmap picture = twoColours({10, 10}, Qt::red, Qt::green);
    canvas.setBackdrop(&picture);
    const QImage shown = canvas.grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(9, 5), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(25, 5), QColor(Qt::green));

    canvas.setBackdrop(nullptr);
    EXPECT_TRUE(canvas.backdropPicture().isNull());
}

} // namespace

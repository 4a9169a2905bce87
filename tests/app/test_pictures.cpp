/*
 * Tests that each picture accessor loads its file from the resources folder at the size its
 * control expects and returns one cached pointer per name. It also checks that masks and white
 * areas become transparent, that two font families draw real glyphs, and that the file-type
 * registry lists seven types. Each picture test picks a folder with setResourcesFolderOverride.
 * The fixture clears the cache before and after every test and undoes the override afterwards, so
 * no test sees another's pictures. Tests that change files work on a copy in a temporary folder.
 */
#include "TestEnv.h"

#include "app/Pictures.h"
#include "platform/Canvas.h"
#include "platform/FileTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace wc;

namespace {

class PicturesTest : public ::testing::Test {
protected:
    // Starting from an empty cache means every accessor call in the test loads from the folder
    // that test chose.
    void SetUp() override { Pictures::clearCacheForTesting(); }
    void TearDown() override
    {
        // The override is undone before the cache is cleared, so no later test inherits this
        // test's folder or pictures.
        Pictures::setResourcesFolderOverride(QString());
        Pictures::clearCacheForTesting();
    }
    // A private copy of the pictures folder, so a test may change it.
    QString copyOfPictures(QTemporaryDir& dir)
    {
        const QDir source(test::sourcePicturesDir());
        // Copies every name Pictures::fileNames lists, so the copy matches the source folder until
        // a test removes a file from it.
        for (const QString& f : Pictures::fileNames())
            QFile::copy(source.filePath(f), dir.filePath(f));
        return dir.path();
    }
};

// One row per accessor: a label for the failure trace, the accessor itself, and the pixel size the
// loaded picture must have.
struct Accessor {
    const char* name;
    const QPixmap* (*get)();
    QSize size;
};

// Sizes are the sizes of the controls that show each picture, for example 800 by 39 for the search
// bar and 32 by 32 for the toolbar icons.
const Accessor kAccessors[] = {
    {"joborder", &joborder, {16, 16}},        {"searchbar", &searchbar, {800, 39}},
    {"searchbarfocus", &searchbarfocus, {800, 39}}, {"newticket", &newticket, {32, 32}},
    {"newticketmask1", &newticketmask1, {32, 32}}, {"printer", &printer, {32, 32}},
    {"printermask", &printermask, {32, 32}},  {"DeleteTicket", &DeleteTicket, {32, 32}},
    {"deleteiconmask", &deleteiconmask, {32, 32}}, {"EmailTicket", &EmailTicket, {32, 32}},
    {"EmailTicketmask", &EmailTicketmask, {32, 32}}, {"Listview", &Listview, {32, 32}},
    {"CustomerList", &CustomerList, {32, 32}}, {"topbar", &topbar, {800, 27}},
    {"backtolist", &backtolist, {56, 21}},    {"gotolistdark", &gotolistdark, {56, 21}},
    {"generaldark", &generaldark, {116, 21}}, {"generalight", &generalight, {116, 21}},
    {"invoicedark", &invoicedark, {123, 21}}, {"invoicelight", &invoicelight, {123, 21}},
    {"suppliesdark", &suppliesdark, {124, 21}}, {"supplieslight", &supplieslight, {124, 21}},
    {"vendordark", &vendordark, {125, 21}},   {"vendorlight", &vendorlight, {124, 21}},
    {"shippingdark", &shippingdark, {143, 21}}, {"shippinglight", &shippinglight, {143, 21}},
    {"leftarrow", &leftarrow, {24, 24}},      {"leftarrowdark", &leftarrowdark, {24, 24}},
    {"rightarrow", &rightarrow, {24, 24}},    {"rightarrowdark", &rightarrowdark, {24, 24}},
    {"wellgraphic1", &wellgraphic1, {180, 35}}, {"aboutbackdrop", &aboutbackdrop, {713, 340}},
};

TEST_F(PicturesTest, EveryPictureLoadsAtItsControlsSize)
{
    Pictures::setResourcesFolderOverride(test::sourcePicturesDir());
    // SCOPED_TRACE names the picture in any failure, and ASSERT_NE ends the test at the first
    // missing picture before it is dereferenced.
    for (const Accessor& a : kAccessors) {
        SCOPED_TRACE(a.name);
        const QPixmap* p = a.get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->size(), a.size);
        // Comparing pointers, not images, proves the cache returns the same object rather than a
        // fresh load.
        EXPECT_EQ(a.get(), p) << "a second call gives the same picture";
    }
}

TEST_F(PicturesTest, DefaultFolderIsResourcesBesideTheExecutablesFolder)
{
    QDir dir(QCoreApplication::applicationDirPath());
    // The expected path is the executable's folder, up one level, then Resources; /opt/wc/bin/app
    // would give /opt/wc/Resources.
    dir.cdUp();
    EXPECT_EQ(Pictures::resourcesFolder(), dir.filePath(QStringLiteral("Resources")));
}

TEST_F(PicturesTest, AMissingPictureIsNotCachedAndIsTriedAgain)
{
    QTemporaryDir dir;
    const QString folder = copyOfPictures(dir);
    QFile::remove(dir.filePath(QStringLiteral("topbar.png")));
    Pictures::setResourcesFolderOverride(folder);
    // Two failing calls in a row show that a miss is not remembered as a null result.
    EXPECT_EQ(topbar(), nullptr);
    EXPECT_EQ(topbar(), nullptr);
    ASSERT_TRUE(QFile::copy(QDir(test::sourcePicturesDir()).filePath(QStringLiteral("topbar.png")),
                            dir.filePath(QStringLiteral("topbar.png"))));
    const QPixmap* p = topbar();
    ASSERT_NE(p, nullptr);
    // Removing the file after a good load shows the cache no longer reads the folder for this
    // name.
    QFile::remove(dir.filePath(QStringLiteral("topbar.png")));
    EXPECT_EQ(topbar(), p) << "once loaded the picture stays";
}

TEST_F(PicturesTest, ACanvasKeepsItsPictureThroughACacheReset)
{
    Pictures::setResourcesFolderOverride(test::sourcePicturesDir());
    Canvas canvas;
    canvas.resize(24, 24);
    const QPixmap* arrow = leftarrow();
    ASSERT_NE(arrow, nullptr);
    canvas.setBackdrop(arrow);
    // What the canvas draws before the cache reset is the reference for the check at the end.
    const QImage before = canvas.grab().toImage();

    // The cache forgets the picture and loads another under the same name.
    QTemporaryDir dir;
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("leftarrow.png"))));
    // Clearing the cache and switching folders makes the next leftarrow() load the all-red file
    // instead of the original arrow.
    Pictures::clearCacheForTesting();
    Pictures::setResourcesFolderOverride(dir.path());
    ASSERT_NE(leftarrow(), nullptr);
    // A red pixel at (5,5) proves the new file was loaded rather than the old picture returned.
    EXPECT_EQ(leftarrow()->toImage().pixelColor(5, 5), QColor(Qt::red));

    // The canvas must still draw the first pixmap, so clearing the cache must not free pictures it
    // has already handed out.
    EXPECT_EQ(canvas.grab().toImage(), before) << "the canvas still draws the picture it was given";
    EXPECT_EQ(canvas.backdrop(), arrow) << "the accessor's pointer stays valid";
}

TEST_F(PicturesTest, AMissingFolderGivesNothing)
{
    Pictures::setResourcesFolderOverride(test::homeDir() + QStringLiteral("/no/such/folder"));
    EXPECT_EQ(searchbar(), nullptr);
}

TEST_F(PicturesTest, MaskedPictureLoadsWithoutItsMaskAndStaysOpaque)
{
    QTemporaryDir dir;
    copyOfPictures(dir);
    // With printermask.jpg gone, printer() still loads, only without alpha, and is cached like any
    // other picture.
    QFile::remove(dir.filePath(QStringLiteral("printermask.jpg")));
    Pictures::setResourcesFolderOverride(dir.path());
    const QPixmap* p = printer();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->hasAlpha());
    EXPECT_EQ(printer(), p);
}

TEST_F(PicturesTest, MaskWhiteIsTransparentAndBlackOpaque)
{
    Pictures::setResourcesFolderOverride(test::sourcePicturesDir());
    const QImage mask = printermask()->toImage();
    const QImage pic = printer()->toImage();
    ASSERT_EQ(mask.size(), pic.size());
    int checked = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // Only near-white (above 250) and near-black (below 5) mask pixels are checked; grey
            // pixels between them are not tested.
            const int g = qGray(mask.pixel(x, y));
            if (g > 250) {
                EXPECT_LE(qAlpha(pic.pixel(x, y)), 5);
                ++checked;
            } else if (g < 5) {
                EXPECT_GE(qAlpha(pic.pixel(x, y)), 250);
                ++checked;
            }
        }
    }
    // Fails if the mask holds no pure white or black pixels, in which case the loop would have
    // checked nothing.
    EXPECT_GT(checked, 0);
    // The mask picture itself is unchanged by its use.
    EXPECT_FALSE(printermask()->hasAlpha());
}

TEST_F(PicturesTest, JobOrderIconIsTransparentWhereWhite)
{
    Pictures::setResourcesFolderOverride(test::sourcePicturesDir());
    QImage source(QDir(test::sourcePicturesDir()).filePath(QStringLiteral("joborder.gif")));
    const QImage pic = joborder()->toImage();
    // The alpha bits are masked off so only the colour is compared; a white corner in the gif must
    // come out fully transparent.
    ASSERT_EQ(source.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 0);
}

TEST(Fonts, TextRendersAsGlyphsNotEmptyBoxes)
{
    ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no fonts installed";
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QFontDatabase::families().contains(family));
        QFont font(family, 14);
        QFontMetrics fm(font);
        EXPECT_TRUE(fm.inFont(QLatin1Char('W')));
        // "I" and "W" differ in ink when real glyphs are drawn; empty boxes look alike.
        auto ink = [&](QChar c) {
            QImage img(40, 40, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(5, 30, QString(c));
            p.end();
            // Counts pixels darker than mid-grey as ink on a white 40 by 40 image.
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            return dark;
        };
        const int i = ink(QLatin1Char('I'));
        const int w = ink(QLatin1Char('W'));
        EXPECT_GT(i, 0);
        // The 10-pixel margin makes the test fail when both letters draw as the same empty box.
        EXPECT_GT(w, i + 10);
    }
}

TEST(FileTypes, SevenTypesWithTheirCodes)
{
    // Order matters: index 0 must be text and index 5 image/tiff.
    const QList<FileType> types = FileTypes::registered();
    ASSERT_EQ(types.size(), 7);
    EXPECT_EQ(types[0].name, QStringLiteral("text"));
    EXPECT_EQ(types[0].extensions, QString());
    EXPECT_EQ(types[0].macType, QStringLiteral("TEXT"));
    EXPECT_EQ(types[0].macCreator, QString());
    EXPECT_EQ(types[5].name, QStringLiteral("image/tiff"));
    EXPECT_EQ(types[5].extensions, QStringLiteral(".jfx;.tif;.tiff"));
    EXPECT_EQ(types[5].macCreator, QStringLiteral("????"));
    // The text type has no extension, so its dialog admits every file.
    EXPECT_EQ(FileTypes::dialogFilter(QStringLiteral("text")), QStringLiteral("text (*)"));
    // The filter is the type name followed by its extensions as wildcards in parentheses.
    EXPECT_EQ(FileTypes::dialogFilter(QStringLiteral("image/png")), QStringLiteral("image/png (*.png)"));
}

} // namespace

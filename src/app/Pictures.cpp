/*
 * Loads the program's pictures on first use and keeps them. Each accessor that WC_PICTURE makes
 * owns a static Slot and calls load. On its first try, load records the slot in allSlots, reads
 * the file from resourcesFolder through loadFile, prepares the picture (white made transparent, or
 * alpha taken from a mask picture got through the mask's own accessor) and keeps it in the slot.
 * The pointer returned is to the slot's pixmap, which lives until the program ends; a failed load
 * leaves the slot not loaded, so the next call tries again. clearCacheForTesting walks the
 * recorded slots to empty them, and setResourcesFolderOverride changes the folder the files are
 * read from.
 */
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <memory>
#include <vector>

namespace wc {

namespace {

// While empty, resourcesFolder uses the default place.
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

enum class Prep { None, Transparent, Mask };

// A picture's place in the cache. It lives as long as the program, so the pointer an
// accessor gives never dangles: a reset empties the picture, it does not free it.
struct Slot {
    QPixmap pic;
    // Set only after a successful load; a failed try leaves it false, so the next call reads the
    // file again.
    bool loaded = false;
};

std::vector<Slot*>& allSlots()
{
    // A slot is recorded only once load has run for it, so clearCacheForTesting touches only
    // pictures that were already asked for.
    static std::vector<Slot*> registered;
    return registered;
}

QPixmap loadFile(const QString& fileName)
{
    const QString folder = Pictures::resourcesFolder();
    // A missing folder, or a path that is not a directory, gives a null pixmap, which load treats
    // as a failure.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QImage image(QDir(folder).filePath(fileName));
    // A missing or unreadable file gives a null image, and so a null pixmap.
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image);
}

// White pixels become transparent.
void makeWhiteTransparent(QPixmap& pic)
{
    // MaskInColor makes only pixels that are exactly white transparent; near-white pixels stay
    // opaque.
    pic.setMask(pic.createMaskFromColor(Qt::white, Qt::MaskInColor));
}

// Black in the mask keeps a pixel opaque, white makes it transparent, greys between.
void applyMask(QPixmap& pic, const QPixmap* mask)
{
    if (!mask || mask->isNull())
        return; // the picture stays fully opaque
    // ARGB32 lets each pixel's alpha be written; the mask is read as RGB32 only for its grey
    // level.
    QImage img = pic.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask->toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const auto* mrow = y < m.height() ? reinterpret_cast<const QRgb*>(m.constScanLine(y)) : nullptr;
        for (int x = 0; x < img.width(); ++x) {
            // A black mask pixel gives alpha 255, white gives 0, grey 128 gives 127; pixels beyond
            // the mask's width or height stay opaque.
            const int alpha = (mrow && x < m.width()) ? 255 - qGray(mrow[x]) : 255;
            // The mask's alpha is multiplied by the picture's own: alpha 200 under mask alpha 127
            // gives 200 * 127 / 255 = 99 in integer arithmetic.
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha * qAlpha(row[x]) / 255);
        }
    }
    pic = QPixmap::fromImage(img);
}

const QPixmap* load(Slot& slot, const char* fileName, Prep prep, const QPixmap* (*maskAccessor)() = nullptr)
{
    if (slot.loaded)
        return &slot.pic;
    // The search keeps a slot from being recorded twice when a failed picture is tried again.
    if (std::find(allSlots().begin(), allSlots().end(), &slot) == allSlots().end())
        allSlots().push_back(&slot);
    QPixmap pic = loadFile(QString::fromLatin1(fileName));
    if (pic.isNull())
        return nullptr;
    if (prep == Prep::Transparent)
        makeWhiteTransparent(pic);
    else if (prep == Prep::Mask && maskAccessor)
        applyMask(pic, maskAccessor());
    slot.pic = pic;
    slot.loaded = true;
    return &slot.pic;
}

// fileNames() gives out this list, which is separate from the WC_PICTURE lines below.
const QStringList kFileNames = {
    QStringLiteral("joborder.gif"), QStringLiteral("searchbar.tiff"), QStringLiteral("searchbarfocus.tiff"),
    QStringLiteral("newticket.tiff"), QStringLiteral("newticketmask.jpg"), QStringLiteral("printer.jpg"),
    QStringLiteral("printermask.jpg"), QStringLiteral("deleteicon.tiff"), QStringLiteral("deleteiconmask.tiff"),
    QStringLiteral("EmailTicket.tiff"), QStringLiteral("EmailTicketmask.tiff"), QStringLiteral("Listview.tiff"),
    QStringLiteral("CustomerList.tiff"), QStringLiteral("topbar.png"), QStringLiteral("backtolist.png"),
    QStringLiteral("gotolistdark.png"), QStringLiteral("generaldark.png"), QStringLiteral("generalight.png"),
    QStringLiteral("invoicedark.png"), QStringLiteral("invoicelight.png"), QStringLiteral("suppliesdark.png"),
    QStringLiteral("supplieslight.png"), QStringLiteral("vendordark.png"), QStringLiteral("vendorlight.png"),
    QStringLiteral("shippingdark.png"), QStringLiteral("shippinglight.png"), QStringLiteral("leftarrow.png"),
    QStringLiteral("leftarrowdark.png"), QStringLiteral("rightarrow.png"), QStringLiteral("rightarrowdark.png"),
    QStringLiteral("wellgraphic1.png"), QStringLiteral("aboutbackdrop.png"),
};

} // namespace

// Each accessor gets its own function-local static Slot, made on its first call; the mask argument
// is another accessor, so the mask is loaded only when the picture that needs it is.
#define WC_PICTURE(accessor, file, prep, mask)            \
    const QPixmap* accessor()                             \
    {                                                     \
        static Slot slot;                                 \
        return load(slot, file, prep, mask);              \
    }

// Each mask accessor is defined before the picture that names it.
WC_PICTURE(joborder, "joborder.gif", Prep::Transparent, nullptr)
WC_PICTURE(searchbar, "searchbar.tiff", Prep::None, nullptr)
WC_PICTURE(searchbarfocus, "searchbarfocus.tiff", Prep::None, nullptr)
WC_PICTURE(newticketmask1, "newticketmask.jpg", Prep::None, nullptr)
WC_PICTURE(newticket, "newticket.tiff", Prep::Mask, &newticketmask1)
WC_PICTURE(printermask, "printermask.jpg", Prep::None, nullptr)
WC_PICTURE(printer, "printer.jpg", Prep::Mask, &printermask)
WC_PICTURE(deleteiconmask, "deleteiconmask.tiff", Prep::None, nullptr)
WC_PICTURE(DeleteTicket, "deleteicon.tiff", Prep::Mask, &deleteiconmask)
WC_PICTURE(EmailTicketmask, "EmailTicketmask.tiff", Prep::None, nullptr)
WC_PICTURE(EmailTicket, "EmailTicket.tiff", Prep::Mask, &EmailTicketmask)
WC_PICTURE(Listview, "Listview.tiff", Prep::None, nullptr)
WC_PICTURE(CustomerList, "CustomerList.tiff", Prep::None, nullptr)
WC_PICTURE(topbar, "topbar.png", Prep::None, nullptr)
WC_PICTURE(backtolist, "backtolist.png", Prep::None, nullptr)
WC_PICTURE(gotolistdark, "gotolistdark.png", Prep::None, nullptr)
WC_PICTURE(generaldark, "generaldark.png", Prep::None, nullptr)
WC_PICTURE(generalight, "generalight.png", Prep::None, nullptr)
WC_PICTURE(invoicedark, "invoicedark.png", Prep::None, nullptr)
WC_PICTURE(invoicelight, "invoicelight.png", Prep::None, nullptr)
WC_PICTURE(suppliesdark, "suppliesdark.png", Prep::None, nullptr)
WC_PICTURE(supplieslight, "supplieslight.png", Prep::None, nullptr)
WC_PICTURE(vendordark, "vendordark.png", Prep::None, nullptr)
WC_PICTURE(vendorlight, "vendorlight.png", Prep::None, nullptr)
WC_PICTURE(shippingdark, "shippingdark.png", Prep::None, nullptr)
WC_PICTURE(shippinglight, "shippinglight.png", Prep::None, nullptr)
WC_PICTURE(leftarrow, "leftarrow.png", Prep::None, nullptr)
WC_PICTURE(leftarrowdark, "leftarrowdark.png", Prep::None, nullptr)
WC_PICTURE(rightarrow, "rightarrow.png", Prep::None, nullptr)
WC_PICTURE(rightarrowdark, "rightarrowdark.png", Prep::None, nullptr)
WC_PICTURE(wellgraphic1, "wellgraphic1.png", Prep::None, nullptr)
WC_PICTURE(aboutbackdrop, "aboutbackdrop.png", Prep::None, nullptr)

#undef WC_PICTURE

namespace Pictures {

QString resourcesFolder()
{
    // A folder that was set wins over the default.
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    QDir dir(QCoreApplication::applicationDirPath());
    // cdUp fails when there is no parent folder, and then no picture can load. For example, an
    // executable in /opt/wc/bin gives /opt/wc/Resources.
    if (!dir.cdUp())
        return QString();
    return dir.filePath(QStringLiteral("Resources"));
}

// Setting the empty text makes resourcesFolder use the default place again.
void setResourcesFolderOverride(const QString& folder) { overrideFolder() = folder; }

QStringList fileNames() { return kFileNames; }

void clearCacheForTesting()
{
    // The slots themselves stay, so pointers already given out remain valid and show an empty
    // picture until the next call loads it again.
    for (Slot* s : allSlots()) {
        s->pic = QPixmap();
        s->loaded = false;
    }
}

} // namespace Pictures
} // namespace wc

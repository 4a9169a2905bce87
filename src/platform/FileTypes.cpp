/*
 * Holds the program's file types in one static list that initialize() fills and release() empties,
 * looks types up by exact name, and turns a type's extension list into a Qt file-dialog filter.
 */
#include "platform/FileTypes.h"

namespace wc::FileTypes {

namespace {
QList<FileType>& registry()
{
    static QList<FileType> types;
    return types;
}
} // namespace

void initialize()
{
    registry() = {
        {QStringLiteral("text"), QString(), QStringLiteral("TEXT"), QString()},
        {QStringLiteral("image/jpeg"), QStringLiteral(".jfif;.jpe;.jpeg;.jpg"), QStringLiteral("JPEG"), QStringLiteral("prvw")},
        {QStringLiteral("image/gif"), QStringLiteral(".gif"), QStringLiteral("GIFf"), QStringLiteral("prvw")},
        {QStringLiteral("image/pict"), QStringLiteral(".pict;.pic;.pct"), QStringLiteral("PICT"), QStringLiteral("ttxt")},
        {QStringLiteral("image/png"), QStringLiteral(".png"), QStringLiteral("PNGf"), QStringLiteral("ogle")},
        {QStringLiteral("image/tiff"), QStringLiteral(".jfx;.tif;.tiff"), QStringLiteral("TIFF"), QStringLiteral("????")},
        {QStringLiteral("image/x-bmp"), QStringLiteral(".bmp"), QStringLiteral("BMPf"), QStringLiteral("ogle")},
    };
}

void release() { registry().clear(); }

// Linear search by exact, case-sensitive name. The pointer is into the registry itself, so it
// lasts only until initialize() or release() replaces the list.
const FileType* find(const QString& name)
{
    for (const FileType& t : registry()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

bool isRegistered(const QString& name) { return find(name) != nullptr; }

QList<FileType> registered() { return registry(); }

// For example, image/gif gives "image/gif (*.gif)", text with no extensions gives "text (*)", and
// an empty name gives "All files (*)".
QString dialogFilter(const QString& name)
{
    const FileType* type = find(name);
    if (!type || type->extensions.isEmpty())
        return QStringLiteral("%1 (*)").arg(name.isEmpty() ? QStringLiteral("All files") : name);
    QStringList patterns;
    for (const QString& ext : type->extensions.split(u';', Qt::SkipEmptyParts))
        patterns << QStringLiteral("*") + ext;
    return QStringLiteral("%1 (%2)").arg(type->name, patterns.join(u' '));
}

} // namespace wc::FileTypes

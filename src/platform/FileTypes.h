#pragma once

#include <QList>
#include <QString>

namespace wc {

// A kind of file the program knows by name; file dialogs take a type's name as
// their filter.
struct FileType {
    QString name;
    QString extensions; // each with its leading ".", separated by ";"
    QString macType;
    QString macCreator;
};

namespace FileTypes {
// Registers the program's file types; called once at start-up.
void initialize();
// Drops every registration (program end).
void release();
bool isRegistered(const QString& name);
const FileType* find(const QString& name);
QList<FileType> registered();
// The Qt name filter for a registered type: its extensions, or every file when it
// has none; unknown names also admit every file.
QString dialogFilter(const QString& name);
} // namespace FileTypes

} // namespace wc

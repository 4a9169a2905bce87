#pragma once

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace wc::SettingsWidgets {

// The controls of the two settings windows, named and placed as designed. Positions
// are in window coordinates, also for controls inside a group box.
QLabel* label(const char* name, QWidget* window, QWidget* inside, int x, int y, int w, int h, const QString& text,
              Qt::Alignment align);
QLineEdit* field(const char* name, QWidget* window, QWidget* inside, int x, int y, int w, int h);
QCheckBox* box(const char* name, QWidget* window, QWidget* inside, int x, int y, int w, int h, const QString& text);
QGroupBox* group(const char* name, QWidget* window, int x, int y, int w, int h, const QString& title);
QPushButton* button(const char* name, QWidget* window, int x, int y, int w, int h, const QString& text);

} // namespace wc::SettingsWidgets

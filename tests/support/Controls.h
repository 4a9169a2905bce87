#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wc::test {

// The control of that objectName on a window (found as the program finds it). A
// missing control fails the test at once instead of crashing it.
template <class T>
T* ctl(const QObject* window, const char* name)
{
    T* c = window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c) {
        ADD_FAILURE() << "no control " << name << " of the expected class";
        throw std::runtime_error(std::string("missing control ") + name);
    }
    return c;
}

} // namespace wc::test

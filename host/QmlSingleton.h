#pragma once

#include <QQmlEngine>

// Hands a C++ singleton's one instance to QML with C++ ownership, so the engine never deletes it.
template<typename T> T *qmlSingletonInstance()
{
    T *instance = T::instance();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

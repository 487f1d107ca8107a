#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <functional>

// Driving a real window from a test or benchmark: wait for a condition while events run, and find
// objects by name in the item tree (views made by repeaters and popups' contents are not QObject
// children of their page, so findChild misses them).
namespace marevo::test {

inline bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// An item, or a non-visual object declared in an item (a popup), with this object name.
inline QObject *findNamed(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QObject *child : root->children()) {
        if (!qobject_cast<QQuickItem *>(child) && child->objectName() == name)
            return child;
    }
    for (QQuickItem *child : root->childItems()) {
        if (QObject *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace marevo::test

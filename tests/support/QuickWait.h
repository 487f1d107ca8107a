#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

// Driving a real window from a test or benchmark: wait for a condition while events run, and find
// objects by name in the item tree (views made by repeaters and popups' contents are not QObject
// children of their page, so findChild misses them).
namespace marevo::test {

// How long a test waits for a page, an item or a state of the real application: generous, since
// the CI machine runs tests side by side on two cores. A wait ends as soon as its condition holds.
inline constexpr int kPageWaitMs = 30000;

inline bool waitFor(const std::function<bool()> &condition, int ms = kPageWaitMs)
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
    if (!root)
        return nullptr;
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

// What a screen reader hears for an item: its Accessible.name.
inline QString accessibleName(QObject *item)
{
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    return {};
}

// The top of a window's item tree, where popups hang beside the page.
inline QQuickItem *rootItem(QQuickWindow *window)
{
    QQuickItem *root = window ? window->contentItem() : nullptr;
    while (root && root->parentItem())
        root = root->parentItem();
    return root;
}

// The named item of a window once it exists (and, with `visible`, shows), or nullptr when the
// wait runs out: a test checks the result and fails, it never goes on with a null item.
inline QQuickItem *waitForItem(
    QQuickWindow *window, const QString &name, bool visible = true, int ms = kPageWaitMs)
{
    QQuickItem *found = nullptr;
    const auto ready = [&] {
        found = qobject_cast<QQuickItem *>(findNamed(rootItem(window), name));
        return found && (!visible || found->isVisible());
    };
    return waitFor(ready, ms) ? found : nullptr;
}

} // namespace marevo::test

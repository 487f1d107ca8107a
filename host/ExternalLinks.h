#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// Opens a URL with the system's default handler, but only mail, telephone and web addresses.
class ExternalLinks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ExternalLinks *instance();
    static ExternalLinks *create(QQmlEngine *, QJSEngine *);

    // True when the URL may leave the application.
    static bool isAllowed(const QString &url);

    // Hands an allowed URL to the system; returns false (and does nothing) otherwise.
    Q_INVOKABLE bool open(const QString &url);

    // Tests replace the system handler to observe what would be opened.
    using Opener = std::function<bool(const QString &)>;
    void setOpener(Opener opener);

private:
    explicit ExternalLinks(QObject *parent = nullptr);
    Opener m_opener;
};

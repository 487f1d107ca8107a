#pragma once

#include "ServiceFixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QtGlobal>
#include <memory>

// The base of the service test classes: one in-process service (ServiceFixture) for the whole
// test program, started from initTestCase with QVERIFY(startService()), and the request helpers
// the tests share.
class ServiceTestBase : public QObject
{
protected:
    static constexpr qint64 Minute = 60 * 1000;
    static constexpr qint64 Hour = 60 * Minute;

    // Starts the service with the demo world; false (with the reason as a warning) when it does
    // not start. `bibleVersions`: the versions to import (none unless the test reads the text).
    bool startService(const QStringList &bibleVersions = {}, qint64 maxUploadBytes = 1024 * 1024)
    {
        m_service = std::make_unique<ServiceFixture>(maxUploadBytes);
        m_service->setBibleVersions(bibleVersions);
        QString error;
        if (m_service->start(&error))
            return true;
        qWarning("the service did not start: %s", qPrintable(error));
        return false;
    }
    void stopService() { m_service.reset(); }

    // A fresh access token of a demo account.
    QByteArray tokenFor(const QString &handle) { return m_service->sessionFor(handle).first; }

    ServiceFixture::Reply call(const QByteArray &method, const QByteArray &path,
        const QByteArray &bearer = {}, const QByteArray &body = {})
    {
        return m_service->send({.method = method, .path = path, .body = body, .bearer = bearer});
    }
    ServiceFixture::Reply call(
        const QByteArray &method, const QByteArray &path, const QByteArray &bearer, const QJsonObject &body)
    {
        return call(method, path, bearer, json(body));
    }

    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    std::unique_ptr<ServiceFixture> m_service;
};

#pragma once

#include "BibleReferences.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The book catalogue and reference format as QML reads them.
class BibleCatalogue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList books READ books CONSTANT)
    Q_PROPERTY(QVariantList categories READ categories CONSTANT)
    // Names the text the Bible screens read first (a build setting).
    Q_PROPERTY(QString badge READ badge CONSTANT)

public:
    using QObject::QObject;

    // id, name, abbreviation, category, testament, chapters
    static QVariantMap bookMap(const marevo::bible::BibleBook &book);
    static QVariantList books();
    static QVariantList categories();

    static QString badge();

    // The search screen's address for what was typed, or nothing when it is blank.
    Q_INVOKABLE static QString searchAddress(const QString &text);
    // The book with this id, or an empty map.
    Q_INVOKABLE static QVariantMap find(const QString &id);
    // "Juan 3:16"
    Q_INVOKABLE static QString reference(const QString &bookName, int chapter, int verse);
};

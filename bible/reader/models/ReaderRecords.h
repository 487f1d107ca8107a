#pragma once

#include <QMetaType>
#include <QString>

// The reader's list records, read once from the service's answers.

// A Bible version the service holds.
struct BibleVersionRecord
{
    Q_GADGET
    Q_PROPERTY(QString versionId MEMBER versionId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString abbreviation MEMBER abbreviation)

public:
    QString versionId;
    QString name;
    QString abbreviation;
    bool operator==(const BibleVersionRecord &) const = default;
};

// A verse another verse points to: its reference text and the reader address that opens it.
struct CrossReferenceRecord
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString href MEMBER href)

public:
    QString label;
    QString href;
    bool operator==(const CrossReferenceRecord &) const = default;
};

// The signed-in user's note on a verse of the chapter.
struct AnnotationRecord
{
    Q_GADGET
    Q_PROPERTY(int verse MEMBER verse)
    Q_PROPERTY(QString content MEMBER content)

public:
    int verse = 0;
    QString content;
    bool operator==(const AnnotationRecord &) const = default;
};

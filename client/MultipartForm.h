#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QHttpMultiPart;
class QObject;

// A multipart form described by value, so it can be sent again (a request repeated after a
// session renewal needs a fresh body). File parts are streamed from disk.
struct MultipartForm
{
    struct Part
    {
        QByteArray name;
        QByteArray value; // for a text field
        QString filePath; // for a file: read from disk while sending
        QString fileName; // the name announced for a file (defaults to the file's own)
        QByteArray contentType;
    };
    QList<Part> parts;

    void addField(const QByteArray &name, const QByteArray &value)
    {
        parts.append({name, value, {}, {}, {}});
    }
    void addFile(const QByteArray &name, const QString &filePath, const QString &fileName = {},
        const QByteArray &contentType = {})
    {
        parts.append({name, {}, filePath, fileName, contentType});
    }

    // Builds the body; nullptr (with *error set) when a file cannot be opened.
    QHttpMultiPart *build(QObject *parent, QString *error) const;
};

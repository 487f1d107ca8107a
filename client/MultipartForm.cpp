/*
 * Turns the value description into a new QHttpMultiPart on each call to build, so one
 * MultipartForm can yield several bodies. Text parts carry their bytes directly, while file parts
 * open a QFile that the multipart owns and stream from it.
 */
#include "MultipartForm.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>

QHttpMultiPart *MultipartForm::build(QObject *parent, QString *error) const
{
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType, parent);
    for (const Part &p : parts) {
        QHttpPart part;
        if (p.filePath.isEmpty()) {
            part.setHeader(
                QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"" + p.name + "\""));
            part.setBody(p.value);
        } else {
            // The file is parented to multi, so it is freed along with the body, including by the
            // delete on failure.
            auto *file = new QFile(p.filePath, multi);
            if (!file->open(QIODevice::ReadOnly)) {
                *error = file->errorString();
                // Deleting multi also deletes the files already opened for earlier parts.
                delete multi;
                return nullptr;
            }
            QString fileName = p.fileName.isEmpty() ? QFileInfo(p.filePath).fileName() : p.fileName;
            // A double quote would end the quoted filename early, so each one becomes a single
            // quote: a"b.txt is sent as a'b.txt.
            fileName.replace(u'"', u'\'');
            // Without a given type, the type is guessed from the file through QMimeDatabase.
            const QByteArray type = p.contentType.isEmpty()
                ? QMimeDatabase().mimeTypeForFile(p.filePath).name().toUtf8()
                : p.contentType;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                QByteArray("form-data; name=\"" + p.name + "\"; filename=\"" + fileName.toUtf8() + "\""));
            part.setHeader(QNetworkRequest::ContentTypeHeader, type);
            part.setBodyDevice(file);
        }
        multi->append(part);
    }
    return multi;
}

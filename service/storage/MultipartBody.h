#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// A parsed multipart/form-data body. Parts point into the body, which must outlive the form
// (a file part can be hundreds of megabytes: it is never copied).
class MultipartBody
{
public:
    struct Part
    {
        QByteArray name;
        // As the sender wrote it; metadata only, never a path.
        QString fileName;
        bool isFile = false;
        QByteArray contentType;
        QByteArrayView data;
    };

    // None when the content type is not multipart with a boundary, or the body is malformed.
    static std::optional<MultipartBody> parse(const QByteArray &contentTypeHeader, const QByteArray &body);

    const QList<Part> &parts() const { return m_parts; }

private:
    QList<Part> m_parts;
};

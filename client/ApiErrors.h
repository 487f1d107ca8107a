#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <stdexcept>

// A non-2xx answer of the service: the text to show and the HTTP status.
class ApiResponseError : public std::exception
{
public:
    ApiResponseError(QString message, int statusCode, bool fromService = false)
        : m_message(std::move(message))
        , m_statusCode(statusCode)
        , m_fromService(fromService)
        , m_what(m_message.toUtf8())
    {
    }
    static QString name() { return QStringLiteral("ApiResponseError"); }
    const QString &message() const { return m_message; }
    int statusCode() const { return m_statusCode; }
    // Whether the text is the service's own, not the status table's.
    bool fromService() const { return m_fromService; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_statusCode;
    bool m_fromService;
    QByteArray m_what;
};

// The request never got an answer: no connection, name resolution, time-out, abort.
class TransportError : public std::runtime_error
{
public:
    TransportError(int networkError, const QString &text)
        : std::runtime_error(text.toStdString())
        , m_networkError(networkError)
    {
    }
    int networkError() const { return m_networkError; }

private:
    int m_networkError;
};

// A success answer whose body is not JSON.
class JsonParseError : public std::runtime_error
{
public:
    explicit JsonParseError(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

// The object store refused or never received an upload; status 0 for a transport failure.
class UploadError : public std::runtime_error
{
public:
    explicit UploadError(int status)
        : std::runtime_error("upload failed with status " + std::to_string(status))
        , m_status(status)
    {
    }
    int status() const { return m_status; }

private:
    int m_status;
};

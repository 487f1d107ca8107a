/*
 * Checks the client's pure helpers without any service: signRequest against fixed HMAC-SHA256
 * vectors, the status and screen texts in ErrorMessages, errorText's choice between service words
 * and fallbacks, and orderedMembers, which lists an object's members in source order. Each slot is
 * data-driven where rows differ only in inputs.
 */
#include "ApiErrors.h"
#include "ErrorMessages.h"
#include "OrderedJson.h"
#include "RequestSigner.h"

#include <QtTest>

using namespace marevo::client;

class TestClientPure : public QObject
{
    Q_OBJECT

private slots:
    // Vectors computed outside the code base (openssl dgst -sha256 -hmac).
    void signature_data()
    {
        // The rows vary one thing at a time: a path with a query, a lowercase method with a UTF-8
        // body, and a non-ASCII key with a percent escape left as written.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("t");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("get, query not signed")
            << QByteArray("clave-de-prueba") << QByteArray("GET")
            << "/api/organizations/o1/courses?page=2&limit=10" << kEmptyBodyText << qint64(1700000000000)
            << QByteArray("195b521baaae35f0234031880604480e8245692bb0446eeeec26582d1f4bdcbd");
        QTest::newRow("post body, utf-8")
            << QByteArray("clave-de-prueba") << QByteArray("post") << "/api/organizations"
            << QByteArray(R"({"name":"Iglesia Central","tags":["á"]})") << qint64(1700000000123)
            << QByteArray("a63d8950d112d883fdfa36061068ad1f78c6e7131059d358896f21a1929fb7ae");
        QTest::newRow("escapes stay as written, utf-8 key")
            << QString("ñ").toUtf8() << QByteArray("DELETE") << "/api/a%20b?x=1" << kEmptyBodyText
            << qint64(1) << QByteArray("32e3e71f01afc19888873bda1b489b9acf56622ce16be461fc2a531a6690e63f");
    }
    void signature()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(qint64, t);
        QFETCH(QByteArray, expected);
        const Signature s = signRequest(key, method, path, body, t);
        // The timestamp travels as the decimal text of t.
        QCOMPARE(s.timestamp, QByteArray::number(t));
        QCOMPARE(s.signature, expected);
    }

    void messages_data()
    {
        // status_text is statusMessage's wording; screen_text is what screenErrorMessage shows for
        // an ApiResponseError of that status.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("status_text");
        QTest::addColumn<QString>("screen_text");
        const QString wrong = "Algo salió mal, inténtalo de nuevo en un momento";
        const QString down = "El servicio no está disponible, inténtalo de nuevo en un momento";
        QTest::newRow("400") << 400 << wrong << "Revisa los datos e inténtalo de nuevo.";
        // On screens a bare 401 reads as the generic failure, not a wrong password; only
        // statusMessage gives the sign-in wording.
        QTest::newRow("401") << 401 << "Correo electrónico o contraseña incorrectos" << wrong + ".";
        QTest::newRow("403") << 403 << "No tienes permiso para realizar esta acción"
                             << "No tienes permiso para realizar esta acción.";
        QTest::newRow("404") << 404 << "No encontramos lo que buscabas"
                             << "No encontramos lo que buscabas.";
        QTest::newRow("409") << 409 << wrong << "Ya existe un registro con esos datos.";
        QTest::newRow("422") << 422 << wrong << "Revisa los datos e inténtalo de nuevo.";
        QTest::newRow("429") << 429 << "Demasiadas solicitudes, espera un momento e inténtalo de nuevo"
                             << wrong + ".";
        QTest::newRow("500") << 500 << wrong << wrong + ".";
        // 502 and 503 share the "service unavailable" status text but fall back to the generic
        // sentence on screen.
        QTest::newRow("502") << 502 << down << wrong + ".";
        QTest::newRow("503") << 503 << down << wrong + ".";
        QTest::newRow("418") << 418 << wrong << wrong + ".";
    }
    void messages()
    {
        QFETCH(int, status);
        QFETCH(QString, status_text);
        QFETCH(QString, screen_text);
        QCOMPARE(statusMessage(status), status_text);
        // The error's message is "x" in every row and never appears, so the screen text depends
        // only on the status.
        QCOMPARE(screenErrorMessage(std::make_exception_ptr(ApiResponseError("x", status))), screen_text);
    }
    void screenTextForOtherFailures()
    {
        const QString fallback = "Algo salió mal, inténtalo de nuevo en un momento.";
        // A transport failure and a null exception_ptr both produce the generic sentence with its
        // closing period.
        QCOMPARE(screenErrorMessage(std::make_exception_ptr(TransportError(1, "refused"))), fallback);
        QCOMPARE(screenErrorMessage(std::exception_ptr()), fallback);
    }

    // One text function: the service's own words win; a bare status reads as the call asks, so
    // only the account forms take a bare 401 for a wrong password.
    void errorText_data()
    {
        // kind picks how the error is built: 0 service text, 1 bare status, 2 not a service error.
        QTest::addColumn<int>("kind"); // 0 service text, 1 bare status, 2 not a service error
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("tableText");
        QTest::addColumn<QString>("expected");
        const QString own = "Texto propio.";
        QTest::newRow("service text") << 0 << 404 << false << "Curso no encontrado";
        QTest::newRow("service text, account form") << 0 << 401 << true << "Curso no encontrado";
        QTest::newRow("bare 401 elsewhere") << 1 << 401 << false << own;
        QTest::newRow("bare 401 at sign-in")
            << 1 << 401 << true << "Correo electrónico o contraseña incorrectos";
        QTest::newRow("bare 500") << 1 << 500 << false << own;
        QTest::newRow("not a service error") << 2 << 0 << true << own;
    }
    void errorText()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(bool, tableText);
        QFETCH(QString, expected);
        std::exception_ptr error;
        // Kind 0 passes true as the third argument, which is what separates service text from the
        // kind-1 errors built from the status table alone.
        if (kind == 0)
            error = std::make_exception_ptr(ApiResponseError("Curso no encontrado", status, true));
        else if (kind == 1)
            error = std::make_exception_ptr(ApiResponseError(statusMessage(status), status));
        else
            error = std::make_exception_ptr(JsonParseError("bad"));
        // Rows show service text always wins. A bare 401 gives the table text only with TableText,
        // otherwise the caller's own text; any other failure gives the caller's text.
        QCOMPARE(
            marevo::client::errorText(error, "Texto propio.",
                tableText ? marevo::client::BareStatus::TableText : marevo::client::BareStatus::Fallback),
            expected);
    }

    // The path walks nested objects before members are listed; keys come back in source order, for
    // example "key" before "Policy".
    void orderedMembers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("fields keep order")
            << QByteArray("{\"data\":{\"url\":\"http://s\",\"fields\":{\"key\":\"a/b\",\"x-amz-date\":\"1\","
                          "\"Policy\":\"p{}\",\"acl\":\"[x]\",\"bucket\":\"b\"}}}")
            << QStringList {"data", "fields"} << QStringList {"key", "x-amz-date", "Policy", "acl", "bucket"};
        // Escaped quotes, braces and brackets inside strings, nested arrays and objects, extra
        // spaces and a number with an exponent must not shift the member boundaries.
        QTest::newRow("nested values and escapes")
            << QByteArray(" { \"z\" : {\"q\\\"}\":[1,{\"a\":\"]\"}], \"b\": null , \"a\":-1.5e3 } } ")
            << QStringList {"z"} << QStringList {"q\"}", "b", "a"};
        QTest::newRow("empty object")
            << QByteArray(R"({"data":{}})") << QStringList {"data"} << QStringList {};
    }
    void orderedMembers()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, path);
        QFETCH(QStringList, keys);
        const auto members = marevo::client::orderedMembers(json, path);
        QVERIFY(members);
        QStringList got;
        for (const auto &m : *members)
            got << m.first;
        QCOMPARE(got, keys);
    }
    void orderedMembersValuesAndFailures()
    {
        // Values are parsed as JSON: a string containing a comma, a number and a nested object
        // each come back with the right type.
        const auto m = marevo::client::orderedMembers(R"({"a":{"s":"x,y","n":2,"o":{"k":[1]}}})", {"a"});
        QVERIFY(m);
        QCOMPARE(m->at(0).second.toString(), QStringLiteral("x,y"));
        QCOMPARE(m->at(1).second.toInt(), 2);
        QCOMPARE(m->at(2).second.toObject().value("k").toArray().size(), 1);
        // An empty result is returned for malformed input, a path ending at a non-object, and a
        // missing key.
        QVERIFY(!marevo::client::orderedMembers("{bad", {}));
        QVERIFY(!marevo::client::orderedMembers(R"({"a":[1]})", {"a"}));
        QVERIFY(!marevo::client::orderedMembers(R"({"a":{}})", {"b"}));
    }
};

QTEST_MAIN(TestClientPure)
#include "tst_clientpure.moc"

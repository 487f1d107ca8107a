// marevo-service --backup while the service runs and writes, and --restore into an empty folder:
// the restored folder starts, holds the database as it stood at one moment between the start
// and the end of the backup (every write before it, none half-way) and the stored files.
#include "ServiceProcess.h"

#include <QDirIterator>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// One finished HTTP exchange: the status code (0 when the reply carried none) and the raw body.
// data() reads the object under the body's top-level data key. It gives an empty object when the
// body is not a JSON object or lacks that key, so a failed call makes later value lookups come
// back empty instead of crashing.
struct Reply
{
    int status = 0;
    QByteArray body;
    QJsonObject data() const { return QJsonDocument::fromJson(body).object().value(u"data"_s).toObject(); }
};

// Waits up to a minute for the reply, then takes its status and whole body and schedules the
// reply's deletion, so no caller holds it afterwards. The spy is made only for an unfinished
// reply: finished is not emitted again, so waiting on a reply that has already ended would just
// run out the full minute.
Reply finish(QNetworkReply *reply)
{
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(60000);
    }
    Reply result {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return result;
}

// Annotation number i: where it goes and what it says.
int chapterOf(int i)
{
    // Spreads the numbers over chapters a hundred verses at a time: 0 goes to 1:1, 99 to 1:100,
    // 100 to 2:1 and 250 to 3:51. Sorting by chapter and then verse therefore gives the numbers'
    // own order, which annotations() and the prefix check below rely on.
    return 1 + i / 100;
}
int verseOf(int i)
{
    return 1 + i % 100;
}
QString contentOf(int i)
{
    return u"Nota %1"_s.arg(i);
}

// The annotations in a data folder's database, in the order they were written.
QStringList annotations(const QString &dataDir)
{
    // A fresh connection name on every call keeps reads of the live and the restored folder from
    // sharing a connection. The inner block ends the database handle before removeDatabase, which
    // Qt requires of a connection that is to be removed. A database that cannot be opened, or a
    // query that fails, gives an empty list.
    QStringList rows;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(QDir(dataDir).filePath(u"marevo.sqlite"_s));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(u"SELECT content FROM bible_annotations ORDER BY chapter, verse"_s);
            while (query.next())
                rows.append(query.value(0).toString());
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Relative path to contents of every file under `folder`.
QMap<QString, QByteArray> files(const QString &folder)
{
    // Keys are paths relative to folder, and a QMap keeps them sorted, so two maps compare equal
    // only when they have the same names and the same bytes. A folder that does not exist gives an
    // empty map.
    QMap<QString, QByteArray> found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        found.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
    }
    return found;
}

} // namespace

class TestServiceBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupWhileWritingRestores();
    void refusals_data();
    void refusals();

private:
    QByteArray registerAccount(ServiceProcess &service);
    QString upload(ServiceProcess &service, const QByteArray &token, const QByteArray &contents);

    // Shared by every request of the test; finish() and the writer's handler delete the replies it
    // hands out.
    QNetworkAccessManager m_network;
};

QByteArray TestServiceBackup::registerAccount(ServiceProcess &service)
{
    const QJsonObject body {{u"firstName"_s, u"Lectora"_s}, {u"lastName"_s, u"Copia"_s},
        {u"email"_s, u"copia@marevo.test"_s}, {u"password"_s, u"contraseña-segura"_s}};
    const Reply reply = finish(m_network.post(jsonRequest(service.url(u"/api/auth/register"_s), {}),
        QJsonDocument(body).toJson(QJsonDocument::Compact)));
    // The new account's access token, or an empty array for any status other than 201, which the
    // caller checks.
    return reply.status == 201 ? reply.data().value(u"accessToken"_s).toString().toUtf8() : QByteArray();
}

// Stores a file through the upload form; its key, or empty on failure.
QString TestServiceBackup::upload(
    ServiceProcess &service, const QByteArray &token, const QByteArray &contents)
{
    // First asks the service for a form: the address to post to, the fields to send and the key
    // the file will get. The post itself carries no bearer token, only the signed fields.
    const QJsonObject form
        = finish(m_network.post(jsonRequest(service.url(u"/api/storage/upload-url"_s), token), "{}")).data();
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const QJsonObject fields = form.value(u"fields"_s).toObject();
    // The five form fields go first, each as its own part, and the file part goes last.
    for (const QString &name : {u"key"_s, u"Content-Type"_s, u"expires"_s, u"policy"_s, u"signature"_s}) {
        QHttpPart part;
        part.setHeader(
            QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name.toUtf8() + "\"");
        part.setBody(fields.value(name).toString().toUtf8());
        multipart->append(part);
    }
    QHttpPart file;
    file.setHeader(
        QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"acta.txt\"");
    file.setBody(contents);
    multipart->append(file);
    QNetworkReply *reply = m_network.post(QNetworkRequest(QUrl(form.value(u"url"_s).toString())), multipart);
    // The reply takes ownership of the parts, so they live while the upload is sent and go away
    // when finish() deletes the reply.
    multipart->setParent(reply);
    // Success is 204; only then is the key from the form returned.
    return finish(reply).status == 204 ? form.value(u"fileKey"_s).toString() : QString();
}

void TestServiceBackup::backupWhileWritingRestores()
{
    // All three folders sit inside one temporary folder that is removed at the end; copy and
    // restored are not created beforehand.
    QTemporaryDir dir;
    const QString live = dir.filePath(u"datos"_s);
    const QString copy = dir.filePath(u"copia"_s);
    const QString restored = dir.filePath(u"restaurado"_s);

    ServiceProcess service;
    QVERIFY(service.start(live));
    const QByteArray token = registerAccount(service);
    QVERIFY(!token.isEmpty());
    const QByteArray contents = "Acta de la reunión del consejo\n";
    const QString fileKey = upload(service, token, contents);
    QVERIFY(!fileKey.isEmpty());
    // A lesson video's files (names with dots), and a folder of one still being made (hidden).
    for (const QString &name : {u"media/lesson-videos/0123/index.m3u8"_s,
             u"media/lesson-videos/0123/index0.ts"_s, u"media/lesson-videos/.en-curso/video.mp4"_s}) {
        // Written straight into the live folder, beside the service and not through it, to check
        // which media files the backup carries over.
        QVERIFY(QDir().mkpath(QFileInfo(QDir(live).filePath(name)).absolutePath()));
        QFile media(QDir(live).filePath(name));
        QVERIFY(media.open(QIODevice::WriteOnly) && media.write(name.toUtf8()) > 0);
    }

    // One writer, one annotation after another: the copy holds the first k of them, for a k
    // between what was answered when the backup started and what was sent when it ended.
    int answered = 0;
    // Both stay -1 until set: answeredAtStart when the backup is launched, sentAtEnd when it
    // exits.
    int answeredAtStart = -1;
    int sentAtEnd = -1;
    bool writing = true;
    QProcess backup;
    backup.setProcessEnvironment(ServiceProcess::environment());
    // A std::function so the reply handler can call it again. Each call sends annotation number
    // answered, and the next one is sent only from this one's handler, so at most one write is
    // ever in flight.
    std::function<void()> write = [&] {
        if (!writing)
            return;
        const int i = answered;
        const QString path
            = u"/api/bible/books/PSA/chapters/%1/verses/%2/annotation"_s.arg(chapterOf(i)).arg(verseOf(i));
        QNetworkReply *reply = m_network.put(jsonRequest(service.url(path), token),
            QJsonDocument(QJsonObject {{u"content"_s, contentOf(i)}}).toJson(QJsonDocument::Compact));
        // Capturing by reference holds because the handlers only run inside the event loop that
        // QTRY_VERIFY_WITH_TIMEOUT spins within this function.
        connect(reply, &QNetworkReply::finished, this, [&, reply] {
            reply->deleteLater();
            // Any refused write stops the writer; if that happens before the backup ends,
            // sentAtEnd stays -1 and the check after the wait fails.
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                writing = false;
                return;
            }
            ++answered;
            // The backup starts once 100 writes are answered, so the copy must hold at least those
            // 100.
            if (answered == 100) {
                answeredAtStart = answered;
                backup.start(QStringLiteral(MAREVO_SERVICE_PATH), {"--backup", copy, "--data", live});
            }
            // Writing goes on for 50 answers past the backup's end, so later writes would show up
            // if the copy took them. Example: the backup exits at answered 130, sentAtEnd becomes
            // 131, and writing stops when answered reaches 181.
            if (sentAtEnd >= 0 && answered >= sentAtEnd + 50)
                writing = false;
            write();
        });
    };
    // When the backup exits, annotations 0 to answered-1 are answered and at most annotation
    // answered is in flight, so no more than answered+1 can have been sent.
    connect(&backup, &QProcess::finished, this, [&] { sentAtEnd = answered + 1; });
    write();
    // Spins the event loop that drives both the writer and the backup, for up to two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(!writing, 120000);
    QVERIFY2(sentAtEnd >= 0, "the writes stopped before the backup ended");
    QCOMPARE(backup.exitStatus(), QProcess::NormalExit);
    QVERIFY2(backup.exitCode() == 0, backup.readAllStandardError().constData());
    QVERIFY(service.stop());

    QByteArray errors;
    // Restores into a folder that does not exist yet and expects exit 0 with nothing on standard
    // error.
    QCOMPARE(ServiceProcess::run({"--restore", copy, "--data", restored}, &errors), 0);
    QCOMPARE(errors, QByteArray());

    const QStringList rows = annotations(restored);
    qInfo("the copy holds %d annotations: %d were answered when it started, %d sent when it ended",
        int(rows.size()), answeredAtStart, sentAtEnd);
    // The count must fall in the window: at least the 100 answered at the start, at most those
    // sent by the end.
    QVERIFY2(rows.size() >= answeredAtStart && rows.size() <= sentAtEnd,
        qPrintable(u"%1 annotations, backup between %2 and %3"_s.arg(rows.size())
                       .arg(answeredAtStart)
                       .arg(sentAtEnd)));
    // Row i holding annotation i means the copy is a gap-free prefix of the writes, with each
    // note's full text.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows.at(i), contentOf(i));
    // The live folder, by contrast, holds every answered write.
    QCOMPARE(annotations(live).size(), answered);
    QCOMPARE(files(QDir(restored).filePath(u"objects"_s)), files(QDir(live).filePath(u"objects"_s)));
    // Only the finished lesson's two files are restored; the hidden folder is left out entirely.
    QCOMPARE(files(QDir(restored).filePath(u"media"_s)).keys(),
        (QStringList {u"lesson-videos/0123/index.m3u8"_s, u"lesson-videos/0123/index0.ts"_s}));
    QVERIFY(!QFileInfo::exists(QDir(restored).filePath(u"media/lesson-videos/.en-curso"_s)));
    // Neither the restored folder nor its database may be readable by other users.
    QVERIFY(!QFileInfo(restored).permissions().testFlag(QFileDevice::ReadOther));
    QVERIFY(!QFileInfo(QDir(restored).filePath(u"marevo.sqlite"_s))
                 .permissions()
                 .testFlag(QFileDevice::ReadOther));

    // The restored folder is a working data folder: the session, the notes, the file.
    ServiceProcess again;
    // Starting on the restored folder and reusing the old token checks that the session, the notes
    // and the stored file came across.
    QVERIFY2(again.start(restored), again.errors().constData());
    const Reply me = finish(m_network.get(jsonRequest(again.url(u"/api/users/me"_s), token)));
    QCOMPARE(me.status, 200);
    QCOMPARE(me.data().value(u"email"_s).toString(), u"copia@marevo.test"_s);
    const Reply notes = finish(
        m_network.get(jsonRequest(again.url(u"/api/bible/books/PSA/chapters/1/annotations"_s), token)));
    QCOMPARE(notes.status, 200);
    const Reply address
        = finish(m_network.get(jsonRequest(again.url(u"/api/storage/download-url?fileKey="_s
                                               + QString::fromLatin1(QUrl::toPercentEncoding(fileKey))),
            token)));
    QCOMPARE(address.status, 200);
    const Reply file
        = finish(m_network.get(QNetworkRequest(QUrl(address.data().value(u"url"_s).toString()))));
    QCOMPARE(file.status, 200);
    QCOMPARE(file.body, contents);
    QVERIFY(again.stop());
}

void TestServiceBackup::refusals_data()
{
    // Each row names the operation, which problem to set up, and a piece of text that the refusal
    // must print on standard error.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("message");
    QTest::newRow("restore into a folder with data") << "restore"
                                                     << "target not empty"
                                                     << "no está vacía";
    QTest::newRow("restore from a folder without a database") << "restore"
                                                              << "no database"
                                                              << "no es una copia de seguridad";
    QTest::newRow("restore a damaged database") << "restore"
                                                << "damaged"
                                                << "está dañada";
    QTest::newRow("backup into a folder with data") << "backup"
                                                    << "target not empty"
                                                    << "no está vacía";
    QTest::newRow("backup of a folder without a database") << "backup"
                                                           << "no database"
                                                           << "No hay base de datos";
}

// Refused with a message and exit status 1, and the target folder is left as it was.
void TestServiceBackup::refusals()
{
    QFETCH(QString, operation);
    QFETCH(QString, problem);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString source = dir.filePath(u"origen"_s);
    const QString target = dir.filePath(u"destino"_s);
    QVERIFY(QDir().mkpath(source) && QDir().mkpath(target));
    // Every row except no database gives the source a database file.
    if (problem != u"no database") {
        // A real database, made by the service itself, or garbage in its place.
        QFile database(QDir(source).filePath(u"marevo.sqlite"_s));
        if (problem == u"damaged") {
            QVERIFY(database.open(QIODevice::WriteOnly));
            // Bytes that begin the way a database file does but hold no readable database.
            database.write(QByteArray("SQLite format 3") + QByteArray(4096, '\x7f'));
            database.close();
        } else {
            // Starting and stopping the service makes a real database in the source.
            ServiceProcess service;
            QVERIFY(service.start(source));
            QVERIFY(service.stop());
        }
    }
    QFile existing(QDir(target).filePath(u"nota.txt"_s));
    // Only these rows put a file in the target; in all other rows it stays an empty folder.
    if (problem == u"target not empty") {
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("ya estaba");
        existing.close();
    }
    // Snapshot of the target, compared after the refusal to show that nothing was written or
    // removed.
    const QMap<QString, QByteArray> before = files(target);

    QByteArray errors;
    // For a backup the target is the copy to write and the source is the data folder; for a
    // restore it is the reverse. In both cases target is the folder that must stay untouched.
    const QStringList arguments = operation == u"restore"
        ? QStringList {"--restore", source, "--data", target}
        : QStringList {"--backup", target, "--data", source};
    QCOMPARE(ServiceProcess::run(arguments, &errors), 1);
    QVERIFY2(errors.contains(message.toUtf8()), errors.constData());
    QCOMPARE(files(target), before);
}

QTEST_GUILESS_MAIN(TestServiceBackup)
#include "tst_service_backup.moc"

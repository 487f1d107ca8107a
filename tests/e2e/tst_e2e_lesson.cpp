// The lesson screen against the real local service and its demo video (made with ffmpeg at seed
// time): the HLS lesson plays, leaving sends the watched seconds, reopening resumes there with the
// coverage bar, watching to the end completes the lesson; the uploaded MP4 plays too; a Bible
// reference in a lesson's text opens the reader at the verse.
#include "AuthContext.h"
#include "E2ETest.h"
#include "LessonController.h"
#include "ReadingPane.h"
#include "VideoProgress.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QQuickItem>

namespace {

using marevo::test::named;
using marevo::test::waitFor;

const QString kLessons
    = QStringLiteral("/organizations/74821ed6-6a2c-509a-8953-e6326782316a/seminary/cartas-de-pablo/lessons/");
const QString kHlsLesson = QStringLiteral("0f48766f-f0b9-53f5-9388-65889f46c23e");
const QString kFileLesson = QStringLiteral("89ec77d8-f151-536c-8a91-4ef7206629b1");
const QString kTextLesson = QStringLiteral("96a3d8e8-5153-5f86-80fd-ab819904f4ee");

LessonController *lesson()
{
    QObject *page = named(QStringLiteral("lessonViewerPage"));
    return page ? page->findChild<LessonController *>(QStringLiteral("lessonController")) : nullptr;
}

QMediaPlayer *player()
{
    QObject *video = named(QStringLiteral("videoPlayer"));
    return video ? video->findChild<QMediaPlayer *>(QStringLiteral("mediaPlayer")) : nullptr;
}

VideoProgress *progress()
{
    QObject *video = named(QStringLiteral("videoPlayer"));
    return video ? video->findChild<VideoProgress *>(QStringLiteral("videoProgress")) : nullptr;
}

// Waits until the left lesson page is gone. A client run has no event loop of its own to return
// to, so objects scheduled for deletion are deleted here, as the application's loop would.
bool gone(const QPointer<VideoProgress> &shown)
{
    return waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown.isNull() && VideoProgress::pendingReports() == 0;
    });
}

bool loaded(const QString &id)
{
    return waitFor([&] { return lesson() && lesson()->lessonId() == id && !lesson()->loading(); });
}

// Plays until the position reaches `seconds` (or the media ends), with time for a slow machine.
bool playUntil(double seconds)
{
    if (!waitFor([] {
            return player()
                && (player()->mediaStatus() == QMediaPlayer::LoadedMedia
                    || player()->mediaStatus() == QMediaPlayer::BufferedMedia);
        }))
        return false;
    player()->play();
    return waitFor(
        [&] {
            return player()->position() >= seconds * 1000
                || player()->mediaStatus() == QMediaPlayer::EndOfMedia;
        },
        180000);
}

int runPhase(const QString &phase, const QString &)
{
    if (phase != u"watch")
        return 2;
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/login")))
        return failed;
    QObject *router = marevo::test::mainRouter();
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 13;
    const auto go = [router](const QString &path) {
        QMetaObject::invokeMethod(router, "navigate", Q_ARG(QString, path));
    };
    // Sofía has not started the demo course's videos.
    if (!marevo::test::signInAs(QStringLiteral("contributor@marevo.test")))
        return 20;

    go(kLessons + kHlsLesson);
    if (!loaded(kHlsLesson) || lesson()->completed() || lesson()->initialPosition() > 0)
        return 21;
    if (!waitFor([] { return player() != nullptr; }))
        return 22;
    if (!playUntil(15))
        return 23;
    marevo::test::saveShot(QStringLiteral("lesson-video.png"));
    QPointer<VideoProgress> shown = progress();
    go(kLessons.chopped(9)); // the course screen: the player goes away and reports
    if (!gone(shown)) {
        qWarning() << "player still shown:" << !shown.isNull()
                   << "reports on their way:" << VideoProgress::pendingReports()
                   << marevo::test::mainRouter()->property("path");
        return 24;
    }

    go(kLessons + kHlsLesson);
    if (!loaded(kHlsLesson) || lesson()->initialPosition() < 14)
        return 25;
    // The resume seek lands (on the key frame before it, at most 10 s earlier in the demo video):
    // playing goes on from there, not from the start.
    if (!waitFor([] {
            return player()
                && (player()->mediaStatus() == QMediaPlayer::LoadedMedia
                    || player()->mediaStatus() == QMediaPlayer::BufferedMedia);
        }))
        return 26;
    player()->play();
    if (!waitFor([] { return player()->position() >= 9000; }, 5000)) {
        qWarning() << "resumed at" << player()->position();
        return 26;
    }
    if (!waitFor([] {
            const QVariantList bar = progress() ? progress()->bar() : QVariantList();
            return bar.size() == 1 && bar.first().toMap().value(QStringLiteral("width")).toDouble() >= 0.2;
        }))
        return 27;
    marevo::test::saveShot(QStringLiteral("lesson-resumed.png"));
    if (!playUntil(1e9) || player()->mediaStatus() != QMediaPlayer::EndOfMedia)
        return 28;
    shown = progress();
    go(kLessons.chopped(9));
    if (!gone(shown))
        return 30;
    go(kLessons + kHlsLesson);
    if (!loaded(kHlsLesson) || !lesson()->completed())
        return 31;

    // The uploaded MP4.
    go(kLessons + kFileLesson);
    if (!loaded(kFileLesson) || !waitFor([] { return player() != nullptr; }) || !playUntil(2))
        return 40;

    // A reference in the text opens the reader at the verse.
    go(kLessons + kTextLesson);
    if (!loaded(kTextLesson))
        return 50;
    const QString link = QStringLiteral("/bible/juan/3?verse=16");
    if (!lesson()->contentHtml().contains(QStringLiteral("href=\"%1\"").arg(link)))
        return 51;
    marevo::test::saveShot(QStringLiteral("lesson-text.png"));
    QObject *text = named(QStringLiteral("lessonContent"));
    if (!text)
        return 52;
    QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, link));
    if (!waitFor([] {
            auto *view = named(QStringLiteral("readingPane"));
            auto *pane = view ? view->property("pane").value<ReadingPane *>() : nullptr;
            return pane && pane->activeVerse() == 16;
        }))
        return 53;
    marevo::test::finishClient();
    return 0;
}

} // namespace

class TestE2ELesson : public marevo::test::E2ETestBase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void watchResumeComplete()
    {
        QCOMPARE(phase({"watch"},
                     {{"QT_MEDIA_BACKEND", "ffmpeg"}, {"MAREVO_BIBLE_VERSION", "rv1909"},
                         {"MAREVO_BIBLE_SECOND_VERSION", "web"}, {"MAREVO_BIBLE_BADGE", "RV 1909"}}),
            0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2ELesson>(argc, argv, runPhase);
}

#include "tst_e2e_lesson.moc"

// The course editor against the real local service: the demo contributor writes a published
// course of two modules with a lesson of each kind and lands on its screen; reopens it, uploads an
// MP4 to its video lesson, drafts a quiz and follows "Editar quiz"; removes a stored lesson after
// the confirmation and finds it gone once saved. The demo student then enrolls and plays the
// uploaded video.
#include "AuthContext.h"
#include "CourseDetailController.h"
#include "CourseEditorController.h"
#include "E2ETest.h"

#include <QMediaPlayer>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using marevo::test::click;
using marevo::test::find;
using marevo::test::showing;
using marevo::test::waitFor;

// Every route this test navigates to or expects is built from kSeminary, usually followed by
// kSlug, so changing either moves every expected path.
const QString kSeminary = QStringLiteral("/organizations/74821ed6-6a2c-509a-8953-e6326782316a/seminary");
const QString kTitle = QStringLiteral("Fundamentos de la oración");
// create() fails with 31 unless setTitle(kTitle) leaves the editor's slug equal to this. For
// example, "Fundamentos de la oración" must give "fundamentos-de-la-oracion".
const QString kSlug = QStringLiteral("fundamentos-de-la-oracion");
const QString kVideoLesson = QStringLiteral("Por qué oramos");
// This text lesson of the first module is deleted in reopen(). Afterwards its "lesson:" item must
// no longer show on the course page.
const QString kRemovedLesson = QStringLiteral("El Padre Nuestro");
const QString kQuizLesson = QStringLiteral("Repaso de la oración");
const QString kText = QStringLiteral(
    "La oración es una conversación sincera con Dios. Jesús enseñó a sus discípulos a orar con "
    "humildad. El Padre Nuestro comienza reconociendo la santidad de Dios. La gratitud abre el "
    "corazón a la presencia de Dios. La confesión restaura la comunión con el Señor. La intercesión "
    "lleva las necesidades de otros delante de Dios. La perseverancia en la oración fortalece la fe.");

// Route checks compare this against full expected paths such as kSeminary + "/" + kSlug.
QString path()
{
    return marevo::test::mainRouter()->property("path").toString();
}

// Polls until the editor page's controller exists and has finished loading. It returns what the
// last poll saw, which is null if the page never appeared, so callers check for null.
CourseEditorController *openedEditor()
{
    CourseEditorController *editor = nullptr;
    waitFor([&] {
        editor = marevo::test::controller<CourseEditorController>("courseEditorPage", "courseEditor");
        return editor && !editor->loading();
    });
    return editor;
}

// A lesson row of the outline by title: its list and row, or {nullptr, -1}.
QPair<LessonListModel *, int> lessonTitled(CourseEditorController *editor, const QString &title)
{
    CourseOutline *outline = editor->outline();
    for (int m = 0; m < outline->count(); ++m) {
        LessonListModel *lessons = outline->lessonsAt(m);
        for (int r = 0; r < lessons->count(); ++r) {
            if (lessons->row(r).lesson.title == title)
                return {lessons, r};
        }
    }
    return {nullptr, -1};
}

// The controller's setters and the lesson rows' object names ("lesson:" + key) both use this
// brace-less text form of the key.
QString keyOf(const QUuid &key)
{
    return key.toString(QUuid::WithoutBraces);
}

// Scrolls the outline so a module's card (and its lessons' editors) exist and show.
void showModule(CourseEditorController *editor, LessonListModel *lessons)
{
    // A ListView creates delegates only for rows in view. Without this scroll, inLesson() may find
    // no editor for a lesson in an off-screen module.
    for (int m = 0; m < editor->outline()->count(); ++m) {
        if (editor->outline()->lessonsAt(m) == lessons)
            QMetaObject::invokeMethod(find(QStringLiteral("outlineView")), "positionViewAtIndex",
                Q_ARG(int, m), Q_ARG(int, 1 /* ListView.Beginning */));
    }
}

// The named control inside a lesson row's editor.
QQuickItem *inLesson(const QUuid &key, const QString &name)
{
    // The search stays inside one lesson row, so same-named controls in other lessons (every row
    // has a "removeLesson") cannot be picked by mistake.
    QQuickItem *row = find(QStringLiteral("lesson:") + keyOf(key));
    return row ? qobject_cast<QQuickItem *>(marevo::test::findNamed(row, name)) : nullptr;
}

bool landedOnCourse()
{
    // All three must hold on the same poll: the route is the course's page, its controller exists,
    // and it has finished loading. The function returns false once waitFor gives up.
    return waitFor([] {
        auto *course
            = marevo::test::controller<CourseDetailController>("courseDetailPage", "courseDetailController");
        return path() == kSeminary + u'/' + kSlug && course && !course->loading();
    });
}

// Returns 0, or a code from 30 to 35 naming the step that failed. runPhase hands that code back as
// the phase's result.
int create()
{
    marevo::test::navigate(kSeminary + QStringLiteral("/new"));
    CourseEditorController *editor = openedEditor();
    // The "/new" route must open the editor in create mode. editing() being true would mean a
    // stored course was loaded instead.
    if (!editor || editor->editing())
        return 30;
    editor->setTitle(kTitle);
    if (editor->slug() != kSlug)
        return 31;
    editor->setDescription(QStringLiteral("Un curso breve para aprender a orar."));
    editor->setStatus(QStringLiteral("published"));
    editor->addModule();
    editor->addModule();
    CourseOutline *outline = editor->outline();
    if (outline->count() != 2)
        return 32;
    const QString first = keyOf(outline->module(0).key);
    const QString second = keyOf(outline->module(1).key);
    editor->setModuleTitle(first, QStringLiteral("La vida de oración"));
    editor->setModuleTitle(second, QStringLiteral("Oración en comunidad"));
    // Module 1: an uploaded video and a text; module 2: a text and a quiz.
    editor->addLesson(first);
    editor->addLesson(first);
    editor->addLesson(second);
    editor->addLesson(second);
    // Reads the key anew at each call, addressing lessons by position. Example: (1, 1) is the
    // second lesson added to the second module, which becomes the quiz.
    const auto lesson
        = [&](int module, int row) { return keyOf(outline->lessonsAt(module)->row(row).lesson.key); };
    editor->setLessonTitle(lesson(0, 0), kVideoLesson);
    // Only the provider is set here. The file is chosen in reopen(), once the lesson is stored.
    editor->chooseProvider(lesson(0, 0), QStringLiteral("spaces"));
    editor->setLessonTitle(lesson(0, 1), kRemovedLesson);
    editor->setLessonType(lesson(0, 1), QStringLiteral("text"));
    editor->setLessonContent(lesson(0, 1), kText);
    editor->setLessonTitle(lesson(1, 0), QStringLiteral("Orar juntos"));
    editor->setLessonType(lesson(1, 0), QStringLiteral("text"));
    editor->setLessonContent(lesson(1, 0), kText);
    editor->setLessonTitle(lesson(1, 1), kQuizLesson);
    editor->setLessonType(lesson(1, 1), QStringLiteral("quiz"));
    // Unsaved lessons offer no upload and no quiz yet.
    LessonListModel *firstLessons = outline->lessonsAt(0);
    // Before the first save, the upload area must report "saveFirst" and the quiz action must be
    // empty. If either role says otherwise, the step ends with 33.
    if (firstLessons->data(firstLessons->index(0), LessonListModel::UploadAreaRole).toString() != u"saveFirst"
        || !outline->lessonsAt(1)
                ->data(outline->lessonsAt(1)->index(1), LessonListModel::QuizActionRole)
                .toString()
                .isEmpty())
        return 33;
    marevo::test::saveShot(QStringLiteral("course-editor-new.png"));
    if (!click(find(QStringLiteral("saveCourse"))))
        return 34;
    if (!landedOnCourse())
        return 35;
    return 0;
}

// videoFile comes from runPhase's argument, the MP4 made by the test class. Each part of this
// phase finds its lessons by title, because their keys are only known after loading.
int reopen(const QString &videoFile)
{
    marevo::test::navigate(kSeminary + u'/' + kSlug + QStringLiteral("/edit"));
    CourseEditorController *editor = openedEditor();
    // The edit route must load the stored course in editing mode, with both modules from create().
    if (!editor || !editor->editing() || editor->outline()->count() != 2)
        return 40;

    // The video: the bar to 100 %, then the line under the zone.
    auto [videoLessons, videoRow] = lessonTitled(editor, kVideoLesson);
    if (!videoLessons)
        return 41;
    const QUuid videoKey = videoLessons->row(videoRow).lesson.key;
    showModule(editor, videoLessons);
    // Each poll looks the row up again by key rather than reusing videoRow. It passes only when
    // uploading has stopped at 100 %.
    editor->chooseFile(keyOf(videoKey), QUrl::fromLocalFile(videoFile));
    if (!waitFor([&] {
            const int row = videoLessons->rowOf(videoKey);
            return row >= 0 && !videoLessons->row(row).uploading
                && videoLessons->row(row).uploadPercent == 100;
        }))
        return 42;
    // Reaching 100 % is not enough on its own: the editor must show no error, and the visible
    // "uploadDone" label must carry exactly this message.
    if (!editor->errorText().isEmpty() || !waitFor([&] {
            QQuickItem *done = inLesson(videoKey, QStringLiteral("uploadDone"));
            return done && done->isVisible()
                && done->property("text").toString() == u"Video subido correctamente.";
        }))
        return 43;
    marevo::test::saveShot(QStringLiteral("course-editor-uploaded.png"));

    // A quiz drafted from the module's text, then its editor's address.
    auto [quizLessons, quizRow] = lessonTitled(editor, kQuizLesson);
    if (!quizLessons)
        return 44;
    const QUuid quizKey = quizLessons->row(quizRow).lesson.key;
    showModule(editor, quizLessons);
    // The "generateQuiz" button only exists once showModule has brought the quiz lesson's card
    // into view, so the test waits for it before clicking.
    if (!waitFor([&] {
            QQuickItem *generate = inLesson(quizKey, QStringLiteral("generateQuiz"));
            return generate && generate->isVisible();
        }))
        return 45;
    click(inLesson(quizKey, QStringLiteral("generateQuiz")));
    // The drafted quiz's id appears on the lesson row. It is kept to build the route that "Editar
    // quiz" must lead to.
    if (!waitFor([&] {
            const int row = quizLessons->rowOf(quizKey);
            return row >= 0 && !quizLessons->row(row).lesson.quizId.isEmpty();
        }))
        return 46;
    const QString quizId = quizLessons->row(quizLessons->rowOf(quizKey)).lesson.quizId;
    if (!waitFor([&] {
            return inLesson(quizKey, QStringLiteral("editQuiz"))
                && inLesson(quizKey, QStringLiteral("editQuiz"))->isVisible();
        }))
        return 47;
    click(inLesson(quizKey, QStringLiteral("editQuiz")));
    if (!waitFor([&] {
            return path()
                == kSeminary + u'/' + kSlug + QStringLiteral("/quizzes/") + quizId + QStringLiteral("/edit");
        }))
        return 48;

    // A stored lesson removed after the confirmation, then saved: gone on the next opening.
    marevo::test::navigate(kSeminary + u'/' + kSlug + QStringLiteral("/edit"));
    editor = openedEditor();
    if (!editor)
        return 49;
    auto [removedLessons, removedRow] = lessonTitled(editor, kRemovedLesson);
    if (!removedLessons)
        return 50;
    const QUuid removedKey = removedLessons->row(removedRow).lesson.key;
    showModule(editor, removedLessons);
    if (!click(inLesson(removedKey, QStringLiteral("removeLesson"))))
        return 51;
    // Pressing remove only opens the confirmation. The lesson stays in the outline until
    // "confirmAccept" is pressed.
    if (!waitFor([] { return showing(QStringLiteral("confirmAccept")); }))
        return 52;
    marevo::test::saveShot(QStringLiteral("course-editor-remove.png"));
    click(find(QStringLiteral("confirmAccept")));
    // After acceptance the row leaves the model. The deletion waits as the single pending removal
    // until saveCourse sends it.
    if (!waitFor([&] { return removedLessons->rowOf(removedKey) < 0; }) || editor->pendingRemovals() != 1)
        return 53;
    if (!click(find(QStringLiteral("saveCourse"))) || !landedOnCourse())
        return 54;
    // On the course page each lesson shows as "lesson:" plus its title. The removed lesson must be
    // absent while the video lesson stays.
    if (showing(QStringLiteral("lesson:") + kRemovedLesson)
        || !showing(QStringLiteral("lesson:") + kVideoLesson))
        return 55;
    marevo::test::navigate(kSeminary + u'/' + kSlug + QStringLiteral("/edit"));
    editor = openedEditor();
    // A third opening checks what the service stored: the removed lesson is gone and the quiz
    // lesson is still there.
    if (!editor || lessonTitled(editor, kRemovedLesson).first || !lessonTitled(editor, kQuizLesson).first)
        return 56;
    return 0;
}

// Returns null until the lesson page shows its "videoPlayer" item, so every caller goes through
// waitFor or a null check.
QMediaPlayer *player()
{
    QObject *video = marevo::test::named(QStringLiteral("videoPlayer"));
    return video ? video->findChild<QMediaPlayer *>(QStringLiteral("mediaPlayer")) : nullptr;
}

int watch()
{
    marevo::test::navigate(kSeminary + u'/' + kSlug);
    if (!landedOnCourse())
        return 60;
    auto *course
        = marevo::test::controller<CourseDetailController>("courseDetailPage", "courseDetailController");
    // The student enrolls only if not already enrolled, so this phase also passes when the demo
    // account is enrolled beforehand.
    if (!course->enrolled()) {
        if (!click(find(QStringLiteral("enrollButton"))) || !waitFor([&] { return course->enrolled(); }))
            return 61;
    }
    if (!waitFor([] { return showing(QStringLiteral("lesson:") + kVideoLesson); }))
        return 62;
    click(find(QStringLiteral("lesson:") + kVideoLesson));
    // Either status means the uploaded video has loaded far enough to start playing.
    if (!waitFor([] {
            return player()
                && (player()->mediaStatus() == QMediaPlayer::LoadedMedia
                    || player()->mediaStatus() == QMediaPlayer::BufferedMedia);
        }))
        return 63;
    player()->play();
    // The second argument extends the wait to 120000 ms. Playback has that long to pass one
    // second.
    if (!waitFor([] { return player()->position() >= 1000; }, 120000))
        return 64;
    marevo::test::saveShot(QStringLiteral("course-editor-student.png"));
    return 0;
}

// The contributor runs create and reopen, and the student runs watch. Only reopen uses the
// argument, and an unknown phase returns 2.
int runPhase(const QString &phase, const QString &argument)
{
    if (phase == u"create")
        return marevo::test::runSignedIn(QStringLiteral("contributor@marevo.test"), create);
    if (phase == u"reopen")
        return marevo::test::runSignedIn(
            QStringLiteral("contributor@marevo.test"), [&] { return reopen(argument); });
    if (phase == u"watch")
        return marevo::test::runSignedIn(QStringLiteral("member@marevo.test"), watch);
    return 2;
}

} // namespace

// m_files holds the generated video for as long as the test object lives, which covers the later
// phase that uploads it.
class TestE2ECourseEditor : public marevo::test::E2ETestBase
{
    Q_OBJECT

    QTemporaryDir m_files;

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void writeUploadAndWatch()
    {
        // A three-second MP4 with a tone, made here so the repository holds no video.
        const QString video = m_files.filePath(QStringLiteral("oracion.mp4"));
        // Requires ffmpeg on the PATH. It writes a 320x240, 25 fps test pattern with a 440 Hz
        // tone, both 3 s long, encoded as H.264 and AAC, and -y overwrites any earlier file.
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25:duration=3"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=3"), QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-y"), video});
        QVERIFY(ffmpeg.waitForFinished(120000));
        QCOMPARE(ffmpeg.exitCode(), 0);

        // The phases must run in this order: reopen and watch both depend on the course that
        // create stored.
        QCOMPARE(phase({"create"}), 0);
        QCOMPARE(phase({"reopen", video}), 0);
        QCOMPARE(phase({"watch"}), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2ECourseEditor>(argc, argv, runPhase);
}
#include "tst_e2e_course_editor.moc"

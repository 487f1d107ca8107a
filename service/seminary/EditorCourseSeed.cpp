/*
 * Seeds one draft course in the seminary organization with two modules and six lessons, all
 * stamped with the same creation time. The first module has four lessons. The video lesson's MP4
 * is copied straight into the object store's folder and registered in storage_objects and
 * lesson_video_uploads, the tables LessonUploads joins to find a current upload. The others are a
 * YouTube lesson, a long text lesson and a quiz lesson whose questions QuizDraft generates from
 * that text. The second module holds a short text lesson and a quiz lesson left without a quiz.
 * Each lesson is inserted before the rows that reference it.
 */
#include "EditorCourseSeed.h"

#include "CourseCover.h"
#include "Courses.h"
#include "DemoVideo.h"
#include "LessonUploads.h"
#include "QuizDraft.h"
#include "Quizzes.h"
#include "db/Database.h"
#include "seed/SeedContext.h"
#include "storage/ObjectStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// HTML body of the reading lesson. It is the one text passed to QuizDraft below, so changing it
// changes the seeded questions.
const QString longText = uR"(<h2>Una comunidad que nace del Espíritu</h2>
<p>Después de Pentecostés, los creyentes de Jerusalén perseveraban en la enseñanza de los apóstoles, en la comunión, en el partimiento del pan y en las oraciones. La comunidad compartía sus bienes con generosidad, de modo que ninguno pasaba necesidad entre ellos. Cada día se reunían en el templo y partían el pan en las casas con alegría y sencillez de corazón.</p>
<p>Los apóstoles daban testimonio de la resurrección con gran poder, y la gracia de Dios estaba sobre todos ellos. Pedro y Juan sanaron a un cojo en la puerta del templo llamada la Hermosa, y aquella señal abrió la puerta a una predicación valiente ante el pueblo. Las autoridades del templo los encarcelaron, pero ellos respondieron que era necesario obedecer a Dios antes que a los hombres.</p>
<h2>Servir a las mesas</h2>
<p>Cuando creció el número de los discípulos, surgió una queja porque las viudas de los helenistas eran desatendidas en la distribución diaria. Los doce convocaron a la multitud y pidieron que eligieran a siete varones de buen testimonio, llenos del Espíritu y de sabiduría. Entre ellos estaba Esteban, un hombre lleno de fe que más tarde fue el primer mártir de la iglesia.</p>
<p>La persecución que siguió a la muerte de Esteban dispersó a los creyentes por Judea y Samaria. Felipe predicó en Samaria y después explicó el libro de Isaías a un funcionario etíope en el camino de Gaza. Así la palabra del evangelio salió de Jerusalén tal como Jesús lo había anunciado antes de su ascensión.</p>)"_s;

// HTML body of the second module's text lesson; no quiz is drafted from it.
const QString antiochText
    = uR"(<p>En Antioquía de Siria los discípulos fueron llamados cristianos por primera vez. Bernabé buscó a Saulo en Tarso y ambos enseñaron durante un año entero a una iglesia formada por judíos y gentiles. Desde Antioquía el Espíritu Santo apartó a Bernabé y a Saulo para el primer viaje misionero.</p>
<p>El concilio de Jerusalén reconoció que los gentiles eran salvos por la gracia del Señor Jesús, sin cargar sobre ellos el yugo de la circuncisión. La carta del concilio llevó consuelo y unidad a las congregaciones de Siria y Cilicia.</p>)"_s;

const QString youtubeAddress = u"https://www.youtube.com/watch?v=M7lc1UVf-VE"_s;

struct Lesson
{
    const char *title;
    const char *type;
    const char *description;
};

} // namespace

void EditorCourseSeed::run(SeedContext &context, const QString &demoMp4)
{
    Database &db = context.db();
    Courses courses(db);
    Quizzes quizzes(db);
    const QString organizationId = SeedContext::organizationId(u"seminario"_s);
    const QString instructorId = SeedContext::userId(u"contributor"_s);
    // One timestamp for every row seeded here.
    const qint64 created = context.daysAgo(2);

    Courses::Course course;
    // Ids come from SeedContext::id over readable paths. The module, lesson, upload, quiz and
    // question ids below are built the same way, from the course id.
    course.id = SeedContext::id(u"course/seminario/"_s + QLatin1String(slug));
    course.organizationId = organizationId;
    course.slug = QLatin1String(slug);
    course.title = u"La iglesia en Hechos"_s;
    course.description = u"De Pentecostés al concilio de Jerusalén: cómo creció la primera iglesia."_s;
    course.status = u"draft"_s;
    course.instructorId = instructorId;
    courses.insertCourse(course, created);
    courses.setThumbnail(course.id, CourseCover::png(course.title, 12), created);

    const auto moduleId
        = [&](int index) { return SeedContext::id(u"module/%1/%2"_s.arg(course.id).arg(index)); };
    const auto lessonId
        = [&](int index) { return SeedContext::id(u"lesson/%1/%2"_s.arg(course.id).arg(index)); };
    courses.insertModule({moduleId(0), course.id, 0, u"Los comienzos"_s,
                             u"Pentecostés y la vida de la comunidad en Jerusalén."_s},
        created);
    courses.insertModule({moduleId(1), course.id, 1, u"La iglesia se extiende"_s, {}}, created);

    // Fills only the fields every lesson needs. `index` picks the id, while `order` is the
    // position within the module, so the second module's lessons restart at 0.
    const auto lesson
        = [&](int index, const QString &module, int order, const QString &title, const QString &type) {
              Courses::Lesson row;
              row.id = lessonId(index);
              row.courseId = course.id;
              row.moduleId = module;
              row.sortOrder = order;
              row.title = title;
              row.type = type;
              return row;
          };

    // The uploaded video: the demo MP4 put in the object store as the editor's upload leaves it.
    Courses::Lesson uploaded
        = lesson(0, moduleId(0), 0, u"Pentecostés: el nacimiento de la iglesia"_s, u"video"_s);
    // The provider is set even when no file gets stored; the lesson then has no videoUrl or
    // duration.
    uploaded.videoProvider = u"spaces"_s;
    QString uploadKey;
    // Skipped when no demo MP4 was made, so seeding still works without ffmpeg.
    if (!demoMp4.isEmpty() && QFileInfo(demoMp4).isFile()) {
        // keyPrefix gives organizations/<org>/lessons/<lesson>/video, then comes a slash and an id
        // with its hyphens stripped. The organizations/ prefix is what LessonUploads::isUploadKey
        // tests.
        uploadKey = LessonUploads::keyPrefix(organizationId, uploaded.id) + u'/'
            + SeedContext::id(u"upload/"_s + uploaded.id).remove(u'-');
        // The key is used as a relative path inside the store's folder on disk.
        const QString target = QDir(ObjectStore::folder(context.dataDir())).filePath(uploadKey);
        if (QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(demoMp4, target)) {
            uploaded.videoUrl = uploadKey;
            uploaded.videoDuration = DemoVideo::Seconds;
        } else {
            // On failure the key is cleared so no storage rows point at a missing file; the lesson
            // is still inserted, without a video URL.
            uploadKey.clear();
        }
    }
    courses.insertLesson(uploaded, created);
    // These rows go in after the lesson. The storage_objects row makes the object count as stored.
    // The lesson_video_uploads row with seq 1 and the duration is then the one
    // LessonUploads::current returns, since that query joins the two tables.
    if (!uploadKey.isEmpty()) {
        db.exec(u"INSERT INTO storage_objects (object_key, owner_user_id, content_type, size, original_name,"
                " created_at) VALUES (?, ?, 'video/mp4', ?, 'pentecostes.mp4', ?)"_s,
            {uploadKey, instructorId, QFileInfo(demoMp4).size(), created});
        db.exec(u"INSERT INTO lesson_video_uploads (object_key, lesson_id, seq, duration, created_at)"
                " VALUES (?, ?, 1, ?, ?)"_s,
            {uploadKey, uploaded.id, DemoVideo::Seconds, created});
    }

    // An external video: videoUrl holds the full address rather than an object key.
    Courses::Lesson youtube
        = lesson(1, moduleId(0), 1, u"Jerusalén en tiempos de los apóstoles"_s, u"video"_s);
    youtube.videoProvider = u"youtube"_s;
    youtube.videoUrl = youtubeAddress;
    courses.insertLesson(youtube, created);

    Courses::Lesson reading = lesson(2, moduleId(0), 2, u"La vida de la primera comunidad"_s, u"text"_s);
    reading.description = u"Hechos 2 a 8 leídos de corrido."_s;
    reading.content = longText;
    courses.insertLesson(reading, created);

    // Its quiz is inserted further down, after the remaining lessons.
    Courses::Lesson drafted = lesson(3, moduleId(0), 3, u"Repaso de los comienzos"_s, u"quiz"_s);
    courses.insertLesson(drafted, created);

    Courses::Lesson antioch = lesson(4, moduleId(1), 0, u"De Jerusalén a Antioquía"_s, u"text"_s);
    antioch.content = antiochText;
    courses.insertLesson(antioch, created);
    // A quiz lesson whose quiz is still to be drafted.
    courses.insertLesson(lesson(5, moduleId(1), 1, u"Evaluación final"_s, u"quiz"_s), created);

    // The first module's quiz as the editor's "Generar quiz con IA" drafts it from the module's text.
    const QString quizId = SeedContext::id(u"quiz/"_s + drafted.id);
    // A draft quiz with a passing score of 70 and no time limit, tied to the lesson through
    // lessonId.
    quizzes.insert({.id = quizId,
                       .organizationId = organizationId,
                       .lessonId = drafted.id,
                       .title = u"Cuestionario: "_s + drafted.title,
                       .description = {},
                       .status = u"draft"_s,
                       .passingScore = 70,
                       .timeLimit = std::nullopt,
                       .createdBy = instructorId},
        created);
    // Questions are drafted from the reading lesson's HTML alone.
    const QList<QuizDraft::Question> questions = QuizDraft::generate({reading.content});
    for (int i = 0; i < questions.size(); ++i) {
        const QuizDraft::Question &question = questions.at(i);
        // Each question is worth one point and keeps the order generate returned, with an id built
        // from the quiz id and its index.
        quizzes.insertQuestion({.id = SeedContext::id(u"question/%1/%2"_s.arg(quizId).arg(i)),
                                   .quizId = quizId,
                                   .type = question.type,
                                   .question = question.question,
                                   .options = question.options,
                                   .answer = question.answer,
                                   .explanation = question.explanation,
                                   .points = 1,
                                   .sortOrder = i},
            created);
    }
}

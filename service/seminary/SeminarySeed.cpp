/*
 * Fills the database with the seminary's demo data: courses with generated covers, modules and
 * lessons; published quizzes with questions for three courses; the demo video files and the editor
 * course; enrollments with lesson progress; and graded quiz attempts. The content lives in static
 * tables read by the helper functions. run walks the courses first, collecting each course's
 * completable lessons, video lengths and quiz ids in hashes that the enrollment and attempt loops
 * need, so those loops must come after it. Ids come from SeedContext::id over path-like keys,
 * which the later loops rebuild from the same strings.
 */
#include "SeminarySeed.h"

#include "CourseCover.h"
#include "Courses.h"
#include "DemoVideo.h"
#include "EditorCourseSeed.h"
#include "LessonProgress.h"
#include "LessonVideos.h"
#include "QuizAttempts.h"
#include "Quizzes.h"
#include "core/Crypto.h"
#include "seed/SeedContext.h"

#include <QDir>
#include <QList>

using namespace Qt::StringLiterals;

namespace {

// Hour and Day in milliseconds, the unit of the qint64 timestamps they are added to and subtracted
// from below.
constexpr qint64 Hour = 60 * 60 * 1000;
constexpr qint64 Day = 24 * Hour;

// Fields left unset stay nullptr; QString::fromUtf8 turns them into empty strings when run builds
// the lesson.
struct DemoLesson
{
    // 'v' video, 't' text, 'q' quiz.
    char type;
    const char *title;
    const char *description = nullptr;
    // HTML.
    const char *content = nullptr;
    // The provider text as stored, such as "spaces"; a lesson without video leaves it null.
    const char *videoProvider = nullptr;
    // An address, a path of this service, or for an uploaded file the object key.
    const char *videoUrl = nullptr;
    // 0 means no length: run then leaves the lesson's videoDuration as nullopt.
    int videoDuration = 0;
};

// description comes after lessons so a module can be written as {title, lessons} and end with the
// optional description.
struct DemoModule
{
    const char *title;
    QList<DemoLesson> lessons;
    const char *description = nullptr;
};

// organization and instructor are demo handles turned into ids through SeedContext. createdDaysAgo
// dates the course, its cover, modules, lessons and any quiz and questions alike.
struct DemoCourse
{
    const char *organization;
    const char *slug;
    const char *title;
    const char *description;
    const char *status;
    // The instructor's demo handle.
    const char *instructor;
    int createdDaysAgo;
    QList<DemoModule> modules;
};

// Pairs a student handle with a course slug in an organization, and dates the enrollment.
struct DemoEnrollment
{
    const char *organization;
    const char *course;
    const char *student;
    int enrolledDaysAgo;
    // The first this many completable lessons are completed; the next one, if any, is started.
    int completed;
};

// Built once, on the first call, as a function-local static.
const QList<DemoCourse> &courses()
{
    // Only courses whose slug appears in quizzes() get quiz rows; the 'q' lessons of the other
    // courses are seeded as quiz lessons without a quiz.
    static const QList<DemoCourse> list {
        {"seminario", "introduccion-a-la-teologia", "Introducción a la teología",
            "Un recorrido por las grandes doctrinas de la fe cristiana: la revelación, Dios, la "
            "creación, Cristo, la salvación y la iglesia.",
            "published", "admin", 120,
            {{"¿Qué es la teología?",
                 {{'v', "¿Qué es la teología y para qué sirve?"},
                     {'v', "Fuentes de la teología: Escritura, tradición y razón"},
                     {'t', "La teología en la vida de la iglesia"},
                     {'v', "Disciplinas teológicas: bíblica, sistemática, histórica y práctica"},
                     {'q', "Evaluación del módulo 1"}}},
                {"Dios y su revelación",
                    {{'v', "La revelación general y la revelación especial"},
                        {'v', "La inspiración de las Escrituras"}, {'t', "El canon bíblico"},
                        {'v', "Los atributos de Dios"}, {'q', "Evaluación del módulo 2"}}},
                {"La Trinidad y la creación",
                    {{'v', "Un Dios en tres personas"}, {'t', "La Trinidad en la historia de la iglesia"},
                        {'v', "La creación y la providencia"}, {'v', "El ser humano como imagen de Dios"},
                        {'q', "Evaluación del módulo 3"}}},
                {"Cristo, la salvación y la iglesia",
                    {{'v', "La persona y la obra de Cristo"}, {'v', "La gracia y la justificación por la fe"},
                        {'t', "La obra del Espíritu Santo"}, {'v', "La iglesia y su misión"},
                        {'q', "Evaluación final"}}}}},
        {"seminario", "hermeneutica-biblica", "Hermenéutica bíblica",
            "Principios y herramientas para interpretar la Biblia con fidelidad y aplicarla a la vida "
            "de hoy.",
            "published", "admin", 110,
            {{"Principios de interpretación",
                 {{'v', "Por qué necesitamos interpretar"}, {'v', "El contexto histórico y cultural"},
                     {'t', "Géneros literarios de la Biblia"}, {'q', "Evaluación del módulo 1"}}},
                {"Del texto a la vida",
                    {{'v', "El contexto literario: el pasaje en su libro"},
                        {'v', "Palabras clave y estudio de términos"}, {'t', "Aplicación fiel del texto hoy"},
                        {'q', "Evaluación final"}}}}},
        {"seminario", "panorama-del-antiguo-testamento", "Panorama del Antiguo Testamento",
            "Los libros del Antiguo Testamento en su contexto histórico: la ley, la historia de Israel, "
            "la poesía y los profetas.",
            "published", "admin", 100,
            {{"El Pentateuco",
                 {{'v', "Génesis: los orígenes y los patriarcas"}, {'v', "Éxodo: liberación y pacto"},
                     {'t', "Levítico, Números y Deuteronomio"}, {'q', "Evaluación del Pentateuco"}}},
                {"Libros históricos y poéticos",
                    {{'v', "De Josué a Rut: la conquista y los jueces"},
                        {'v', "La monarquía: Samuel, Reyes y Crónicas"},
                        {'t', "Los Salmos y la literatura de sabiduría"},
                        {'q', "Evaluación de los libros históricos y poéticos"}}},
                {"Los profetas",
                    {{'v', "Los profetas mayores"}, {'v', "Los profetas menores"},
                        {'t', "El exilio y el regreso"}, {'q', "Evaluación final"}}}}},
        {"seminario", "cartas-de-pablo", "Las cartas de Pablo",
            "Estudio de las cartas paulinas: su contexto, sus temas centrales y su mensaje para la "
            "iglesia de hoy.",
            "published", "admin", 90,
            // Every kind of lesson: video as an HLS stream, an uploaded file (both the demo video)
            // and a YouTube link, text with Bible references, and a quiz.
            {{"Pablo y su mundo",
                 {{.type = 't',
                      .title = "Presentación del curso",
                      .description = "Qué estudiaremos y cómo aprovechar el curso.",
                      .content = "<p>Bienvenido al estudio de las cartas de Pablo. Leeremos cada carta "
                                 "en su contexto, empezando por el llamado del apóstol en Hechos 9:1-19 "
                                 "y su propio relato en Gálatas 1:11-24.</p><p>Ten a mano tu Biblia: "
                                 "cada lección indica los pasajes que conviene leer antes de empezar.</p>"
                                 "<p>El hilo de todo el curso es el amor de Dios que salva (Juan 3:16) y "
                                 "su propósito que no falla: «a los que aman a Dios, todas las cosas les "
                                 "ayudan a bien» (Romanos 8:28-30).</p>"},
                     {.type = 'v',
                         .title = "La vida y los viajes de Pablo",
                         .description = "De Tarso a Roma: los tres viajes misioneros y el viaje final.",
                         .videoProvider = "spaces",
                         .videoUrl = "lesson-videos/{stream}/index.m3u8",
                         .videoDuration = 60},
                     {.type = 't',
                         .title = "El mundo grecorromano del primer siglo",
                         .description = "Ciudades, religiones y caminos del imperio.",
                         .content = "<h2>Un mundo conectado</h2><p>Las calzadas romanas y el griego "
                                    "común hicieron posible que el evangelio llegara lejos. En Atenas, "
                                    "Pablo habló a los filósofos en el Areópago (Hechos 17:22-31).</p>"
                                    "<p>Sus cartas responden a iglesias de ese mundo: «no me avergüenzo "
                                    "del evangelio» (Romanos 1:16), «ya no hay judío ni griego» "
                                    "(Gálatas 3:28).</p>"}},
                 "El apóstol, su llamado y el mundo en que escribió."},
                {"Las grandes cartas",
                    {{.type = 'v',
                         .title = "Romanos: el evangelio de la justicia de Dios",
                         .description = "La carta más sistemática de Pablo, capítulo por capítulo.",
                         .videoProvider = "spaces",
                         .videoUrl = "lesson-videos/{file}/video.mp4",
                         .videoDuration = 60},
                        {.type = 'v',
                            .title = "1 y 2 Corintios: una iglesia en conflicto",
                            .description = "Divisiones, dones y la resurrección.",
                            .videoProvider = "youtube",
                            .videoUrl = "https://www.youtube.com/watch?v=M7lc1UVf-VE",
                            .videoDuration = 900},
                        {'v', "Gálatas: libertad en Cristo"},
                        {.type = 'q',
                            .title = "Evaluación del módulo 2",
                            .description = "Cinco preguntas sobre Romanos, Corintios y Gálatas."}},
                    "Romanos, Corintios y Gálatas."},
                {"Cartas desde la prisión",
                    {{'v', "Efesios y Colosenses: Cristo y su iglesia"},
                        {'v', "Filipenses y Filemón: gozo y reconciliación"}},
                    "Lo que Pablo escribió encadenado."}}},
        {"seminario", "historia-de-la-iglesia", "Historia de la iglesia",
            "Dos mil años de historia cristiana: de la iglesia primitiva a la Reforma y las misiones "
            "modernas.",
            "published", "admin", 80,
            {{"La iglesia antigua",
                 {{'t', "Lectura introductoria: cómo estudiar la historia"},
                     {'v', "La iglesia de los primeros siglos"}, {'v', "Concilios y credos"}}},
                {"De la Edad Media a hoy",
                    {{'v', "La iglesia medieval"}, {'v', "La Reforma protestante"},
                        {'v', "Avivamientos y misiones modernas"}, {'q', "Evaluación final"}}}}},
        {"seminario", "homiletica", "Homilética: predicación expositiva",
            "Cómo preparar y predicar sermones fieles al texto bíblico, claros en su estructura y "
            "pertinentes para la congregación.",
            "published", "admin", 70,
            {{"Fundamentos de la predicación",
                 {{'v', "El propósito de la predicación"}, {'v', "La predicación expositiva"},
                     {'t', "El predicador y su vida devocional"}, {'q', "Evaluación del módulo 1"}}},
                {"La preparación del sermón",
                    {{'v', "Del estudio del texto a la idea central"}, {'v', "Estructura y bosquejo"},
                        {'v', "Ilustraciones y aplicación"}, {'t', "La introducción y la conclusión"}}},
                {"En el púlpito",
                    {{'v', "La comunicación oral"}, {'q', "Evaluación final: presentación de un sermón"}}}}},
        {"seminario", "consejeria-pastoral", "Consejería pastoral",
            "Herramientas bíblicas y prácticas para acompañar a las personas en sus luchas, crisis y "
            "procesos de sanidad.",
            "published", "admin", 60,
            {{"Bases de la consejería",
                 {{'v', "La consejería en la tradición cristiana"}, {'v', "Escuchar con atención"},
                     {'t', "Límites y ética del consejero"}}},
                {"Situaciones frecuentes",
                    {{'v', "Acompañar en el duelo"}, {'v', "Crisis matrimoniales y familiares"},
                        {'q', "Evaluación final"}}}}},
        {"seminario", "griego-del-nuevo-testamento", "Griego del Nuevo Testamento I",
            "Introducción al griego koiné para leer el Nuevo Testamento en su lengua original.", "draft",
            "admin", 20,
            {{"El alfabeto y los sonidos",
                {{'v', "El alfabeto griego"}, {'v', "Acentos y espíritus"}, {'t', "Lectura de Juan 1:1-5"},
                    {'q', "Evaluación del módulo 1"}}}}},
        {"seminario", "misiones-en-el-siglo-xxi", "Misiones en el siglo XXI",
            "La misión de Dios y el llamado de la iglesia a las naciones en un mundo urbano y "
            "conectado.",
            "archived", "admin", 130,
            {{"La misión de Dios",
                {{'v', "La misión en la Escritura"}, {'v', "Panorama de la misión mundial"},
                    {'t', "La misión en la ciudad"}, {'q', "Evaluación final"}}}}},
        // Three titles that differ in accents and case, for searching the catalogue.
        {"seminario", "teologia-basica", "Teología básica",
            "Las doctrinas centrales de la fe explicadas con sencillez, para quien empieza a estudiar.",
            "published", "admin", 8,
            {{"Primeras preguntas",
                {{'v', "¿Quién es Dios?"}, {'t', "La Biblia, Palabra de Dios"}, {'q', "Repaso"}}}}},
        {"seminario", "teologia-pastoral", "TEOLOGÍA PASTORAL",
            "El cuidado de la congregación a la luz de las Escrituras: visitar, aconsejar, acompañar.",
            "published", "admin", 6,
            {{"El pastor y su rebaño",
                {{'v', "El buen pastor"}, {'v', "La visita pastoral"}, {'q', "Evaluación final"}}}}},
        {"seminario", "teologia-sin-acento", "Teologia sin acento",
            "Un curso breve de repaso con los temas de teología más consultados.", "published", "admin", 4,
            {{"Repaso", {{'v', "Resumen de doctrinas"}, {'t', "Lecturas recomendadas"}}}}},
        {"iglesia", "fundamentos-de-la-fe", "Fundamentos de la fe",
            "Curso para nuevos miembros: las verdades básicas del evangelio y los primeros pasos en la "
            "vida de la iglesia.",
            "published", "admin", 140,
            {{"Primeros pasos",
                 {{'v', "Bienvenido a la familia de Dios"}, {'v', "La salvación por gracia"},
                     {'t', "La oración y la lectura de la Biblia"}}},
                {"La vida en comunidad",
                    {{'v', "El bautismo y la Santa Cena"}, {'v', "Servir en la iglesia"},
                        {'q', "Repaso final"}}}}},
        {"iglesia", "discipulado-en-familia", "Discipulado en familia",
            "Ideas y recursos para vivir y enseñar la fe en casa, con los hijos y en el matrimonio.",
            "published", "contributor", 90,
            {{"La fe en casa",
                {{'v', "El hogar como primer lugar de discipulado"}, {'t', "Devocionales en familia"},
                    {'v', "Enseñar la fe a los niños"}, {'v', "El matrimonio como servicio mutuo"},
                    {'q', "Evaluación final"}}}}},
        {"iglesia", "liderazgo-de-grupos-pequenos", "Liderazgo de grupos pequeños",
            "Formación para quienes guían un grupo en casa: facilitar, cuidar y multiplicar.", "draft",
            "admin", 15,
            {{"El grupo pequeño",
                {{'v', "Qué es un grupo pequeño"}, {'v', "El líder como facilitador"},
                    {'t', "Cómo preparar un estudio"}, {'q', "Evaluación final"}}}}},
        {"ministerio", "identidad-en-cristo", "Identidad en Cristo",
            "Quiénes somos según la Palabra de Dios: un curso para jóvenes sobre propósito, aceptación "
            "y libertad.",
            "published", "manager", 50,
            {{"¿Quién soy?",
                {{'v', "Creados con propósito"}, {'v', "Amados y aceptados"},
                    {'t', "Libres de la comparación"}, {'q', "Evaluación final"}}}}},
        {"ministerio", "jovenes-que-sirven", "Jóvenes que sirven",
            "Descubre tus dones y ponlos al servicio de Dios en la iglesia y en tu comunidad.", "published",
            "manager", 40,
            {{"Servir con lo que tengo",
                {{'v', "Dones y talentos"}, {'v', "Servir en el equipo de alabanza"},
                    {'t', "Proyectos de servicio en la comunidad"}, {'q', "Evaluación final"}}}}},
    };
    return list;
}

// answer is stored as is: "true" or "false" for a true-or-false question, the option text for
// multiple choice.
struct DemoQuestion
{
    // 'm' multiple choice, 't' true or false, 's' short answer.
    char type;
    const char *question;
    const char *answer;
    int points;
    const char *explanation = nullptr;
    // Only multiple-choice entries fill options; the others store an empty list.
    QList<const char *> options = {};
};

// The published quiz of a course's quiz lesson (its title and description the lesson's).
struct DemoQuiz
{
    // The course's slug, matched by quizOf against each course's slug.
    const char *course;
    // Minutes; 0: none.
    int timeLimit;
    QList<DemoQuestion> questions;
};

// A submitted attempt: one answer per question in quiz order (none: left unanswered), sent in
// that order.
struct DemoAttempt
{
    // course is the slug of a course with a demo quiz; student is a demo handle.
    const char *course;
    const char *student;
    // Subtracted from the current time in hours: 17 * 24 + 12 is 420 hours, or 17.5 days.
    int hoursAgo;
    QList<const char *> answers;
};

// The cartas-de-pablo quiz is worth 1 + 1 + 2 + 2 + 1 = 7 points, with a five-minute limit; the
// other two have no limit.
const QList<DemoQuiz> &quizzes()
{
    static const QList<DemoQuiz> list {
        {"cartas-de-pablo", 5,
            {{'m', "¿A qué ciudad escribió Pablo la carta a los Romanos?", "Roma", 1,
                 "Pablo escribió a los creyentes de Roma antes de conocerlos, deseando visitarlos "
                 "(Romanos 1:7-15).",
                 {"Corinto", "Roma", "Éfeso", "Antioquía"}},
                {'t', "Pablo escribió 1 Corintios para llamar a la unidad a una iglesia dividida.", "true", 1,
                    "«Que habléis todos una misma cosa, y que no haya entre vosotros divisiones» "
                    "(1 Corintios 1:10)."},
                {'s', "¿Qué apóstol escribió la carta a los Gálatas?", "Pablo", 2,
                    "La carta se presenta como de «Pablo, apóstol (no de hombres ni por hombre, sino por "
                    "Jesucristo)» (Gálatas 1:1)."},
                {'m', "Según Romanos 1:17, ¿cómo vivirá el justo?", "Por la fe", 2, nullptr,
                    {"Por la ley", "Por la fe", "Por sus obras", "Por la circuncisión"}},
                {'t', "En Gálatas, Pablo enseña que somos justificados por las obras de la ley.", "false", 1,
                    "«El hombre no es justificado por las obras de la ley, sino por la fe de Jesucristo» "
                    "(Gálatas 2:16)."}}},
        {"teologia-basica", 0,
            {{'t', "La Biblia se divide en Antiguo y Nuevo Testamento.", "true", 1},
                {'m', "¿En cuántas personas existe el único Dios?", "Tres", 1,
                    "Padre, Hijo y Espíritu Santo: un solo Dios en tres personas (Mateo 28:19).",
                    {"Una", "Dos", "Tres", "Cuatro"}},
                {'s', "¿Cómo se llama el primer libro de la Biblia?", "Génesis", 2,
                    "Génesis significa «origen»: narra la creación y los comienzos del pueblo de Dios."}}},
        {"fundamentos-de-la-fe", 0,
            {{'m', "¿Qué recordamos en la Santa Cena?", "La muerte de Cristo por nosotros", 1,
                 "«Haced esto en memoria de mí» (Lucas 22:19).",
                 {"La creación del mundo", "La muerte de Cristo por nosotros", "El diluvio"}},
                {'t', "La salvación es un regalo de Dios por gracia, no el fruto de nuestras obras.", "true",
                    1,
                    "«Por gracia sois salvos por medio de la fe; y esto no de vosotros, pues es don de "
                    "Dios» (Efesios 2:8)."},
                {'s', "¿Quién dio su vida por nosotros en la cruz?", "Jesús", 1}}},
    };
    return list;
}

// Returns the first demo quiz whose course slug matches, or nullptr when the course has none.
const DemoQuiz *quizOf(const QString &course)
{
    for (const DemoQuiz &quiz : quizzes()) {
        if (course == QLatin1String(quiz.course))
            return &quiz;
    }
    return nullptr;
}

// Answers pair with questions by position, so they must follow the questions' table order, which
// is also their sortOrder.
const QList<DemoAttempt> &attempts()
{
    static const QList<DemoAttempt> list {
        // Miguel failed first (3 of 7 points), then passed (6 of 7) when the seed's progress
        // completes the quiz lesson, half a day after (17.5 days ago).
        {"cartas-de-pablo", "member", 18 * 24, {"Corinto", "true", "Pedro", "Por la fe", "true"}},
        {"cartas-de-pablo", "member", 17 * 24 + 12, {"Roma", "true", "pablo", "Por la fe", "true"}},
        // Sofía, every answer right.
        {"cartas-de-pablo", "contributor", 15 * 24, {"Roma", "true", "Pablo", "Por la fe", "false"}},
    };
    return list;
}

// Any letter other than 'm' or 't' becomes short_answer.
QString questionType(char type)
{
    switch (type) {
    case 'm':
        return QStringLiteral("multiple_choice");
    case 't':
        return QStringLiteral("true_false");
    default:
        return QStringLiteral("short_answer");
    }
}

// The same student may appear in several courses; each entry enrolls once and sets progress as
// described in DemoEnrollment.
const QList<DemoEnrollment> &enrollments()
{
    static const QList<DemoEnrollment> list {
        // Miguel: six in the seminary (newest enrollment first: 0 %, 33.3 %, 71.4 %, 43.8 %, 87.5 %,
        // 100 %) and one in the church (80 %).
        {"seminario", "panorama-del-antiguo-testamento", "member", 2, 0},
        {"seminario", "historia-de-la-iglesia", "member", 10, 2},
        {"seminario", "cartas-de-pablo", "member", 20, 5},
        {"seminario", "introduccion-a-la-teologia", "member", 30, 7},
        {"seminario", "homiletica", "member", 45, 7},
        {"seminario", "hermeneutica-biblica", "member", 60, 6},
        {"iglesia", "fundamentos-de-la-fe", "member", 80, 4},
        {"seminario", "hermeneutica-biblica", "contributor", 50, 3},
        {"seminario", "panorama-del-antiguo-testamento", "admin", 12, 0},
        {"seminario", "introduccion-a-la-teologia", "contributor", 90, 16},
        // Sofía's one lesson done there is the quiz she passed (below).
        {"seminario", "cartas-de-pablo", "contributor", 16, 0},
        {"iglesia", "fundamentos-de-la-fe", "viewer", 25, 1},
        {"iglesia", "discipulado-en-familia", "manager", 35, 2},
    };
    return list;
}

// Built from the organization handle and slug, so the enrollment loop rebuilds the same id from
// its own strings without a lookup.
QString courseId(const char *organization, const char *slug)
{
    return SeedContext::id(
        QStringLiteral("course/%1/%2").arg(QLatin1String(organization), QLatin1String(slug)));
}

// index runs across the whole course, not per module, so lesson ids stay distinct between modules.
QString lessonId(const QString &courseId, int index)
{
    return SeedContext::id(QStringLiteral("lesson/%1/%2").arg(courseId).arg(index));
}

// Any letter other than 'q' or 't' becomes a video lesson.
QString lessonType(char type)
{
    switch (type) {
    case 'q':
        return QStringLiteral("quiz");
    case 't':
        return QStringLiteral("text");
    default:
        return QStringLiteral("video");
    }
}

} // namespace

void SeminarySeed::run(SeedContext &context)
{
    Courses store(context.db());
    Quizzes quizStore(context.db());
    // Each demo quiz's id by its course's slug, for the attempts below.
    QHash<QString, QString> quizIds;
    // The demo video's two forms, each in a folder of its own id.
    const QString streamId = QString::fromLatin1(Crypto::randomBytes(16).toHex());
    const QString fileId = QString::fromLatin1(Crypto::randomBytes(16).toHex());
    // Each course's completable lessons in order, and the videos' lengths, for the progress below.
    QHash<QString, QStringList> completableLessons;
    QHash<QString, int> durations;
    // Increases once per course, so consecutive covers are drawn with different variant numbers.
    int variant = 0;
    for (const DemoCourse &demo : courses()) {
        Courses::Course course;
        course.id = courseId(demo.organization, demo.slug);
        course.organizationId = SeedContext::organizationId(QLatin1String(demo.organization));
        course.slug = QLatin1String(demo.slug);
        course.title = QString::fromUtf8(demo.title);
        course.description = QString::fromUtf8(demo.description);
        course.status = QLatin1String(demo.status);
        course.instructorId = SeedContext::userId(QLatin1String(demo.instructor));
        // The one timestamp is used for every row this course brings: course, cover, modules,
        // lessons, quizzes and questions.
        const qint64 created = context.daysAgo(demo.createdDaysAgo);
        store.insertCourse(course, created);
        store.setThumbnail(course.id, CourseCover::png(course.title, variant++), created);

        // Keeps counting across modules for lessonId, while each lesson's sortOrder restarts at 0
        // in its module.
        int index = 0;
        for (int m = 0; m < demo.modules.size(); ++m) {
            const DemoModule &demoModule = demo.modules.at(m);
            const Courses::Module module {
                SeedContext::id(QStringLiteral("module/%1/%2").arg(course.id).arg(m)), course.id, m,
                QString::fromUtf8(demoModule.title), QString::fromUtf8(demoModule.description)};
            store.insertModule(module, created);
            for (int l = 0; l < demoModule.lessons.size(); ++l) {
                const DemoLesson &demoLesson = demoModule.lessons.at(l);
                // A lesson without videoUrl stays empty, since replacing in an empty string
                // changes nothing.
                Courses::Lesson lesson {.id = lessonId(course.id, index++),
                    .courseId = course.id,
                    .moduleId = module.id,
                    .sortOrder = l,
                    .title = QString::fromUtf8(demoLesson.title),
                    .type = lessonType(demoLesson.type),
                    .description = QString::fromUtf8(demoLesson.description),
                    .content = QString::fromUtf8(demoLesson.content),
                    .videoProvider = QString::fromUtf8(demoLesson.videoProvider),
                    .videoUrl = QString::fromUtf8(demoLesson.videoUrl)
                                    .replace(QStringLiteral("{stream}"), streamId)
                                    .replace(QStringLiteral("{file}"), fileId),
                    .videoDuration = std::nullopt};
                // Only a positive demo length is kept; 0 leaves the nullopt set above.
                if (demoLesson.videoDuration > 0)
                    lesson.videoDuration = demoLesson.videoDuration;
                store.insertLesson(lesson, created);
                // Video and quiz lessons are completable; text lessons are not, matching how
                // DemoEnrollment.completed counts. For cartas-de-pablo this gives seven lessons:
                // one video, three videos and the quiz, then two videos.
                if (lesson.type != u"text")
                    completableLessons[course.id].append(lesson.id);
                // Only lessons with a length are recorded; durations.value gives 0 for the rest in
                // the progress loop.
                if (lesson.videoDuration)
                    durations.insert(lesson.id, *lesson.videoDuration);
                // In a course with a demo quiz, every quiz lesson gets that quiz's questions, and
                // quizIds keeps the last one inserted for the course.
                if (const DemoQuiz *demoQuiz = quizOf(course.slug); demoQuiz && lesson.type == u"quiz") {
                    // Derived from the lesson id, so each quiz lesson's quiz has its own id.
                    const QString quizId = SeedContext::id(QStringLiteral("quiz/") + lesson.id);
                    quizStore.insert(
                        {.id = quizId,
                            .organizationId = course.organizationId,
                            .lessonId = lesson.id,
                            .title = lesson.title,
                            .description = lesson.description,
                            .status = QStringLiteral("published"),
                            .passingScore = 70,
                            .timeLimit
                            = demoQuiz->timeLimit > 0 ? std::optional(demoQuiz->timeLimit) : std::nullopt,
                            .createdBy = course.instructorId},
                        created);
                    // q is both the id suffix and sortOrder, so questions() returns them in table
                    // order, which the attempts rely on.
                    for (int q = 0; q < demoQuiz->questions.size(); ++q) {
                        const DemoQuestion &demoQuestion = demoQuiz->questions.at(q);
                        QStringList options;
                        for (const char *option : demoQuestion.options)
                            options.append(QString::fromUtf8(option));
                        quizStore.insertQuestion(
                            {.id = SeedContext::id(u"question/%1/%2"_s.arg(quizId).arg(q)),
                                .quizId = quizId,
                                .type = questionType(demoQuestion.type),
                                .question = QString::fromUtf8(demoQuestion.question),
                                .options = options,
                                .answer = QString::fromUtf8(demoQuestion.answer),
                                .explanation = QString::fromUtf8(demoQuestion.explanation),
                                .points = demoQuestion.points,
                                .sortOrder = q},
                            created);
                    }
                    quizIds.insert(course.slug, quizId);
                }
            }
        }
    }

    // Stays empty when there is no data folder or the video could not be made; EditorCourseSeed
    // gets it either way.
    QString demoMp4;
    if (!context.dataDir().isEmpty()) {
        const QDir videos(LessonVideos::folder(context.dataDir()));
        QString error;
        // On failure only a warning is logged, and the lessons keep video URLs under folders that
        // hold no video.
        if (DemoVideo::make(videos.filePath(fileId), videos.filePath(streamId), &error))
            demoMp4 = videos.filePath(fileId + u"/video.mp4"_s);
        else
            qWarning("Los videos de demostración no se crearon (%s): sus lecciones no tienen video",
                qPrintable(error));
    }
    EditorCourseSeed::run(context, demoMp4);

    for (const DemoEnrollment &demo : enrollments()) {
        const QString course = courseId(demo.organization, demo.course);
        const QString student = SeedContext::userId(QLatin1String(demo.student));
        const qint64 enrolled = context.daysAgo(demo.enrolledDaysAgo);
        store.enroll(course, student, enrolled);
        const QStringList lessons = completableLessons.value(course);
        // Bounded by the lesson count, so a completed larger than the course's completable lessons
        // simply completes all of them.
        for (int i = 0; i < demo.completed && i < lessons.size(); ++i) {
            // Lesson i is completed half a day per step after enrolling. For example, enrolled 20
            // days ago with 5 completed gives 19.5, 19, 18.5, 18 and 17.5 days ago. qMin keeps a
            // recent enrollment's later steps from landing within the last hour or in the future.
            const qint64 done = qMin(enrolled + (i + 1) * Day / 2, context.now() - Hour);
            // A completed video was watched through.
            store.setProgress(lessons.at(i), student, 0, done, done, durations.value(lessons.at(i)));
        }
        // Half-way through the next lesson; started, not completed.
        if (demo.completed > 0 && demo.completed < lessons.size()) {
            const QString lesson = lessons.at(demo.completed);
            // Watched from the start up to there (half of a short video).
            const int watched = durations.contains(lesson) ? qMin(125, durations.value(lesson) / 2) : 125;
            store.setProgress(lesson, student, watched, std::nullopt, context.now() - Hour, watched);
        }
    }

    // Graded as the service grades a submission; a passing one completes the quiz lesson.
    LessonProgress progress(context.db());
    // Shares the LessonProgress, so a passing seeded attempt marks the quiz lesson complete as a
    // real submission would.
    QuizAttempts graded(context.db(), progress);
    // Counts attempts per quiz and student, numbering the same student's attempts 0, 1 and on so
    // their ids differ.
    QHash<QString, int> attemptsOf;
    for (const DemoAttempt &demo : attempts()) {
        const QString quizId = quizIds.value(QLatin1String(demo.course));
        const auto quiz = quizStore.find(quizId);
        const QList<Quizzes::Question> questions = quizStore.questions(quizId);
        QList<QuizAttempts::Answer> answers;
        // A nullptr answer is skipped, leaving its question unanswered; answers beyond the number
        // of questions are ignored.
        for (int q = 0; q < demo.answers.size() && q < questions.size(); ++q) {
            if (demo.answers.at(q))
                answers.append({questions.at(q).id, QString::fromUtf8(demo.answers.at(q))});
        }
        const QString student = QLatin1String(demo.student);
        const int number = attemptsOf[quizId + u'/' + student]++;
        // Each attempt is dated hoursAgo before now. 17 * 24 + 12 hours lands at 17.5 days ago,
        // the same moment the enrollment loop completes that student's quiz lesson.
        graded.submit(SeedContext::id(u"attempt/%1/%2/%3"_s.arg(quizId, student).arg(number)), *quiz,
            questions, SeedContext::userId(student), answers, context.now() - demo.hoursAgo * Hour);
    }
}

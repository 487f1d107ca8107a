#include "DevotionalsSeed.h"

#include "Devotionals.h"
#include "seed/SeedContext.h"

#include <QList>

namespace {

struct DemoReading
{
    // Days before the world is loaded; -1 is the next day.
    int daysAgo;
    const char *slug;
    const char *title;
    const char *category;
    const char *reference;
    const char *author;
    int minutes;
    const char *excerpt;
    QList<const char *> paragraphs;
};

const QList<DemoReading> &readings()
{
    static const QList<DemoReading> list {
        {9, "un-refugio-en-la-tormenta", "Un refugio en la tormenta", "Paz", "Salmos 46:1",
            "Raquel Domínguez", 4,
            "Cuando todo a nuestro alrededor se sacude, Dios sigue siendo nuestro amparo. No promete "
            "ausencia de tormentas, sino su presencia en medio de ellas.",
            {"El salmo 46 fue escrito en tiempos de amenaza. El salmista habla de montes que se "
             "derrumban y de aguas que rugen, y aun así afirma: «Dios es nuestro amparo y fortaleza, "
             "nuestro pronto auxilio en las tribulaciones». No niega el peligro; lo mira de frente "
             "desde un lugar seguro.",
                "Muchas veces pedimos que el problema desaparezca, y Dios nos ofrece algo mejor: "
                "estar con nosotros mientras el problema dura. Un refugio no detiene la lluvia, pero "
                "nos guarda de ella. Así es su cuidado: cercano, constante y suficiente.",
                "Hoy, antes de buscar soluciones, busca al que es tu refugio. Nombra delante de él "
                "aquello que te inquieta y descansa en que no estás a la intemperie."}},
        {8, "la-oracion-que-no-se-rinde", "La oración que no se rinde", "Oración", "Lucas 18:1",
            "Tomás Echeverría", 4,
            "Jesús contó una parábola para enseñarnos a orar siempre y no desmayar. La perseverancia "
            "en la oración no cansa a Dios: nos transforma a nosotros.",
            {"La viuda de la parábola no tenía influencia ni recursos; solo tenía constancia. Volvía "
             "una y otra vez ante un juez que no temía a Dios, hasta que obtuvo justicia. Jesús "
             "concluye: si aun un juez injusto responde, ¿cuánto más nuestro Padre, que nos ama?",
                "Orar con perseverancia no es repetir palabras para convencer a Dios. Es mantener el "
                "corazón abierto delante de él cuando la respuesta tarda, y permitir que la espera "
                "purifique lo que pedimos y la manera en que lo pedimos.",
                "Piensa en una petición que has dejado de presentar porque te cansaste de esperar. "
                "Vuelve a ponerla hoy en manos de Dios, con la confianza de que él escucha."}},
        {7, "pan-para-hoy", "Pan para hoy", "Fe", "Mateo 6:11", "Ana Lucía Ferrer", 3,
            "«El pan nuestro de cada día, dánoslo hoy». Una petición sencilla que nos enseña a vivir "
            "confiando un día a la vez.",
            {"En el desierto, Israel recibió maná cada mañana, y lo que guardaban para el día "
             "siguiente se echaba a perder. Dios quería un pueblo que aprendiera a depender de él "
             "cada día, no uno que acumulara para no necesitarlo.",
                "Jesús recoge esa lección en el padrenuestro. Pedimos pan para hoy, no para toda la "
                "vida. No es falta de previsión: es reconocer que cada día, con sus fuerzas y sus "
                "recursos, viene de la mano del Padre.",
                "¿Qué preocupaciones de mañana te están robando la paz de hoy? Entrégalas en oración "
                "y recibe con gratitud lo que Dios ya te ha dado para este día."}},
        {6, "gracias-en-todo", "Gracias en todo", "Gratitud", "1 Tesalonicenses 5:18", "Marta Galindo", 3,
            "Pablo no nos pide dar gracias por todo, sino en todo. La gratitud no depende de las "
            "circunstancias, sino de Aquel que está con nosotros en ellas.",
            {"Dar gracias cuando las cosas salen bien es natural. Pablo, que escribió desde "
             "cárceles y persecuciones, nos invita a algo más profundo: reconocer la bondad de Dios "
             "aun cuando el día es difícil.",
                "La gratitud cambia la manera en que vemos. Nos ayuda a notar los regalos pequeños "
                "que pasan desapercibidos: una conversación, una comida compartida, la fuerza para "
                "terminar una tarea. Y nos recuerda que no estamos solos.",
                "Antes de dormir, escribe tres motivos concretos de gratitud de este día. Hazlo "
                "durante una semana y observa cómo cambia tu corazón."}},
        {5, "el-pastor-que-conoce-mi-nombre", "El pastor que conoce mi nombre", "Esperanza", "Juan 10:14",
            "Samuel Ortiz Vega", 4,
            "Jesús no se presenta como un administrador de multitudes, sino como un pastor que conoce "
            "a cada una de sus ovejas por nombre.",
            {"En tiempos de Jesús, un pastor pasaba días y noches con su rebaño. Conocía a cada "
             "oveja, sus costumbres y sus heridas. Por eso las ovejas reconocían su voz y lo "
             "seguían.",
                "«Yo soy el buen pastor; y conozco mis ovejas, y las mías me conocen». En medio de una "
                "ciudad ruidosa o de una agenda llena, no somos un número para él. Conoce tu historia, "
                "tus preguntas y aquello que nadie más ve.",
                "Dedica unos minutos de silencio a escuchar. Lee despacio Juan 10 y pregúntate qué "
                "voces estás siguiendo, y cómo puedes reconocer mejor la voz del buen Pastor."}},
        {4, "manos-que-sirven", "Manos que sirven", "Servicio", "Marcos 10:45", "Raquel Domínguez", 3,
            "El Hijo del Hombre no vino para ser servido, sino para servir. La grandeza en el reino "
            "de Dios se mide por el amor que se pone al servicio de otros.",
            {"Los discípulos discutían quién sería el mayor. Jesús no los reprendió por querer "
             "ser grandes; les mostró el camino: el que quiera ser el primero, sea siervo de todos.",
                "Servir no siempre es visible ni reconocido. A veces es preparar una mesa, escuchar "
                "con paciencia o cubrir el turno de alguien que está cansado. En cada uno de esos "
                "gestos seguimos las huellas de Jesús.",
                "Busca hoy una manera sencilla de servir a alguien de tu casa, tu trabajo o tu "
                "iglesia, sin esperar nada a cambio."}},
        {3, "cuando-espero-en-silencio", "Cuando espero en silencio", "Paz", "Salmos 62:5",
            "Tomás Echeverría", 4,
            "«Alma mía, en Dios solamente reposa». El silencio delante de Dios no es vacío: es el "
            "espacio donde aprendemos a confiar.",
            {"Vivimos rodeados de ruido y de prisa. Incluso nuestra oración puede volverse una "
             "lista apresurada. El salmista se habla a sí mismo y se invita a callar y esperar en "
             "Dios, porque de él viene su esperanza.",
                "Esperar en silencio no es resignarse. Es dejar de exigir respuestas inmediatas y "
                "permitir que Dios obre a su tiempo. En ese silencio, el alma se aquieta y recuerda "
                "quién sostiene su vida.",
                "Busca hoy cinco minutos sin pantallas ni ruido. Respira despacio, repite el "
                "versículo y entrégale a Dios lo que no puedes controlar."}},
        {2, "lampara-a-mis-pies", "Lámpara a mis pies", "Palabra", "Salmos 119:105", "Ana Lucía Ferrer", 5,
            "La Palabra de Dios no siempre ilumina todo el camino de una vez, pero alumbra el paso "
            "que necesitamos dar hoy.",
            {"En el mundo antiguo, una lámpara de aceite daba luz para unos pocos pasos. Quien "
             "caminaba de noche no veía el final del sendero, pero sí dónde poner el pie. Así "
             "describe el salmista la Palabra de Dios.",
                "Queremos conocer el plan completo antes de movernos. Dios, en cambio, nos da luz "
                "suficiente para obedecer hoy. Leer la Escritura cada día es acercar esa lámpara a "
                "nuestras decisiones, conversaciones y temores.",
                "Elige un pasaje breve y léelo tres veces a lo largo del día. Pregunta: ¿qué paso "
                "concreto me está mostrando Dios para hoy?"}},
        {1, "nuevas-cada-manana", "Nuevas cada mañana", "Esperanza", "Lamentaciones 3:22-23", "Marta Galindo",
            4,
            "Aun en medio del lamento, Jeremías encontró esperanza: las misericordias del Señor son "
            "nuevas cada mañana y grande es su fidelidad.",
            {"Lamentaciones fue escrito sobre las ruinas de Jerusalén. El autor no esconde su "
             "dolor; lo expresa con toda honestidad. Y justo en el centro del libro aparece una "
             "declaración luminosa sobre la fidelidad de Dios.",
                "Cada amanecer es un recordatorio de que Dios no se ha cansado de nosotros. Sus "
                "misericordias no se agotan con nuestros errores de ayer. Hoy podemos empezar de "
                "nuevo, no por nuestra fuerza, sino por su fidelidad.",
                "Al comenzar el día, antes de revisar el teléfono, agradece a Dios por su "
                "misericordia renovada y pídele que te acompañe en lo que viene."}},
        {0, "una-nueva-creacion", "Una nueva creación", "Fe", "2 Corintios 5:17", "Samuel Ortiz Vega", 4,
            "En Cristo no somos una versión mejorada de lo que éramos: somos una nueva creación. Lo "
            "viejo pasó y todo es hecho nuevo.",
            {"Pablo conocía bien su pasado: había perseguido a la iglesia. Sin embargo, escribe con "
             "convicción que quien está en Cristo es una nueva criatura. Su identidad ya no la "
             "define lo que hizo, sino lo que Cristo hizo por él.",
                "Esta verdad nos libera de vivir atados a la culpa o a las etiquetas que otros nos "
                "pusieron. Dios no remienda lo viejo; crea algo nuevo y nos invita a caminar en "
                "esa vida cada día, aprendiendo a amar, perdonar y servir.",
                "¿Qué parte de tu historia sigue hablando más fuerte que la obra de Cristo en ti? "
                "Escribe este versículo y léelo en voz alta cada vez que esa voz vuelva."}},
        {-1, "el-descanso-que-dios-ofrece", "El descanso que Dios ofrece", "Paz", "Mateo 11:28",
            "Raquel Domínguez", 3,
            "Jesús invita a los cansados y cargados a venir a él. Su descanso no es huir de la vida, "
            "sino aprender a llevarla a su lado.",
            {"«Venid a mí todos los que estáis trabajados y cargados, y yo os haré descansar». La "
             "invitación es para todos, y la condición es una sola: acercarse a él.",
                "Jesús habla de un yugo fácil y una carga ligera. El yugo unía a dos animales para "
                "trabajar juntos; no estamos llamados a cargar solos, sino a caminar con él, que "
                "lleva el peso más grande.",
                "Identifica una carga que has llevado en soledad y preséntala hoy a Jesús. Pídele "
                "que te enseñe su manera de trabajar y de descansar."}},
    };
    return list;
}

} // namespace

void DevotionalsSeed::run(SeedContext &context)
{
    Devotionals devotionals(context.db());
    for (const DemoReading &demo : readings()) {
        Devotionals::Reading reading;
        reading.slug = QString::fromUtf8(demo.slug);
        reading.id = SeedContext::id(QStringLiteral("devotional/") + reading.slug);
        reading.title = QString::fromUtf8(demo.title);
        reading.category = QString::fromUtf8(demo.category);
        reading.bibleReference = QString::fromUtf8(demo.reference);
        reading.author = QString::fromUtf8(demo.author);
        reading.readingTimeMinutes = demo.minutes;
        reading.excerpt = QString::fromUtf8(demo.excerpt);
        for (const char *paragraph : demo.paragraphs)
            reading.content += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(paragraph));
        reading.publishedAt = context.daysAgo(demo.daysAgo);
        reading.createdBy = SeedContext::userId(QStringLiteral("staff"));
        // Written a few days before it comes out.
        devotionals.insert(reading, context.daysAgo(demo.daysAgo + 3));
    }
}

/*
 * Fills the database with a fixed set of demo readings and reading plans, their cover images and
 * one member's progress. Two static tables describe the content. run walks them in order, turning
 * each entry into a Devotionals::Reading or ReadingPlans::Plan, building the reading body with
 * contentOf and linkFor, and deriving each id from a fixed prefix plus the slug. Times are
 * relative: every daysAgo value goes through the seed context, so the data sits around the moment
 * the world is loaded. Cover images depend on the order of both loops, because one per-category
 * counter spans readings and plans alike.
 */
#include "DevotionalsSeed.h"

#include "DevotionalCover.h"
#include "Devotionals.h"
#include "ReadingPlans.h"
#include "seed/DemoPictures.h"
#include "seed/SeedContext.h"
#include "storage/ObjectStore.h"
#include "storage/PublicFiles.h"

#include <QHash>
#include <QList>
#include <optional>

namespace {

// One table row per reading; run copies most fields straight into a Devotionals::Reading and
// assembles the rest into the HTML body.
struct DemoReading
{
    // Days before the world is loaded; -1 is the next day.
    int daysAgo;
    // Used as the record's slug and, after the "devotional/" prefix, as the seed of its id; plan
    // days and the progress at the end refer to readings by this value.
    const char *slug;
    // Copied as the record's title.
    const char *title;
    // Stored on the record and used twice more: as the key of the cover variant counter and to
    // look up the further-reading link appended to the body.
    const char *category;
    // Cited in the text; also the record's `bibleReference` unless `referenceInRecord` is false.
    const char *reference;
    // Three readings set this false; their records keep an empty bibleReference while contentOf
    // still prints the passage in the body.
    bool referenceInRecord;
    // Two readings set this false; they never call the cover lambda, so they do not advance their
    // category's variant counter.
    bool hasCover;
    // Copied as the record's author.
    const char *author;
    // Copied into readingTimeMinutes as given; nothing here derives it from the text length.
    int minutes;
    // Stored as the record's excerpt; it is not repeated inside the generated content.
    const char *excerpt;
    // Each entry becomes one paragraph under the reflection heading, in order.
    QList<const char *> paragraphs;
    // Each entry becomes one list item under the practice heading.
    QList<const char *> steps;
    // Rendered in italics under the prayer heading.
    const char *prayer;
};

// Pairs a category name with the further-reading link that closes every reading of that category.
struct CategoryLink
{
    // Compared by exact string equality with the reading's category, so spelling and accents must
    // match.
    const char *category;
    // Becomes the href of the generated anchor.
    const char *url;
    // Becomes the visible text of the anchor.
    const char *text;
};

// Five rows, one for each category that the readings use; linkFor returns the first match, so a
// duplicate category here would make later rows unreachable.
const CategoryLink links[] = {
    {"Fe", "https://es.wikipedia.org/wiki/Fe", "qué es la fe"},
    {"Esperanza", "https://es.wikipedia.org/wiki/Esperanza", "la esperanza"},
    {"Oración", "https://es.wikipedia.org/wiki/Padre_nuestro", "el padrenuestro"},
    {"Familia", "https://es.wikipedia.org/wiki/Familia", "la familia"},
    {"Gratitud", "https://es.wikipedia.org/wiki/Gratitud", "la gratitud"},
};

// A function-local static built on first call and then returned by reference, so the table is
// constructed once and the seed loop iterates it without copying.
const QList<DemoReading> &readings()
{
    // Thirty-one readings: twenty published 10 to 29 days back, grouped by category, then eleven
    // published 9 days back down to -1, one per day. By category there are six each of Familia,
    // Gratitud, Oración and Fe and seven of Esperanza. Insertion follows this table order, not
    // publication order.
    static const QList<DemoReading> list {
        {10, "el-amor-es-paciente", "El amor es paciente", "Familia", "1 Corintios 13:4", true, true,
            "Marta Galindo", 4,
            "El amor que describe Pablo no es un sentimiento pasajero, sino una manera de tratar a los "
            "demás. La casa es el primer lugar donde se pone a prueba.",
            {"Pablo escribió 1 Corintios 13 a una iglesia dividida, no a una pareja de novios. Por eso "
             "su descripción del amor es tan práctica: el amor es paciente, es bondadoso, no guarda "
             "rencor. Son verbos para la vida diaria, para la cocina y la sobremesa.",
                "En la familia nos conocemos demasiado bien, y eso hace fácil perder la paciencia. "
                "Amar con paciencia es dar al otro el tiempo que Dios nos da a nosotros: tiempo para "
                "crecer, para equivocarse y para volver a intentarlo."},
            {"Elige una frase de 1 Corintios 13:4-7 y vívela hoy en casa.",
                "Cuando sientas impaciencia, respira y responde más despacio.",
                "Dile a alguien de tu familia algo que valoras de él o de ella."},
            "Dios de amor, hazme paciente y bondadoso con los míos, como tú lo eres conmigo. Amén."},
        {11, "instruye-al-nino", "Palabras en la mesa", "Familia", "Deuteronomio 6:6-7", true, true,
            "Samuel Ortiz Vega", 4,
            "La fe se transmite en las conversaciones de todos los días: al sentarnos, al caminar, "
            "al acostarnos y al levantarnos.",
            {"Moisés pidió a las familias de Israel que las palabras de Dios estuvieran en su corazón "
             "y que las repitieran a sus hijos en cada momento del día. No pensaba en una clase "
             "formal, sino en la vida compartida alrededor de la mesa y del camino.",
                "Nuestros hijos, sobrinos o nietos aprenden más de lo que ven que de lo que oyen. Una "
                "oración sencilla antes de comer o una pregunta sobre la Biblia en el coche dejan "
                "huellas que duran toda una vida."},
            {"Lee un versículo en familia durante una comida esta semana.",
                "Pregunta a los más pequeños qué creen que significa.",
                "Cuenta a tu familia cómo conociste a Dios."},
            "Señor, que tu Palabra esté en nuestra casa y en nuestras conversaciones de cada día. Amén."},
        {12, "perdonarnos-en-casa", "Perdonarnos en casa", "Familia", "Colosenses 3:13", true, false,
            "Raquel Domínguez", 3,
            "Perdonar en casa es difícil porque las heridas vienen de quienes más queremos. Pero "
            "también es allí donde el perdón de Cristo se vuelve visible.",
            {"«Soportándoos unos a otros, y perdonándoos unos a otros», escribe Pablo en Colosenses "
             "3:13, y añade la razón: de la manera que Cristo os perdonó, así también hacedlo "
             "vosotros. El perdón que damos nace del perdón que hemos recibido.",
                "Perdonar no significa fingir que nada pasó. Significa renunciar a cobrar la deuda y "
                "abrir la puerta a la reconciliación. A veces empieza con una palabra sencilla: "
                "«lo siento» o «te perdono»."},
            {"Piensa si hay algo pendiente de perdonar en tu familia.",
                "Da el primer paso con una conversación tranquila.",
                "Ora por esa persona cada día de esta semana."},
            "Padre, tú me perdonaste primero. Dame gracia para perdonar a los míos y para pedir perdón. "
            "Amén."},
        {13, "honra-a-tus-padres", "Honrar a los padres", "Familia", "Éxodo 20:12", false, true,
            "Tomás Echeverría", 3,
            "Honrar a los padres es un mandamiento con promesa. A cualquier edad hay maneras nuevas de "
            "cumplirlo.",
            {"El quinto mandamiento, en Éxodo 20:12, es el primero que mira hacia las relaciones "
             "humanas. Honrar es dar peso, reconocer el valor de alguien. De niños honramos "
             "obedeciendo; de adultos, cuidando, escuchando y agradeciendo.",
                "No todas las historias familiares son fáciles. Honrar no exige aprobar todo lo que "
                "nuestros padres hicieron, pero sí tratarlos con dignidad y buscar el bien para ellos, "
                "confiando a Dios lo que no podemos sanar solos."},
            {"Llama o visita a tu padre o a tu madre esta semana.",
                "Agradece algo concreto que aprendiste de ellos.",
                "Si la relación es difícil, ora por ellos con sinceridad."},
            "Señor, enséñame a honrar a mis padres con palabras y con hechos, y sana lo que necesita ser "
            "sanado. Amén."},
        {14, "yo-y-mi-casa", "Yo y mi casa", "Familia", "Josué 24:15", true, true, "Ana Lucía Ferrer", 4,
            "Josué tomó una decisión pública y familiar: «yo y mi casa serviremos al Señor». Es una "
            "elección que se renueva cada día.",
            {"Al final de su vida, Josué reunió al pueblo y le pidió que escogiera a quién servir. No "
             "esperó a ver qué decidían los demás: declaró su decisión y la de su familia. La fe de "
             "una casa comienza con alguien que se atreve a dar el primer paso.",
                "Servir al Señor en casa no requiere perfección. Se nota en cómo hablamos, en cómo "
                "usamos el tiempo y el dinero, y en cómo tratamos a los que llegan a nuestra puerta."},
            {"Conversa en familia sobre qué significa servir a Dios en casa.",
                "Escojan juntos una manera concreta de servir a un vecino.",
                "Escribe Josué 24:15 en un lugar visible de tu hogar."},
            "Señor, yo y mi casa queremos servirte. Guarda a mi familia y haz de nuestro hogar un lugar de "
            "paz. Amén."},
        {15, "contentamiento", "Aprendí a estar contento", "Gratitud", "Filipenses 4:11-12", false, true,
            "Marta Galindo", 4,
            "Pablo dice que aprendió a estar contento. El contentamiento no es un carácter con el que "
            "se nace, sino una escuela en la que Dios nos enseña.",
            {"Desde la cárcel, Pablo escribe en Filipenses 4:11-12 que ha aprendido a vivir en "
             "escasez y en abundancia. Su secreto no era tener lo suficiente, sino conocer a Cristo, "
             "que le daba fuerzas en toda situación.",
                "Vivimos rodeados de invitaciones a desear más. El contentamiento nos devuelve la "
                "libertad: nos permite disfrutar lo que tenemos, compartir con generosidad y dejar de "
                "compararnos con los demás."},
            {"Anota tres cosas que ya tienes y que antes deseabas.",
                "Pasa un día sin comprar nada que no sea necesario.",
                "Comparte algo tuyo con alguien que lo necesite."},
            "Señor, enséñame a estar contento en toda situación, porque tú eres mi verdadera riqueza. Amén."},
        {16, "cada-buen-regalo", "Todo buen regalo", "Gratitud", "Santiago 1:17", true, true,
            "Samuel Ortiz Vega", 3,
            "Todo lo bueno que recibimos viene de arriba, del Padre de las luces, en quien no hay "
            "cambio ni sombra.",
            {"Santiago nos recuerda que los regalos de la vida no son casualidad. La salud, una "
             "amistad fiel, el trabajo de cada día y la belleza de la creación llegan de la mano de "
             "un Padre generoso que no cambia.",
                "Reconocer el origen de lo bueno nos guarda del orgullo y de la queja. Lo que tenemos "
                "no es un derecho ganado, sino una muestra de amor que invita a dar gracias."},
            {"Haz una lista de cinco regalos de Dios en tu vida.",
                "Agradece en voz alta uno de ellos durante la comida.",
                "Usa uno de esos regalos para bendecir a otra persona."},
            "Padre de las luces, gracias por cada buen regalo. Que nunca olvide de dónde viene todo lo "
            "bueno. Amén."},
        {17, "gratitud-en-la-carcel", "Cantos a medianoche", "Gratitud", "Hechos 16:25", true, true,
            "Raquel Domínguez", 4,
            "Pablo y Silas cantaban en la cárcel a medianoche. La gratitud que canta en la oscuridad "
            "es un testimonio poderoso.",
            {"Azotados y con los pies en el cepo, Pablo y Silas oraban y cantaban himnos a Dios, y "
             "los presos los escuchaban. No esperaron a ser libres para alabar; alabaron y Dios abrió "
             "las puertas.",
                "Hay noches en las que cantar parece imposible. Sin embargo, la alabanza nos recuerda "
                "quién es Dios cuando las circunstancias gritan lo contrario, y muchas veces otros "
                "están escuchando."},
            {"Escucha o canta un himno en un momento difícil de tu día.",
                "Agradece a Dios por su presencia, aunque la situación no cambie.",
                "Comparte con alguien cómo Dios te sostuvo en una noche oscura."},
            "Señor, pon en mi boca un canto nuevo aun a medianoche. Que mi alabanza anime a quien me "
            "escucha. Amén."},
        {18, "bendice-alma-mia", "No olvides ninguno de sus beneficios", "Gratitud", "Salmos 103:2", true,
            true, "Tomás Echeverría", 3,
            "David se habla a sí mismo: «Bendice, alma mía, al Señor, y no olvides ninguno de sus "
            "beneficios». La gratitud también se ejercita con la memoria.",
            {"El salmo 103 enumera los beneficios de Dios: perdona, sana, rescata, corona de favores "
             "y misericordias. David sabía que el corazón olvida con facilidad, por eso se ordena a "
             "sí mismo recordar.",
                "Recordar lo que Dios ha hecho alimenta la confianza para lo que viene. Un diario de "
                "gratitud, una conversación con alguien mayor o una mirada atrás a nuestra historia "
                "nos devuelven motivos para bendecir."},
            {"Lee el salmo 103 completo en voz alta.",
                "Escribe un beneficio de Dios de cada año de tu vida que recuerdes.",
                "Cuéntale a alguien uno de esos recuerdos."},
            "Bendice, alma mía, al Señor. Gracias, Dios, por tu perdón, tu cuidado y tu misericordia. Amén."},
        {19, "el-leproso-que-volvio", "El que volvió a dar gracias", "Gratitud", "Lucas 17:15-16", true, true,
            "Ana Lucía Ferrer", 3,
            "Diez leprosos fueron sanados, pero solo uno volvió para dar gracias. Jesús notó su "
            "regreso y también la ausencia de los otros nueve.",
            {"En Lucas 17, diez hombres claman a Jesús desde lejos y son sanados mientras van de "
             "camino. Uno de ellos, un samaritano, vuelve glorificando a Dios a gran voz y se postra "
             "a los pies de Jesús.",
                "Los otros nueve no hicieron nada malo: siguieron las instrucciones. Pero se perdieron "
                "el encuentro. La gratitud nos lleva de vuelta a Jesús y convierte un milagro en una "
                "relación."},
            {"Recuerda una oración que Dios respondió y no agradeciste.",
                "Vuelve hoy a darle gracias de manera concreta.",
                "Agradece también a la persona que Dios usó en esa respuesta."},
            "Jesús, no quiero ser de los que siguen de largo. Hoy vuelvo para darte gracias. Amén."},
        {20, "el-espiritu-intercede", "Cuando no sé qué pedir", "Oración", "Romanos 8:26", true, true,
            "Marta Galindo", 4,
            "Hay momentos en que no encontramos palabras para orar. Pablo nos recuerda que el "
            "Espíritu nos ayuda en nuestra debilidad.",
            {"Romanos 8:26 es un consuelo para quien se siente torpe en la oración: no sabemos qué "
             "pedir como conviene, pero el Espíritu mismo intercede por nosotros con gemidos que no "
             "se pueden expresar con palabras.",
                "La oración no depende de nuestra elocuencia. Un suspiro, unas lágrimas o un nombre "
                "repetido delante de Dios también son oración, porque el Espíritu los lleva al Padre."},
            {"Dedica unos minutos a estar en silencio delante de Dios.",
                "Si no encuentras palabras, repite despacio: «Señor, ayúdame».",
                "Ora por alguien que esté pasando un dolor profundo."},
            "Espíritu Santo, ayúdame en mi debilidad. Lleva al Padre lo que yo no sé decir. Amén."},
        {21, "getsemani", "No se haga mi voluntad", "Oración", "Lucas 22:42", true, true, "Samuel Ortiz Vega",
            5,
            "En Getsemaní, Jesús oró con angustia y con entrega: «no se haga mi voluntad, sino la "
            "tuya». Es la oración más honesta y más confiada.",
            {"Jesús no escondió su angustia. Pidió al Padre que pasara de él la copa, y lo dijo con "
             "toda sinceridad. Pero terminó su oración rindiendo su voluntad a la del Padre, "
             "confiando en su amor.",
                "Podemos presentar a Dios nuestros deseos con libertad. La oración madura no calla lo "
                "que sentimos, pero tampoco se aferra a ello: deja la última palabra en manos de quien "
                "nos ama más."},
            {"Presenta a Dios con honestidad algo que deseas mucho.",
                "Termina tu oración con las palabras de Jesús en Lucas 22:42.",
                "Observa durante la semana cómo Dios guía esa situación."},
            "Padre, te presento lo que deseo. Pero no se haga mi voluntad, sino la tuya. Amén."},
        {22, "no-se-inquieten", "Sin afán", "Oración", "Filipenses 4:6-7", true, true, "Raquel Domínguez", 4,
            "Pablo no dice que no haya motivos de preocupación, sino que los llevemos a Dios en "
            "oración, con acción de gracias.",
            {"«Por nada estéis afanosos», escribe Pablo en Filipenses 4:6, y enseguida ofrece el "
             "camino: que nuestras peticiones sean conocidas delante de Dios en toda oración y ruego, "
             "con acción de gracias.",
                "La promesa que sigue es hermosa: la paz de Dios, que sobrepasa todo entendimiento, "
                "guardará nuestros corazones. No siempre cambia la situación de inmediato, pero "
                "cambia el lugar desde el que la miramos."},
            {"Escribe tus preocupaciones de hoy en una lista.",
                "Convierte cada una en una petición concreta.", "Añade al lado un motivo de gratitud."},
            "Señor, te entrego mis preocupaciones. Guarda mi corazón con tu paz. Amén."},
        {23, "orar-en-lo-secreto", "En lo secreto", "Oración", "Mateo 6:6", true, false, "Tomás Echeverría",
            3,
            "Jesús nos invita a entrar en el aposento, cerrar la puerta y orar al Padre que está en "
            "secreto. Allí nos espera.",
            {"En el Sermón del Monte, Jesús advierte contra la oración que busca ser vista. La "
             "alternativa no es dejar de orar, sino buscar un lugar escondido donde solo el Padre "
             "nos vea.",
                "Ese lugar secreto puede ser una habitación, un rincón del patio o un paseo temprano. "
                "Lo importante es el encuentro: allí no necesitamos impresionar a nadie, solo estar "
                "con quien nos conoce."},
            {"Elige un lugar tranquilo para orar cada día de esta semana.",
                "Deja el teléfono fuera de ese lugar.", "Empieza tu oración llamando a Dios «Padre»."},
            "Padre que estás en lo secreto, aquí estoy. Quiero estar contigo sin prisa y sin máscaras. "
            "Amén."},
        {24, "las-alas-del-aguila", "Nuevas fuerzas", "Esperanza", "Isaías 40:31", true, true,
            "Marta Galindo", 4,
            "Los que esperan en el Señor tendrán nuevas fuerzas. La esperanza no es pasividad, sino "
            "confianza activa.",
            {"Isaías habla a un pueblo cansado, en el exilio. Aun los jóvenes se fatigan y caen, "
             "dice, pero los que esperan en el Señor levantarán alas como las águilas; correrán y no "
             "se cansarán.",
                "Esperar en Dios no significa quedarse quieto. Es apoyarse en su fuerza y no en la "
                "nuestra, y descubrir que él renueva lo que el cansancio había gastado."},
            {"Nombra el área de tu vida en la que te sientes más cansado.",
                "Lee Isaías 40:28-31 y ora con esas palabras.",
                "Descansa de verdad al menos una tarde esta semana."},
            "Señor, espero en ti. Renueva mis fuerzas y enséñame a volar alto contigo. Amén."},
        {25, "el-ancla-del-alma", "Un ancla para el alma", "Esperanza", "Hebreos 6:19", true, true,
            "Samuel Ortiz Vega", 4,
            "La esperanza en Cristo es como un ancla segura y firme. No impide las olas, pero nos "
            "mantiene en nuestro lugar.",
            {"El autor de Hebreos usa una imagen del mar: un ancla que se sujeta más allá de lo que "
             "vemos. Nuestra esperanza está fijada en Jesús, que entró por nosotros a la presencia "
             "de Dios.",
                "Cuando todo se mueve, el ancla no cambia el clima, pero evita que el barco vaya a la "
                "deriva. Así es la esperanza cristiana: firme porque no depende de nosotros, sino de "
                "las promesas de Dios."},
            {"Escribe una promesa de Dios que te dé seguridad.", "Memorízala esta semana.",
                "Compártela con alguien que esté a la deriva."},
            "Jesús, tú eres el ancla de mi alma. Sostenme firme cuando todo se mueve. Amén."},
        {26, "un-futuro-y-una-esperanza", "Planes de bien", "Esperanza", "Jeremías 29:11", true, true,
            "Raquel Domínguez", 4,
            "Dios habló de planes de bien a un pueblo en el exilio. Su promesa no fue un escape "
            "rápido, sino fidelidad en medio de la espera.",
            {"Jeremías escribió a los desterrados en Babilonia. Les pidió que construyeran casas, "
             "plantaran huertos y buscaran el bien de la ciudad. Y en ese contexto Dios dijo: «Yo sé "
             "los pensamientos que tengo acerca de vosotros, pensamientos de paz».",
                "La esperanza no siempre significa que la espera será corta. Significa que Dios está "
                "presente en ella, obrando para bien, y que el final de la historia está en sus "
                "manos."},
            {"Piensa en qué «exilio» te encuentras hoy.",
                "Busca una manera de bendecir el lugar donde estás.", "Lee Jeremías 29:4-14 completo."},
            "Señor, confío en tus planes de bien para mi vida. Dame paciencia y esperanza mientras espero. "
            "Amén."},
        {27, "creer-sin-ver", "Dichosos los que no vieron", "Fe", "Juan 20:29", false, true,
            "Ana Lucía Ferrer", 3,
            "Tomás quiso ver para creer, y Jesús se le mostró. Luego pronunció una bienaventuranza "
            "para todos nosotros.",
            {"Tomás no estaba con los demás cuando Jesús resucitado se presentó. Su duda fue "
             "honesta, y Jesús no lo rechazó: le mostró sus manos y su costado. Tomás respondió con "
             "una de las confesiones más grandes: «¡Señor mío, y Dios mío!».",
                "Entonces Jesús dijo en Juan 20:29: «Bienaventurados los que no vieron, y creyeron». "
                "Nuestra fe descansa en el testimonio de quienes sí vieron, y en el Espíritu que hoy "
                "nos permite conocerle."},
            {"Presenta a Jesús con honestidad una duda que tienes.", "Lee Juan 20:24-31.",
                "Repite la confesión de Tomás en tu oración."},
            "Señor mío y Dios mío, creo; ayuda mi incredulidad. Amén."},
        {28, "la-fe-como-un-grano", "Fe como un grano de mostaza", "Fe", "Mateo 17:20", true, true,
            "Tomás Echeverría", 3,
            "Jesús no pidió una fe enorme, sino una fe verdadera, aunque sea pequeña como un grano "
            "de mostaza.",
            {"Los discípulos no pudieron sanar a un muchacho y preguntaron por qué. Jesús les habló "
             "de una semilla diminuta: lo que importa no es el tamaño de la fe, sino en quién está "
             "puesta.",
                "Una fe pequeña puesta en un Dios grande puede mover montañas. No necesitamos "
                "fingir seguridad; necesitamos volver una y otra vez a confiar en él."},
            {"Nombra una «montaña» que te parece imposible de mover.",
                "Preséntala a Dios con la fe que tienes, aunque sea poca.",
                "Da un paso pequeño de obediencia relacionado con ella."},
            "Señor, mi fe es pequeña, pero tú eres grande. Confío en ti para lo que no puedo mover. Amén."},
        {29, "la-fe-de-abraham", "Salir sin saber a dónde", "Fe", "Hebreos 11:8", true, true, "Marta Galindo",
            4,
            "Abraham obedeció y salió sin saber a dónde iba. La fe a veces consiste en dar el "
            "primer paso con el mapa incompleto.",
            {"Hebreos 11 recuerda a Abraham como alguien que salió de su tierra confiando en la "
             "promesa de Dios. No tenía un plan detallado, solo una palabra y la certeza de quién se "
             "la había dado.",
                "También nosotros enfrentamos decisiones sin ver todo el camino. La fe no elimina la "
                "incertidumbre, pero nos permite caminar en ella tomados de la mano de un Dios fiel."},
            {"Identifica un paso que sabes que Dios te pide dar.",
                "Habla con alguien de confianza sobre ese paso.", "Da hoy la parte más pequeña de ese paso."},
            "Dios de Abraham, dame fe para salir cuando me llamas, aunque no vea todo el camino. Amén."},
        {9, "un-refugio-en-la-tormenta", "Un refugio en la tormenta", "Esperanza", "Salmos 46:1", true, true,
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
                "aquello que te inquieta y descansa en que no estás a la intemperie."},
            {"Escribe en una frase qué tormenta estás atravesando hoy.",
                "Lee despacio el salmo 46 completo y subraya cada imagen de seguridad.",
                "Llama o escribe a alguien que también esté pasando un tiempo difícil."},
            "Señor, tú eres mi amparo y mi fortaleza. En medio de lo que se sacude, enséñame a descansar en "
            "tu presencia. Amén."},
        {8, "la-oracion-que-no-se-rinde", "La oración que no se rinde", "Oración", "Lucas 18:1", true, true,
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
                "Vuelve a ponerla hoy en manos de Dios, con la confianza de que él escucha."},
            {"Anota una petición que hayas dejado de presentar.",
                "Ora por ella cada mañana durante esta semana.",
                "Al final de la semana, escribe qué cambió en ti mientras orabas."},
            "Padre, dame un corazón que no se canse de buscarte. Confío en que escuchas y respondes a tu "
            "tiempo. Amén."},
        {7, "pan-para-hoy", "Pan para hoy", "Fe", "Mateo 6:11", true, true, "Ana Lucía Ferrer", 3,
            "«El pan nuestro de cada día, dánoslo hoy». Una petición sencilla que nos enseña a vivir "
            "confiando un día a la vez.",
            {"En el desierto, Israel recibió maná cada mañana, y lo que guardaban para el día "
             "siguiente se echaba a perder. Dios quería un pueblo que aprendiera a depender de él "
             "cada día, no uno que acumulara para no necesitarlo.",
                "Jesús recoge esa lección en el padrenuestro. Pedimos pan para hoy, no para toda la "
                "vida. No es falta de previsión: es reconocer que cada día, con sus fuerzas y sus "
                "recursos, viene de la mano del Padre.",
                "¿Qué preocupaciones de mañana te están robando la paz de hoy? Entrégalas en oración "
                "y recibe con gratitud lo que Dios ya te ha dado para este día."},
            {"Nombra tres provisiones concretas que recibiste hoy.",
                "Entrega en oración una preocupación del día de mañana.",
                "Comparte algo de lo que tienes con alguien que lo necesite."},
            "Padre nuestro, gracias por el pan de este día. Enséñame a confiar en ti un día a la vez. Amén."},
        {6, "gracias-en-todo", "Gracias en todo", "Gratitud", "1 Tesalonicenses 5:18", true, true,
            "Marta Galindo", 3,
            "Pablo no nos pide dar gracias por todo, sino en todo. La gratitud no depende de las "
            "circunstancias, sino de Aquel que está con nosotros en ellas.",
            {"Dar gracias cuando las cosas salen bien es natural. Pablo, que escribió desde "
             "cárceles y persecuciones, nos invita a algo más profundo: reconocer la bondad de Dios "
             "aun cuando el día es difícil.",
                "La gratitud cambia la manera en que vemos. Nos ayuda a notar los regalos pequeños "
                "que pasan desapercibidos: una conversación, una comida compartida, la fuerza para "
                "terminar una tarea. Y nos recuerda que no estamos solos.",
                "Antes de dormir, escribe tres motivos concretos de gratitud de este día. Hazlo "
                "durante una semana y observa cómo cambia tu corazón."},
            {"Escribe tres motivos de gratitud antes de dormir.",
                "Agradece a una persona por algo concreto que hizo por ti.",
                "Da gracias a Dios por una situación difícil, aunque aún no entiendas su propósito."},
            "Señor, abre mis ojos para ver tus regalos en cada circunstancia. Que mi boca se llene de "
            "gratitud. Amén."},
        {5, "el-pastor-que-conoce-mi-nombre", "El pastor que conoce mi nombre", "Esperanza", "Juan 10:14",
            true, true, "Samuel Ortiz Vega", 4,
            "Jesús no se presenta como un administrador de multitudes, sino como un pastor que conoce "
            "a cada una de sus ovejas por nombre.",
            {"En tiempos de Jesús, un pastor pasaba días y noches con su rebaño. Conocía a cada "
             "oveja, sus costumbres y sus heridas. Por eso las ovejas reconocían su voz y lo "
             "seguían.",
                "«Yo soy el buen pastor; y conozco mis ovejas, y las mías me conocen». En medio de una "
                "ciudad ruidosa o de una agenda llena, no somos un número para él. Conoce tu historia, "
                "tus preguntas y aquello que nadie más ve.",
                "Dedica unos minutos de silencio a escuchar. Lee despacio Juan 10 y pregúntate qué "
                "voces estás siguiendo, y cómo puedes reconocer mejor la voz del buen Pastor."},
            {"Lee Juan 10:1-18 en voz alta.", "Dedica cinco minutos a escuchar en silencio.",
                "Piensa en qué voces has estado siguiendo últimamente."},
            "Buen Pastor, gracias porque me conoces por nombre. Ayúdame a reconocer tu voz y a seguirte. "
            "Amén."},
        {4, "manos-que-sirven", "Manos que sirven", "Familia", "Marcos 10:45", true, true, "Raquel Domínguez",
            3,
            "El Hijo del Hombre no vino para ser servido, sino para servir. La grandeza en el reino "
            "de Dios se mide por el amor que se pone al servicio de otros.",
            {"Los discípulos discutían quién sería el mayor. Jesús no los reprendió por querer "
             "ser grandes; les mostró el camino: el que quiera ser el primero, sea siervo de todos.",
                "Servir no siempre es visible ni reconocido. A veces es preparar una mesa, escuchar "
                "con paciencia o cubrir el turno de alguien que está cansado. En cada uno de esos "
                "gestos seguimos las huellas de Jesús.",
                "Busca hoy una manera sencilla de servir a alguien de tu casa, tu trabajo o tu "
                "iglesia, sin esperar nada a cambio."},
            {"Haz hoy una tarea de la casa que normalmente hace otra persona.",
                "Pregunta a alguien de tu familia cómo puedes ayudarle esta semana.",
                "Sirve sin contarlo a nadie."},
            "Jesús, tú viniste a servir. Dame manos dispuestas y un corazón humilde en mi casa y en mi "
            "iglesia. Amén."},
        {3, "cuando-espero-en-silencio", "Cuando espero en silencio", "Oración", "Salmos 62:5", true, true,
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
                "versículo y entrégale a Dios lo que no puedes controlar."},
            {"Busca cinco minutos sin pantallas ni ruido.", "Repite el versículo despacio tres veces.",
                "Entrega a Dios lo que no puedes controlar."},
            "Dios mío, en ti solamente reposa mi alma. Aquieta mi corazón y enséñame a esperar en ti. Amén."},
        {2, "lampara-a-mis-pies", "Lámpara a mis pies", "Fe", "Salmos 119:105", true, true,
            "Ana Lucía Ferrer", 5,
            "La Palabra de Dios no siempre ilumina todo el camino de una vez, pero alumbra el paso "
            "que necesitamos dar hoy.",
            {"En el mundo antiguo, una lámpara de aceite daba luz para unos pocos pasos. Quien "
             "caminaba de noche no veía el final del sendero, pero sí dónde poner el pie. Así "
             "describe el salmista la Palabra de Dios.",
                "Queremos conocer el plan completo antes de movernos. Dios, en cambio, nos da luz "
                "suficiente para obedecer hoy. Leer la Escritura cada día es acercar esa lámpara a "
                "nuestras decisiones, conversaciones y temores.",
                "Elige un pasaje breve y léelo tres veces a lo largo del día. Pregunta: ¿qué paso "
                "concreto me está mostrando Dios para hoy?"},
            {"Elige un pasaje breve y léelo tres veces hoy.", "Pregúntate qué paso concreto te muestra Dios.",
                "Escribe el versículo en un lugar donde lo veas a menudo."},
            "Señor, que tu Palabra alumbre mis pasos de hoy. Dame valor para obedecer lo que ya me "
            "mostraste. Amén."},
        {1, "nuevas-cada-manana", "Nuevas cada mañana", "Esperanza", "Lamentaciones 3:22-23", true, true,
            "Marta Galindo", 4,
            "Aun en medio del lamento, Jeremías encontró esperanza: las misericordias del Señor son "
            "nuevas cada mañana y grande es su fidelidad.",
            {"Lamentaciones fue escrito sobre las ruinas de Jerusalén. El autor no esconde su "
             "dolor; lo expresa con toda honestidad. Y justo en el centro del libro aparece una "
             "declaración luminosa sobre la fidelidad de Dios.",
                "Cada amanecer es un recordatorio de que Dios no se ha cansado de nosotros. Sus "
                "misericordias no se agotan con nuestros errores de ayer. Hoy podemos empezar de "
                "nuevo, no por nuestra fuerza, sino por su fidelidad.",
                "Al comenzar el día, antes de revisar el teléfono, agradece a Dios por su "
                "misericordia renovada y pídele que te acompañe en lo que viene."},
            {"Agradece a Dios su misericordia antes de mirar el teléfono.",
                "Suelta un error de ayer que todavía cargas.", "Lee Lamentaciones 3:19-26 completo."},
            "Fiel Señor, tus misericordias son nuevas esta mañana. Gracias porque puedo empezar de nuevo "
            "contigo. Amén."},
        {0, "una-nueva-creacion", "Una nueva creación", "Fe", "2 Corintios 5:17", true, true,
            "Samuel Ortiz Vega", 4,
            "En Cristo no somos una versión mejorada de lo que éramos: somos una nueva creación. Lo "
            "viejo pasó y todo es hecho nuevo.",
            {"Pablo conocía bien su pasado: había perseguido a la iglesia. Sin embargo, escribe con "
             "convicción que quien está en Cristo es una nueva criatura. Su identidad ya no la "
             "define lo que hizo, sino lo que Cristo hizo por él.",
                "Esta verdad nos libera de vivir atados a la culpa o a las etiquetas que otros nos "
                "pusieron. Dios no remienda lo viejo; crea algo nuevo y nos invita a caminar en "
                "esa vida cada día, aprendiendo a amar, perdonar y servir.",
                "¿Qué parte de tu historia sigue hablando más fuerte que la obra de Cristo en ti? "
                "Escribe este versículo y léelo en voz alta cada vez que esa voz vuelva."},
            {"Escribe 2 Corintios 5:17 en una tarjeta.",
                "Léelo en voz alta cada vez que vuelva una voz de culpa.",
                "Agradece a Dios por una señal concreta de vida nueva en ti."},
            "Señor Jesús, gracias porque en ti soy una nueva criatura. Enséñame a vivir cada día en esa vida "
            "nueva. Amén."},
        {-1, "el-descanso-que-dios-ofrece", "El descanso que Dios ofrece", "Esperanza", "Mateo 11:28", true,
            true, "Raquel Domínguez", 3,
            "Jesús invita a los cansados y cargados a venir a él. Su descanso no es huir de la vida, "
            "sino aprender a llevarla a su lado.",
            {"«Venid a mí todos los que estáis trabajados y cargados, y yo os haré descansar». La "
             "invitación es para todos, y la condición es una sola: acercarse a él.",
                "Jesús habla de un yugo fácil y una carga ligera. El yugo unía a dos animales para "
                "trabajar juntos; no estamos llamados a cargar solos, sino a caminar con él, que "
                "lleva el peso más grande.",
                "Identifica una carga que has llevado en soledad y preséntala hoy a Jesús. Pídele "
                "que te enseñe su manera de trabajar y de descansar."},
            {"Identifica una carga que has llevado en soledad.", "Preséntala hoy a Jesús en oración.",
                "Aparta un tiempo de descanso real esta semana."},
            "Jesús, vengo a ti cansado. Toma mi carga y enséñame a caminar a tu lado. Amén."},
    };
    // A reference into the static, valid for the rest of the program.
    return list;
}

// One day of a plan, numbered by its position when the seed builds the plan.
struct DemoDay
{
    // May be empty.
    const char *title;
    // nullptr: no reading that day.
    const char *slug;
};

// One table row per plan; run copies it into a ReadingPlans::Plan and numbers its days.
struct DemoPlan
{
    // When it was added, in days before the world is loaded; the catalogue lists the oldest first.
    int daysAgo;
    // Used as the plan's slug and, after the "devotional-plan/" prefix, to derive its id, which
    // the progress rows at the end rebuild the same way.
    const char *slug;
    // Copied as the plan's title.
    const char *title;
    // Copied as the plan's description.
    const char *description;
    // Also the key for the plan's cover variant, shared with the readings of the same category.
    const char *category;
    // Stored as given rather than counted from days: the three plans with days declare 7, 7 and
    // 21, matching their lists, and the fourth declares 0 with no days.
    int durationDays;
    // Only the last plan sets this false, so it gets no cover and consumes no variant.
    bool hasCover;
    // Order matters: the first entry becomes day 1, the second day 2, and so on.
    QList<DemoDay> days;
};

// Built once on first call, like readings(), and returned by reference.
const QList<DemoPlan> &plans()
{
    // Four plans added 60, 50, 40 and 30 days back. Each non-null day slug names a reading in the
    // table above, and some days carry no reading at all. The plan on hope includes a reading
    // published only the day after loading, and the family plan has no days yet.
    static const QList<DemoPlan> list {
        {60, "siete-dias-de-esperanza", "Siete días de esperanza",
            "Una semana para recordar que Dios es nuestro refugio y que sus promesas sostienen el alma "
            "en los tiempos difíciles.",
            "Esperanza", 7, true,
            {{"Un refugio seguro", "un-refugio-en-la-tormenta"},
                {"Misericordias nuevas", "nuevas-cada-manana"}, {"", "el-pastor-que-conoce-mi-nombre"},
                {"Planes de bien", "un-futuro-y-una-esperanza"}, {"Un ancla firme", "el-ancla-del-alma"},
                // Published the day after the world is loaded: named only from then on.
                {"Descanso", "el-descanso-que-dios-ofrece"}, {"Nuevas fuerzas", "las-alas-del-aguila"}}},
        {50, "una-semana-de-oracion", "Una semana de oración",
            "Siete días para aprender a orar con perseverancia, en lo secreto y con confianza, de la "
            "mano de las oraciones de la Biblia.",
            "Oración", 7, true,
            {{"Orar con perseverancia", "la-oracion-que-no-se-rinde"},
                {"El lugar secreto", "orar-en-lo-secreto"}, {"Sin afán", "no-se-inquieten"},
                {"", "cuando-espero-en-silencio"}, {"Cuando no sé qué pedir", "el-espiritu-intercede"},
                {"Tu voluntad", "getsemani"}, {"Un día para orar en libertad", nullptr}}},
        {40, "21-dias-de-fe", "21 días para crecer en la fe",
            "Tres semanas para fortalecer la fe: confiar en Dios, darle gracias cada día y vivir el "
            "evangelio en casa.",
            "Fe", 21, true,
            {{"Una nueva creación", "una-nueva-creacion"}, {"Salir sin saber a dónde", "la-fe-de-abraham"},
                {"", "la-fe-como-un-grano"}, {"Dichosos los que creen", "creer-sin-ver"},
                {"Pan para hoy", "pan-para-hoy"}, {"Lámpara a mis pies", "lampara-a-mis-pies"},
                {"Descanso: repasa la semana", nullptr}, {"Gracias en todo", "gracias-en-todo"},
                {"", "bendice-alma-mia"}, {"Todo buen regalo", "cada-buen-regalo"},
                {"El que volvió", "el-leproso-que-volvio"}, {"Cantos a medianoche", "gratitud-en-la-carcel"},
                {"", "contentamiento"}, {"Descanso: escribe lo aprendido", nullptr},
                {"Yo y mi casa", "yo-y-mi-casa"}, {"Palabras en la mesa", "instruye-al-nino"},
                {"El amor es paciente", "el-amor-es-paciente"}, {"", "honra-a-tus-padres"},
                {"Perdonarnos en casa", "perdonarnos-en-casa"}, {"Manos que sirven", "manos-que-sirven"},
                {"Un paso de fe", nullptr}}},
        {30, "gratitud-en-familia", "Gratitud en familia",
            "Un plan para vivir la gratitud en casa, con actividades para cada edad. Sus días se "
            "publicarán pronto.",
            "Familia", 0, false, {}},
    };
    // A reference into the static, valid for the rest of the program.
    return list;
}

// Builds the closing anchor for a category by a linear scan of the links table.
QString linkFor(const QString &category)
{
    for (const CategoryLink &link : links) {
        // The table holds UTF-8 bytes, so the name is decoded before comparing; accented names
        // such as Oración would not match otherwise.
        if (category == QString::fromUtf8(link.category)) {
            return QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(QString::fromUtf8(link.url), QString::fromUtf8(link.text));
        }
    }
    // Reached only for a category absent from the table; none of the readings above has one, so
    // each body ends with a link.
    return {};
}

// The body: the reflection, a list of steps, a prayer, and where to read on.
QString contentOf(const DemoReading &demo)
{
    // The headings and their order are fixed: reflection, practice steps, prayer, then the
    // reference and link.
    QString html = QStringLiteral("<h2>Reflexión</h2>");
    // Paragraphs are appended in table order, each wrapped in its own element.
    for (const char *paragraph : demo.paragraphs)
        html += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(paragraph));
    // The list is opened here and closed at the start of the prayer section two statements below.
    html += QStringLiteral("<h2>Para poner en práctica</h2><ul>");
    for (const char *step : demo.steps)
        html += QStringLiteral("<li>%1</li>").arg(QString::fromUtf8(step));
    // The closing tag of the list is part of this string, so the steps loop must run between the
    // two.
    html += QStringLiteral("</ul><h2>Oración</h2><p><em>%1</em></p>").arg(QString::fromUtf8(demo.prayer));
    // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the reference
    // would not be expanded again. The reference is printed here even when referenceInRecord is
    // false.
    html += QStringLiteral("<p>Lee <strong>%1</strong> en tu Biblia. Para seguir aprendiendo: %2.</p>")
                .arg(QString::fromUtf8(demo.reference), linkFor(QString::fromUtf8(demo.category)));
    return html;
}

} // namespace

// Runs the whole seed in one pass: covers store, readings, plans, then one member's progress. The
// progress rows depend on ids derived from the same prefixes used by the two loops.
void DevotionalsSeed::run(SeedContext &context)
{
    // Covers are drawn once per category and variant, and published once per reading or plan;
    // without a data folder there is nowhere to keep them, and the records have none.
    std::optional<PublicFiles> files;
    // An empty data folder leaves files unset, and the cover lambda then returns an empty path for
    // every reading and plan.
    if (!context.dataDir().isEmpty())
        files.emplace(context.db(), ObjectStore::folder(context.dataDir()));
    // Caches each encoded picture under a "category/variant" key, so each image is drawn and
    // encoded at most once however many records use it.
    QHash<QString, DemoPictures::Encoded> drawn;
    // Per-category count of cover requests so far; operator[] starts a new category at 0.
    QHash<QString, int> variants;
    // Returns the stored file's path, or an empty string without a data folder; called once per
    // record that has a cover, in loop order.
    const auto cover = [&](const QString &category, const QString &slug, qint64 created) -> QString {
        if (!files)
            return {};
        // The counter advances before the modulo, so calls cycle through variants 0, 1, 2. For
        // example, the Familia readings with covers, at 10, 11, 13, 14 and 4 days back, get
        // variants 0, 1, 2, 0 and 1, because the one at 12 days back has no cover and is skipped.
        const int variant = variants[category]++ % 3;
        // Example: the second Esperanza request yields the key "Esperanza/1".
        const QString key = category + u'/' + QString::number(variant);
        auto image = drawn.find(key);
        // insert returns an iterator to the new entry, so the lookup and the drawing share one
        // code path from here on.
        if (image == drawn.end())
            image = drawn.insert(key, DemoPictures::photo(DevotionalCover::draw(category, variant)));
        // Each call stores a separate copy named after the record's slug, even when the bytes come
        // from the cache, so two readings with the same variant still get two files. The creation
        // time passed in becomes the file's time.
        return files
            ->add(QStringLiteral("devotionals/covers"), image->bytes, image->contentType,
                slug + u'.' + image->extension, created)
            .path;
    };

    // Built from the database alone, without the base-URL function the module passes.
    Devotionals devotionals(context.db());
    // Readings go in table order, which also fixes the order of their cover variants.
    for (const DemoReading &demo : readings()) {
        Devotionals::Reading reading;
        reading.slug = QString::fromUtf8(demo.slug);
        // The "devotional/" prefix must stay in step with the id built for the read mark at the
        // end of run.
        reading.id = SeedContext::id(QStringLiteral("devotional/") + reading.slug);
        reading.title = QString::fromUtf8(demo.title);
        reading.category = QString::fromUtf8(demo.category);
        // Left unset otherwise, so the record keeps the type's default value for this field.
        if (demo.referenceInRecord)
            reading.bibleReference = QString::fromUtf8(demo.reference);
        reading.author = QString::fromUtf8(demo.author);
        reading.readingTimeMinutes = demo.minutes;
        reading.excerpt = QString::fromUtf8(demo.excerpt);
        reading.content = contentOf(demo);
        // The reading at -1 gets a publication time one day after loading, so it is not yet
        // today's reading when the world starts.
        reading.publishedAt = context.daysAgo(demo.daysAgo);
        // Every reading is attributed to the same staff account.
        reading.createdBy = SeedContext::userId(QStringLiteral("staff"));
        // Written a few days before it comes out.
        const qint64 written = context.daysAgo(demo.daysAgo + 3);
        // The cover file gets the writing time, not the publication time: for the reading at -1
        // that is daysAgo(2), and for the one at 10 it is daysAgo(13).
        if (demo.hasCover)
            reading.imageUrl = cover(reading.category, reading.slug, written);
        // The writing time is passed separately from publishedAt, so each record is created three
        // days before it appears.
        devotionals.insert(reading, written);
    }

    // Plans are inserted after all readings, and their covers continue the per-category counters
    // left by the reading loop.
    ReadingPlans store(context.db());
    for (const DemoPlan &demo : plans()) {
        ReadingPlans::Plan plan;
        plan.slug = QString::fromUtf8(demo.slug);
        // The "devotional-plan/" prefix must match the planId lambda below, which rebuilds these
        // ids for the progress rows.
        plan.id = SeedContext::id(QStringLiteral("devotional-plan/") + plan.slug);
        plan.title = QString::fromUtf8(demo.title);
        plan.description = QString::fromUtf8(demo.description);
        plan.category = QString::fromUtf8(demo.category);
        // Taken from the table as is; nothing here checks it against the number of days appended
        // below.
        plan.durationDays = demo.durationDays;
        // The same time serves as the plan's creation time and its cover file's time.
        const qint64 added = context.daysAgo(demo.daysAgo);
        // The "plan-" prefix keeps the cover file name apart from a reading's file that might
        // share the slug.
        if (demo.hasCover)
            plan.imageUrl = cover(plan.category, QStringLiteral("plan-") + plan.slug, added);
        // Pre-incremented below, so the first day is 1 and the numbers run without gaps up to the
        // list length, for example 1 to 21 for the faith plan.
        int number = 0;
        // A null table slug becomes a null QString, marking a day with no reading; an empty title
        // is kept as an empty string.
        for (const DemoDay &day : demo.days)
            plan.days.append(
                {++number, QString::fromUtf8(day.title), day.slug ? QString::fromUtf8(day.slug) : QString()});
        // Inserted with its days in one call, stamped with the time the plan was added.
        store.insert(plan, added);
    }

    // Miguel, the demo student: one plan done, another at day 3, and one reading read.
    const QString student = SeedContext::userId(QStringLiteral("member"));
    // Rebuilds a plan id exactly as the plan loop does. Here the slug is converted as Latin-1 but
    // as UTF-8 in the loop; the two agree only for ASCII, which every slug in the table is.
    const auto planId = [](const char *slug) {
        return SeedContext::id(QStringLiteral("devotional-plan/") + QLatin1String(slug));
    };
    // Derives a fixed id for this member's user plan, so reseeding produces the same id each time.
    const auto userPlanId = [](const char *slug) {
        return SeedContext::id(QStringLiteral("user-devotional-plan/member/") + QLatin1String(slug));
    };
    // The seven-day hope plan at day 7, started 20 days back and with a second time 12 days back,
    // the finished plan the existing comment describes.
    store.insertProgress(userPlanId("siete-dias-de-esperanza"), student, planId("siete-dias-de-esperanza"), 7,
        context.daysAgo(20), context.daysAgo(12));
    // The prayer plan at day 3, started 4 days back; std::nullopt in place of the second time
    // leaves it unfinished, so completing day 4 is the next valid step for this member.
    store.insertProgress(userPlanId("una-semana-de-oracion"), student, planId("una-semana-de-oracion"), 3,
        context.daysAgo(4), std::nullopt);
    // The id is rebuilt with the same prefix as in the reading loop; the read time equals that
    // reading's publication time, daysAgo(1), so it is marked read on the day it appeared.
    devotionals.markRead(
        SeedContext::id(QStringLiteral("devotional/nuevas-cada-manana")), student, context.daysAgo(1));
}

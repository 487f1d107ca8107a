/*
 * Fills the demo organization with songs in two ways. run writes a fixed catalog through
 * Songs::create, so folding, section positions and transactions follow the service's normal path,
 * and ids come from SeedContext::id keyed by each song's slug. generate writes a requested number
 * of synthetic songs directly into songs and song_sections, using two prepared statements inside a
 * single transaction. Each field of a generated song is picked from small tables by arithmetic on
 * the song's index n, so the same count gives the same rows. Creation times in both start from
 * SeedContext::daysAgo and step forward by a fixed interval.
 */
#include "SongsSeed.h"

#include "LyricText.h"
#include "Songs.h"
#include "db/Database.h"
#include "seed/SeedContext.h"

#include <QStringList>

namespace {

// In run, the label is read as Latin-1 and the lyrics as UTF-8.
struct DemoSection
{
    const char *label;
    const char *lyrics;
};

struct DemoSong
{
    const char *slug;
    const char *title;
    const char *author; // nullptr: none
    const char *key;
    int tempo; // 0: none
    const char *category; // nullptr: none
    bool withLyrics; // false: the words only in the sections
    // Sections are listed in singing order. A section's index becomes its position and part of its
    // id.
    QList<DemoSection> sections;
    // Entries that leave this out keep nullptr, and the song stores no notes.
    const char *notes = nullptr;
};

const QList<DemoSong> &demoSongs()
{
    // A function-local static, built on the first call and reused after that. Some lyrics carry
    // chords in square brackets, and they are stored as written.
    static const QList<DemoSong> songs {
        {"santo-santo-santo", "Santo, Santo, Santo", "Reginald Heber; trad. Juan B. Cabrera", "D", 84, "hymn",
            true,
            {{"verse_1",
                "¡Santo! ¡Santo! ¡Santo! Señor omnipotente,\nsiempre el labio mío loores te dará;\n"
                "¡Santo! ¡Santo! ¡Santo! te adoro reverente,\nDios en tres Personas, bendita Trinidad."}},
            "Himno de apertura para los domingos de comunión."},
        {"castillo-fuerte", "Castillo fuerte es nuestro Dios", "Martín Lutero; trad. Juan B. Cabrera", "C",
            92, "hymn", true,
            {{"verse_1",
                "[C]Castillo fuerte es [G]nuestro [C]Dios,\n[F]defensa y buen [C]escudo;\n"
                "con [Am]su poder nos [G]librará\n[C]en este [G]trance a[C]gudo."}}},
        {"noche-de-paz", "Noche de paz", "Joseph Mohr; trad. Federico Fliedner", "Bb", 66, "christmas", true,
            {{"verse_1",
                "Noche de paz, noche de amor,\ntodo duerme en derredor;\n"
                "entre los astros que esparcen su luz,\nbella anunciando al niñito Jesús,\n"
                "brilla la estrella de paz."}}},
        {"tu-fidelidad-cada-manana", "Tu fidelidad cada mañana", "Laura Méndez", "G", 72, "worship", true,
            {{"verse_1", "[G]Cada mañana [D]vuelvo a mirar\n[Em]tu mano abierta [C]sobre mi hogar."},
                {"chorus", "[G]Fiel eres, [D]fiel,\n[Em]nunca me [C]dejas,\n[G]fiel eres, [D]Señor."},
                {"verse_2", "[G]Cuando la noche [D]quiere llegar,\n[Em]tu luz me enseña [C]a esperar."}}},
        {"cantemos-al-que-vive", "Cantemos al que vive", "Sofía Herrera", "E", 128, "praise", true,
            {{"verse_1", "Cantemos al que vive,\nal que venció la muerte,\nlevanten todos su voz."},
                {"chorus", "¡Aleluya, aleluya!\nCristo reina, Cristo vive,\n¡aleluya a nuestro Rey!"},
                {"bridge", "Palmas, voces, corazones,\ntodo lo que somos, para Él."}}},
        {"pan-partido", "Pan partido", "Carlos Ramírez", "Am", 70, "communion", true,
            {{"verse_1",
                 "Pan partido en tus manos,\ncopa nueva de perdón,\nen tu mesa nos juntamos\ncomo un solo "
                 "corazón."},
                {"chorus", "Recordamos tu entrega,\nanunciamos tu volver."}}},
        {"lo-que-tengo-es-tuyo", "Lo que tengo es tuyo", "Miguel Torres", "D", 96, "offering", true,
            {{"verse_1",
                 "Lo que tengo es tuyo,\nlo que soy también;\nmis manos, mi tiempo,\ntodo vuelve a ti."},
                {"chorus", "Recibe, Señor, mi ofrenda,\ncon gozo la entrego hoy."}}},
        {"la-tumba-vacia", "La tumba vacía", "Elena Castillo", "A", 118, "easter", true,
            {{"intro", "[A] [E] [F#m] [D]"},
                {"verse_1", "[A]Muy temprano las [E]mujeres\n[F#m]fueron con dolor a [D]ver."},
                {"chorus", "[A]La tumba está va[E]cía,\n[F#m]Cristo resuci[D]tó."}}},
        {"en-tu-casa", "En tu casa", "Laura Méndez", "F", 100, "general", true,
            {{"verse_1",
                 "En tu casa hay lugar\npara el que llega cansado,\npara el niño y el anciano,\npara todo el "
                 "que quiera entrar."},
                {"chorus", "Bienvenidos a la mesa,\nla familia de la fe."}}},
        {"canto-de-bienvenida", "Canto de bienvenida", nullptr, "C", 0, nullptr, true,
            {{"verse_1", "Hoy nos juntamos para adorar,\ncon alegría venimos a cantar."}}},
        {"mi-refugio", "Mi refugio", "Sofía Herrera", "Em", 76, "worship", false,
            {{"verse_1", "Mi refugio, mi escondite,\nen ti pongo mi confianza."},
                {"chorus", "No temeré, no temeré,\ntú estás conmigo."},
                {"verse_2", "Aunque tiemble la tierra,\ntu palabra no se mueve."}}},
        {"grande-es-tu-nombre", "Grande es tu nombre", "Carlos Ramírez", "G", 132, "praise", true,
            {{"verse_1", "[G]Del oriente al [C]occidente\n[D]se levanta tu [G]loor."},
                {"chorus", "[G]Grande es tu [C]nombre,\n[Em]grande tu [D]amor."}}},
        {"vengan-a-la-mesa", "Vengan a la mesa", "Miguel Torres", "D", 80, "communion", false,
            {{"verse_1",
                 "Vengan a la mesa,\nel Señor nos llama,\nhay pan para el hambre,\nhay vino de gracia."},
                {"verse_2", "Nadie queda fuera,\ntodos tienen parte."}}},
        {"primer-nino", "Un niño nos es nacido", "Elena Castillo", "G", 88, "christmas", true,
            {{"verse_1",
                 "Un niño nos es nacido,\nun hijo se nos dio;\nen Belén, en un pesebre,\nla promesa se "
                 "cumplió."},
                {"chorus", "Gloria a Dios en las alturas,\nen la tierra paz."}}},
        {"dar-con-alegria", "Dar con alegría", "Laura Méndez", "A", 110, "offering", true,
            {{"verse_1", "Dar con alegría\nes también adorar,\nsembrar en la obra\nque tú vas a regar."},
                {"chorus", "Todo viene de tus manos,\ny a tus manos vuelve hoy."}}},
        {"el-cordero-vencio", "El Cordero venció", "Carlos Ramírez", "E", 124, "easter", true,
            {{"verse_1", "El Cordero fue inmolado,\npero hoy está de pie."},
                {"chorus", "¡Venció, venció!\nEl Cordero venció."},
                {"outro", "Digno es el Cordero,\ndigno es el Señor."}}},
        {"caminamos-juntos", "Caminamos juntos", "Sofía Herrera", "C", 104, "general", true,
            {{"verse_1",
                 "Caminamos juntos\npor la misma senda,\nla mano del hermano\nnos sostiene al andar."},
                {"chorus", "Un solo cuerpo, un solo Espíritu,\nuna esperanza, un solo Señor."}}},
        {"ante-tu-trono", "Ante tu trono", "Miguel Torres", "Bb", 68, "worship", true,
            {{"verse_1", "Ante tu trono me postro,\nno traigo nada en mis manos."},
                {"pre_chorus", "Solo tu gracia me basta,\nsolo tu sangre me limpia."},
                {"chorus", "Santo, santo es el Señor,\ndigno de toda adoración."}}},
        {"alaben-las-naciones", "Alaben las naciones", "Elena Castillo", "D", 136, "praise", true,
            {{"verse_1", "Alaben las naciones,\nlos pueblos canten hoy."},
                {"chorus", "¡Aleluya! Toda lengua\nconfiese que Él es Señor."}}},
        {"cristo-me-ama", "Cristo me ama", "Anna B. Warner; trad. tradicional", "F", 90, "hymn", false,
            {{"verse_1",
                 "Cristo me ama, bien lo sé,\nsu palabra me hace ver\nque los niños son de aquel\nquien es "
                 "nuestro amigo fiel."},
                {"chorus",
                    "Sí, Cristo me ama,\nsí, Cristo me ama,\nsí, Cristo me ama,\nla Biblia dice así."}}},
        {"esta-es-mi-sangre", "Esta es mi sangre", "Laura Méndez", "Dm", 64, "communion", true,
            {{"verse_1", "[Dm]Esta es mi sangre, [A]dijo el Señor,\n[Dm]nuevo pacto de [Gm]amor."},
                {"chorus", "[F]Cada vez que [C]comemos\n[Dm]anunciamos su [A]muerte."}}},
        {"semilla-en-tus-manos", "Semilla en tus manos", "Carlos Ramírez", "G", 84, "offering", false,
            {{"verse_1",
                "Pongo esta semilla\nen tus manos, Señor,\nno sé cuándo crece,\npero sé que es tu labor."}}},
        {"luz-en-belen", "Luz en Belén", "Sofía Herrera", "C", 96, "christmas", false,
            {{"verse_1",
                 "Una luz en Belén,\nuna estrella en el cielo,\npastores en el campo\nvinieron con anhelo."},
                {"chorus", "Venid, adoremos\nal niño que nació."}}},
        {"domingo-de-gloria", "Domingo de gloria", "Miguel Torres", "G", 126, "easter", true,
            {{"verse_1", "Domingo de gloria,\nla piedra quitada."},
                {"chorus", "Él vive, Él vive,\nla muerte no pudo con Él."}, {"tag", "Él vive, Él vive."}}},
        {"gracias-por-el-pan", "Gracias por el pan", "Elena Castillo", "F", 100, "general", true,
            {{"verse_1", "Gracias por el pan de cada día,\ngracias por la lluvia y por el sol."},
                {"chorus", "Gracias, Padre, gracias,\ntodo bien viene de ti."}}},
        {"tu-presencia", "Tu presencia", "Laura Méndez", "E", 70, "worship", true,
            {{"verse_1", "[E]Tu presencia es mi [B]hogar,\n[C#m]en tu paz quiero mo[A]rar."},
                {"chorus", "[E]Llena este [B]lugar,\n[C#m]llena mi cora[A]zón."},
                {"bridge", "[A]Más de ti, [B]más de ti,\n[C#m]menos de mí."}}},
        {"salmo-ciento-cincuenta", "Todo lo que respira", "Sofía Herrera", "A", 140, "praise", true,
            {{"verse_1", "Con trompeta y con arpa,\ncon pandero y danza,\nalaben al Señor."},
                {"chorus", "Todo lo que respira\nalabe al Señor."}}},
        {"sublime-cruz", "La cruz donde murió", "Carlos Ramírez", "D", 72, "hymn", true,
            {{"verse_1",
                 "Al contemplar la cruz donde murió\nel Rey de gloria por mi amor,\nlo que era ganancia "
                 "pierdo hoy\ny todo orgullo deja mi interior."},
                {"verse_2", "No quiera Dios que me gloríe yo\nsino en la muerte de mi Señor."}}},
        {"la-nueva-alianza", "La nueva alianza", "Miguel Torres", "G", 76, "communion", false,
            {{"verse_1", "Con pan y con vino\nrecordamos tu amor,\nla nueva alianza\nsellada en tu dolor."}}},
        {"todo-te-pertenece", "Todo te pertenece", "Elena Castillo", "C", 92, "offering", true,
            {{"verse_1", "La tierra y su plenitud,\nel mundo y los que en él habitan."},
                {"chorus", "Todo te pertenece,\ntodo es para ti."}}},
        {"pastores-en-vela", "Pastores en vela", "Laura Méndez", "D", 108, "christmas", true,
            {{"verse_1", "[D]Pastores en [G]vela\n[A]cuidando el re[D]baño."},
                {"chorus", "[G]Gloria, [A]gloria,\n[D]ha nacido el Se[Bm]ñor."}}},
        {"resucito", "Resucitó", "Sofía Herrera", "E", 132, "easter", false,
            {{"verse_1", "Resucitó, resucitó,\nla tumba está vacía."},
                {"verse_2", "Las mujeres corrieron\na contar la alegría."}}},
        {"bendice-nuestra-tierra", "Bendice nuestra tierra", "Carlos Ramírez", "F", 88, "general", true,
            {{"verse_1", "Bendice nuestra tierra,\nnuestros campos y ciudades."},
                {"chorus", "Que tu reino venga,\nque tu voluntad se haga."}}},
        {"aqui-estoy", "Aquí estoy", "Miguel Torres", "G", 74, "worship", true,
            {{"verse_1", "Aquí estoy, Señor,\ncon todo lo que soy."},
                {"chorus", "Heme aquí, envíame,\nheme aquí, úsame."}}},
        {"celebremos", "Celebremos", "Elena Castillo", "A", 138, "praise", false,
            {{"verse_1", "Celebremos con gozo\nla obra del Señor."},
                {"chorus", "Hay fiesta en la casa,\nhay canto en el corazón."}}},
        {"roca-de-los-siglos", "Roca de los siglos", "Augustus M. Toplady; trad. Tomás M. Westrup", "Eb", 70,
            "hymn", true,
            {{"verse_1",
                "Roca de la eternidad,\nfuiste abierta tú por mí;\nsé mi escondedero fiel,\nsolo encuentro "
                "paz en ti."}}},
        {"cena-del-senor", "La cena del Señor", "Laura Méndez", "C", 68, "communion", true,
            {{"verse_1", "La noche en que fue entregado\ntomó el pan y dio gracias."},
                {"chorus", "Haced esto en memoria de mí."}}},
        {"con-gratitud", "Con gratitud", "Sofía Herrera", "D", 94, "offering", true,
            {{"verse_1", "Con gratitud te traigo\nlo que me diste a mí."},
                {"chorus", "Gracias, Señor,\nrecibe mi ofrenda."}}},
        {"estrella-de-oriente", "Estrella de oriente", "Carlos Ramírez", "Em", 90, "christmas", true,
            {{"verse_1",
                "Sabios de oriente\nsiguieron una estrella,\noro, incienso y mirra\ntrajeron al Rey."}}},
        {"no-esta-aqui", "No está aquí", "Miguel Torres", "C", 120, "easter", true,
            {{"verse_1", "No está aquí, ha resucitado,\ncomo dijo el Señor."},
                {"chorus", "Id y decid a todos:\nCristo vive hoy."}}},
    };
    return songs;
}

// nullptr becomes a null QString, which Songs stores as NULL. Any other pointer is read as UTF-8.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

void SongsSeed::run(SeedContext &context, Songs &songs)
{
    // The organization and creator ids come from the same SeedContext keys for every song.
    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    const QString author = SeedContext::userId(QStringLiteral("admin"));
    // The first demo song is created 60 days back, and each later one an hour after the previous.
    qint64 created = context.daysAgo(60);
    for (const DemoSong &demo : demoSongs()) {
        // The id key includes the slug, so each demo song's id depends only on its slug.
        const QString id = SeedContext::id(QStringLiteral("song/iglesia/") + QLatin1String(demo.slug));
        QList<Songs::Section> sections;
        QStringList texts;
        for (const DemoSection &section : demo.sections) {
            // sections.size() is read before the append, so it equals this section's index. For
            // example, a song's second section gets a key ending in "/1".
            sections.append({QString::fromLatin1(section.label), QString::fromUtf8(section.lyrics),
                SeedContext::id(QStringLiteral("song-section/%1/%2").arg(id).arg(sections.size()))});
            texts.append(QString::fromUtf8(section.lyrics));
        }
        // When withLyrics is set, the song-level lyrics are the sections' lyrics joined with a
        // blank line. Otherwise they stay null and the words live only in the sections.
        Songs::Song song {text(demo.title), text(demo.author), text(demo.key), std::nullopt,
            text(demo.category), text(demo.notes),
            demo.withLyrics ? texts.join(QStringLiteral("\n\n")) : QString()};
        // A tempo of 0 means none, so the optional stays empty.
        if (demo.tempo > 0)
            song.tempo = demo.tempo;
        songs.create(id, church, author, song, sections, created);
        // 60 × 60 × 1000 ms is one hour.
        created += 60 * 60 * 1000;
    }
}

namespace {

// The generated titles are "<opening> <subject><ending>", read as a mixed-radix number.
const char *const openings[] = {"Canto", "Himno", "Alabanza", "Cántico", "Oración", "Salmo", "Canción",
    "Coro", "Alabado sea", "Gloria", "Bendito", "Clamor", "Celebración", "Aleluya", "Ofrenda", "Vigilia",
    "Plegaria", "Adoración", "Camino", "Mañana"};
// The subject is the title's second digit, picked by (n / o) modulo this list's size.
const char *const subjects[] = {"de la esperanza", "del corazón contrito", "al Rey eterno", "de la gracia",
    "del pueblo santo", "a la luz del alba", "del pastor fiel", "de los redimidos", "al Cordero",
    "de la nueva creación", "del río de vida", "de la roca firme", "del amor eterno", "al Señor de la mies",
    "de la montaña santa", "de los peregrinos", "del perdón", "de la mesa servida", "al Espíritu Santo",
    "del jardín", "de las naciones", "del niño en Belén", "de la cruz gloriosa", "del camino angosto",
    "de Sion"};
// The ending is the third digit. Its first entry is empty, so the first o·s titles have no ending.
const char *const endings[] = {"", " (versión coral)", " para los niños", " de la tarde", " del domingo",
    " en la tormenta", " de gratitud", " en el desierto", " nueva", " en acústico", " de júbilo",
    " en español", " en la ciudad", " del mar"};
// The two name lists are indexed with different strides: 7n for first names and 3n + n/5 for last
// names. For example, n = 12 takes first-name entry 84 mod 16 = 4 and last-name entry 38 mod 14 =
// 10. Songs whose n is a multiple of 11 get no author.
const char *const firstNames[] = {"Ana", "José", "María", "Tomás", "Lucía", "Andrés", "Sofía", "Martín",
    "Raquel", "Joaquín", "Inés", "Óscar", "Begoña", "Íñigo", "Núria", "Germán"};
const char *const lastNames[] = {"Gómez", "Muñoz", "Pérez", "Ibáñez", "Rodríguez", "Alarcón", "Núñez",
    "Castaño", "Peña", "Fernández", "Ortega", "Salinas", "Quiñones", "Beltrán"};
// The musical key cycles with n.
const char *const keys[] = {"C", "D", "E", "F", "G", "A", "Bb", "Am", "Em", "Dm", "Eb", "B"};
// Each stanza takes four consecutive entries from this list, wrapping around at its end.
const char *const lines[] = {"Levanto mis manos a ti", "tu amor me sostiene hoy", "en la noche brilla tu luz",
    "mi alma canta de alegría", "eres fiel en cada paso", "tu gracia me basta, Señor",
    "caminaré en tu verdad", "las naciones te alaban", "tu palabra es mi camino", "no temeré, tú estás aquí",
    "santo es tu nombre, oh Dios", "el río de tu paz me alcanza", "renuevas mis fuerzas hoy",
    "te doy mi corazón entero", "cantaremos tu bondad", "aleluya al Rey de reyes"};

// The index is taken modulo the array length N, so any non-negative index wraps into the list.
template<typename T, std::size_t N> const T &pick(const T (&list)[N], qsizetype index)
{
    return list[std::size_t(index) % N];
}

} // namespace

void SongsSeed::generate(SeedContext &context, qsizetype count)
{
    // A count of zero or less writes nothing and opens no transaction.
    if (count <= 0)
        return;
    Database &db = context.db();
    const QString church = SeedContext::organizationId(QStringLiteral("iglesia"));
    const QString author = SeedContext::userId(QStringLiteral("admin"));
    // The list starts with a null string, so every categories.size()-th song has no category. Only
    // non-empty category values are added after it.
    QStringList categories {QString()};
    for (const marevo::worship::SongCategory &category : marevo::worship::songCategories()) {
        if (!category.value.isEmpty())
            categories.append(category.value);
    }
    // A null QVariant of string type, which binds as SQL NULL.
    const QVariant noText {QMetaType(QMetaType::QString)};
    // Prepared once and rerun for each song. notes is fixed to NULL in the SQL itself.
    QSqlQuery song = db.prepare(QStringLiteral(
        "INSERT INTO songs (id, organization_id, title, folded_title, author, folded_author, musical_key,"
        " tempo, category, notes, lyrics, created_by, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?)"));
    QSqlQuery section = db.prepare(QStringLiteral(
        "INSERT INTO song_sections (id, song_id, position, label, lyrics) VALUES (?, ?, ?, ?, ?)"));
    // The sizes of the three title lists. Their product o·s·e is the number of distinct titles.
    constexpr qsizetype o = std::size(openings);
    constexpr qsizetype s = std::size(subjects);
    constexpr qsizetype e = std::size(endings);
    // Generated songs start a year back and are spaced one minute apart.
    const qint64 first = context.daysAgo(365);
    // The whole batch, songs and sections, goes into one transaction.
    db.transaction([&] {
        for (qsizetype n = 0; n < count; ++n) {
            // Every index below o·s·e has a title of its own; beyond that a number tells them apart.
            QString title = QString::fromUtf8(pick(openings, n)) + u' '
                + QString::fromUtf8(pick(subjects, n / o)) + QString::fromUtf8(pick(endings, n / (o * s)));
            // With o·s·e = 20·25·14 = 7000: n = 523 picks opening 523 mod 20 = 3, subject 26 mod
            // 25 = 1 and ending 1. n = 7000 wraps to the first title and gets " 2" added; n =
            // 14000 gets " 3".
            if (n >= o * s * e)
                title += QStringLiteral(" %1").arg(n / (o * s * e) + 1);
            // The key contains n and a "generated" segment, so it differs from every demo song's
            // key.
            const QString id = SeedContext::id(QStringLiteral("song/iglesia/generated/%1").arg(n));
            // One song in eleven has no author; the rest spread over the name lists.
            const QVariant songAuthor = n % 11 == 0
                ? noText
                : QVariant(QString::fromUtf8(pick(firstNames, n * 7)) + u' '
                    + QString::fromUtf8(pick(lastNames, n * 3 + n / 5)));
            // The category cycles through the list, and n = 0 gets none.
            const QString category = categories.at(n % categories.size());
            QStringList stanzas;
            // Each song has 2, 3 or 4 stanzas, depending on n mod 3.
            const qsizetype stanzaCount = 2 + n % 3;
            for (qsizetype k = 0; k < stanzaCount; ++k) {
                QStringList verse;
                for (qsizetype line = 0; line < 4; ++line)
                    verse.append(QString::fromUtf8(pick(lines, n * 5 + k * 4 + line)));
                stanzas.append(verse.join(u'\n'));
            }
            const qint64 created = first + n * 60 * 1000;
            // Values are bound in placeholder order. The folded author is computed only when there
            // is an author. The tempo 60 + (13n mod 90) lies between 60 and 149; for example, n =
            // 7 gives 61. The song lyrics are the stanzas joined with a blank line.
            Database::run(song,
                {id, church, title, Songs::fold(title), songAuthor,
                    songAuthor.isNull() ? noText : QVariant(Songs::fold(songAuthor.toString())),
                    QString::fromLatin1(pick(keys, n)), qint64(60 + (n * 13) % 90),
                    category.isEmpty() ? noText : QVariant(category), stanzas.join(QStringLiteral("\n\n")),
                    author, created, created});
            for (qsizetype k = 0; k < stanzaCount; ++k) {
                // Labels run verse_1, chorus, verse_2, verse_3 for k = 0 to 3. After the chorus,
                // the verse number equals k.
                const QString label
                    = k == 1 ? QStringLiteral("chorus") : QStringLiteral("verse_%1").arg(k == 0 ? 1 : k);
                // Each section's id comes from the song id and k, following the same key pattern
                // as run. Its lyrics are the same stanza used in the song-level lyrics.
                Database::run(section,
                    {SeedContext::id(QStringLiteral("song-section/%1/%2").arg(id).arg(k)), id, qint64(k),
                        label, stanzas.at(k)});
            }
        }
    });
}

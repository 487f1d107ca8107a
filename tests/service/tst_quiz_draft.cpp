// The local quiz drafter: questions from a lesson's own sentences, the same every time, each kind
// well formed, and no quiz from too little text.
#include "seminary/QuizDraft.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Eight statements, a question and a heading that is too short to ask about.
const QString lesson = uR"(<h2>Los viajes de Pablo</h2>
<p>Pablo predicó el evangelio en muchas ciudades del imperio romano durante sus viajes.</p>
<p>Bernabé acompañó a Pablo en el primer viaje misionero desde Antioquía de Siria.</p>
<p>¿Por qué escribió tantas cartas a las iglesias que había fundado?</p>
<p>En Filipos conocieron a Lidia, una vendedora de púrpura que creyó con toda su casa.</p>
<p>En Atenas Pablo habló en el Areópago sobre el dios no conocido de los griegos.</p>
<p>Silas y Pablo cantaban himnos en la cárcel de Filipos a medianoche.<br>El carcelero preguntó qué debía hacer para ser salvo aquella noche.</p>
<p>Pablo escribió la carta a los Romanos antes de visitar la ciudad imperial.</p>
<p>En Éfeso muchos quemaron sus libros de magia delante de todos los vecinos.</p>)"_s;

// Flattens every field of a question into one string, so two quizzes can be compared as string
// lists and a failing question can be printed.
QString describe(const QuizDraft::Question &question)
{
    // Fields are separated by '|' and options by '/', e.g. "true_false|…||true|…" for a question
    // with no options.
    return question.type + u'|' + question.question + u'|' + question.options.join(u'/') + u'|'
        + question.answer + u'|' + question.explanation;
}

} // namespace

// Tests QuizDraft's static functions directly, with no service and no shared state between slots.
class TestQuizDraft : public QObject
{
    Q_OBJECT

private slots:
    void plainText_data();
    void plainText();
    void questionsAreWellFormed();
    void sameTextSameQuiz();
    void tooLittleText_data();
    void tooLittleText();
    void longTextIsSpreadAndCapped();
};

// Each row pairs the input with the exact plain text expected: block ends and <br/> become
// newlines, entities are decoded, and markdown marks and tags are removed.
void TestQuizDraft::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("blocks and breaks become lines")
        << u"<p>Uno</p><p>Dos<br/>Tres</p>"_s << u"Uno\nDos\nTres\n"_s;
    // The expected output keeps "&iacute;" as written while &amp;, &lt;, &gt;, &quot; and both
    // numeric forms are decoded.
    QTest::newRow("entities, named and numbered")
        << u"Fe &amp; obras &lt;3&gt; &#233;xodo &#x00F1; &quot;s&iacute;&quot;"_s
        << u"Fe & obras <3> éxodo ñ \"s&iacute;\""_s;
    // &#0; and &#1114112; (one past the highest code point, 0x10FFFF) vanish instead of staying as
    // text, so "a…b…c" becomes "abc".
    QTest::newRow("an entity that names nothing is dropped") << u"a&#0;b&#1114112;c"_s << u"abc"_s;
    QTest::newRow("markdown marks") << u"# Título\n- **Gracia** y `paz`\n> cita"_s
                                    << u"Título\nGracia y paz\ncita"_s;
    // Tag attributes, even ones holding quotes, go with their tag; the text between tags stays.
    QTest::newRow("attributes go with their tags")
        << u"<a href=\"x\" onclick=\"y\">Juan</a> <img src=\"z\">3:16"_s << u"Juan 3:16"_s;
}

void TestQuizDraft::plainText()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(QuizDraft::plainText(text), plain);
}

void TestQuizDraft::questionsAreWellFormed()
{
    // From eight statements, one question and one short heading, only the eight statements yield
    // questions.
    const QList<QuizDraft::Question> questions = QuizDraft::generate({lesson});
    // Eight statements: the question and the heading give none.
    QCOMPARE(questions.size(), 8);
    // The lesson's own sentence list is the reference that each explanation must come from.
    const QStringList statements = QuizDraft::sentences(QuizDraft::plainText(lesson));
    QSet<QString> kinds;
    int falseOnes = 0;
    for (const QuizDraft::Question &question : questions) {
        kinds.insert(question.type);
        // Each explanation must be one whole source sentence, word for word, and never the
        // question sentence.
        QVERIFY2(statements.contains(question.explanation), qPrintable(question.explanation));
        QVERIFY(!question.explanation.contains(u'?'));
        if (question.type == u"multiple_choice") {
            QCOMPARE(question.options.size(), 4);
            QVERIFY2(question.options.contains(question.answer), qPrintable(describe(question)));
            // Turning the options into a set checks that the four options are all different.
            QCOMPARE(QSet<QString>(question.options.begin(), question.options.end()).size(), 4);
            // The blank stands where the answer was.
            QVERIFY(question.question.contains(QuizDraft::blank));
            // Putting the answer back into the blank must give the prompt prefix plus the original
            // sentence. This proves the blank took the place of exactly the answer.
            QCOMPARE(QString(question.question).replace(QuizDraft::blank, question.answer),
                u"Completa la frase: "_s + question.explanation);
        } else if (question.type == u"short_answer") {
            QVERIFY(question.options.isEmpty());
            QCOMPARE(QString(question.question).replace(QuizDraft::blank, question.answer),
                u"Escribe la palabra que falta: "_s + question.explanation);
            // A short-answer key word has at least MinKeyLetters characters.
            QVERIFY(question.answer.size() >= QuizDraft::MinKeyLetters);
        } else {
            QCOMPARE(question.type, u"true_false"_s);
            QVERIFY(question.options.isEmpty());
            // mid() is taken before the prefix is checked; mid() on a shorter string just gives an
            // empty result, so the order is harmless.
            const QString statement = question.question.mid(u"¿Verdadero o falso? "_s.size());
            QVERIFY(question.question.startsWith(u"¿Verdadero o falso? "_s));
            if (question.answer == u"true") {
                QCOMPARE(statement, question.explanation);
            } else {
                QCOMPARE(question.answer, u"false"_s);
                // A false statement must differ from its source sentence; across this lesson
                // exactly one is false.
                QVERIFY(statement != question.explanation);
                ++falseOnes;
            }
        }
    }
    // All three kinds must appear in this eight-question quiz.
    QCOMPARE(kinds, (QSet<QString> {u"multiple_choice"_s, u"true_false"_s, u"short_answer"_s}));
    QCOMPARE(falseOnes, 1);
}

void TestQuizDraft::sameTextSameQuiz()
{
    QStringList first;
    // Two runs on the same texts must give identical questions in the same order, so generation
    // has no randomness.
    for (const QuizDraft::Question &question : QuizDraft::generate({lesson, u"<p>Otra lección.</p>"_s}))
        first.append(describe(question));
    QStringList second;
    for (const QuizDraft::Question &question : QuizDraft::generate({lesson, u"<p>Otra lección.</p>"_s}))
        second.append(describe(question));
    QCOMPARE(second, first);
    // A statement repeated in another text is asked once.
    QCOMPARE(QuizDraft::generate({lesson, lesson}).size(), QuizDraft::generate({lesson}).size());
}

void TestQuizDraft::tooLittleText_data()
{
    // Every row must give an empty quiz.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("nothing") << QStringList {};
    QTest::newRow("empty texts") << QStringList {QString(), QString()};
    // Two complete statements are still too few to draft a quiz from.
    QTest::newRow("two statements") << QStringList {
        u"Pablo predicó el evangelio en muchas ciudades del imperio. Bernabé acompañó a "
        "Pablo en el primer viaje misionero."_s};
    // A question, one-word answers and a line without a full stop give no statements.
    QTest::newRow("only questions and short lines")
        << QStringList {u"¿Quién escribió la carta a los Romanos en Corinto? Pablo. Sí.\nIntroducción"_s};
    // Headings and list items without a closing full stop do not count as statements, however long
    // they are.
    QTest::newRow("headings and list items without a full stop")
        << QStringList {u"<h2>Los viajes misioneros del apóstol Pablo por Asia</h2><ul><li>Bernabé acompañó "
                        "a Pablo en el primer viaje</li><li>Silas y Timoteo acompañaron al apóstol después"
                        "</li></ul>"_s};
    // Sentences made only of common words offer no key word to blank out.
    QTest::newRow("only common words")
        << QStringList {u"Todos ellos también pueden hacer cosas sobre otras. Todos ellos también pueden "
                        "hacer cosas sobre otras. Todas ellas siempre tienen mucho que hacer ahora."_s};
}

void TestQuizDraft::tooLittleText()
{
    QFETCH(QStringList, texts);
    QVERIFY(QuizDraft::generate(texts).isEmpty());
}

void TestQuizDraft::longTextIsSpreadAndCapped()
{
    QString text;
    // Thirty sentences differ only in the number word, so none is dropped as a duplicate. Word i
    // is letter 'a'+i%26 repeated 3+i%5 times: i=4 gives "eeeeeee", i=7 gives "hhhhh".
    for (int i = 0; i < 30; ++i)
        text += u"La lección número %1 enseña que Jerusalén recibió mensajeros distintos cada semana. "_s.arg(
            QString(QChar(u'a' + i % 26)).repeated(3 + i % 5));
    const QList<QuizDraft::Question> questions = QuizDraft::generate({text});
    // Thirty statements are more than the cap, so exactly MaxQuestions come back.
    QCOMPARE(questions.size(), QuizDraft::MaxQuestions);
    const QStringList statements = QuizDraft::sentences(text);
    // Checks that the splitter really sees 30 statements in the long text.
    QCOMPARE(statements.size(), 30);
    // Every third statement, from the first to the last part of the text.
    QCOMPARE(questions.first().explanation, statements.at(0));
    // Picking every third statement from index 0 to index 27 gives ten questions, which the size
    // check against MaxQuestions must then agree with.
    QCOMPARE(questions.last().explanation, statements.at(27));
}

// GUI-less main: a QCoreApplication runs the slots.
QTEST_GUILESS_MAIN(TestQuizDraft)
#include "tst_quiz_draft.moc"

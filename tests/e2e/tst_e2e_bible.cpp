// The Bible reader against the real local service and its imported text, across a client
// restart: open John 3:16 from its address, see it centred and ringed, highlight and annotate a
// verse, restart, and find both still there. Each client run is a child process of this test.
#include "AuthContext.h"
#include "E2ETest.h"
#include "ReadingPane.h"

#include <QQmlExtensionPlugin>
#include <QQuickItem>

namespace {

using marevo::test::findNamed;
using marevo::test::mainWindow;
using marevo::test::waitFor;

const char *kNote = "Nicodemo vino de noche: la fe empieza con preguntas.";

QQuickItem *find(const char *name)
{
    return qobject_cast<QQuickItem *>(
        findNamed(marevo::test::rootItem(mainWindow()), QString::fromLatin1(name)));
}

bool showing(const char *name)
{
    QQuickItem *found = find(name);
    return found && found->isVisible();
}

QString textOf(const char *name)
{
    QQuickItem *found = find(name);
    return found ? found->property("text").toString() : QString();
}

// The named item once it shows, or nullptr (the phase then fails with its code) when the wait
// runs out.
QQuickItem *item(const char *name)
{
    QQuickItem *found = marevo::test::waitForItem(mainWindow(), QString::fromLatin1(name));
    if (!found)
        qWarning("no visible item %s", name);
    return found;
}

// A popup's own object, found beside the items of the page that declares it.
bool popupOpen(const char *name)
{
    QObject *popup = findNamed(marevo::test::rootItem(mainWindow()), QString::fromLatin1(name));
    return popup && popup->property("opened").toBool();
}

bool clickAt(QQuickItem *target, QPointF local)
{
    if (!target)
        return false;
    QTest::mouseClick(mainWindow(), Qt::LeftButton, {}, target->mapToScene(local).toPoint());
    return true;
}

bool click(QQuickItem *target)
{
    return target && clickAt(target, {target->width() / 2, target->height() / 2});
}

ReadingPane *pane()
{
    QQuickItem *view = find("readingPane");
    return view ? view->property("pane").value<ReadingPane *>() : nullptr;
}

// The boxes of a verse's lines in the chapter text's coordinates (none without the text).
QList<QRectF> verseLines(int verse)
{
    QQuickItem *text = find("chapterText");
    if (!text)
        return {};
    QVariant lines;
    QMetaObject::invokeMethod(
        text->parentItem(), "verseLines", Q_RETURN_ARG(QVariant, lines), Q_ARG(QVariant, verse));
    QList<QRectF> out;
    for (const QVariant &line : lines.toList())
        out.append(line.toRectF());
    return out;
}

bool clickVerse(int verse)
{
    const QList<QRectF> lines = verseLines(verse);
    return !lines.isEmpty() && clickAt(find("chapterText"), lines.first().center());
}

void save(const QString &name)
{
    QTest::qWait(300); // let the layout settle before the picture
    const QString folder = qEnvironmentVariable("MAREVO_E2E_SHOTS");
    if (!folder.isEmpty())
        mainWindow()->grabWindow().save(folder + u'/' + name);
}

int runPhase(const QString &phase, const QString &)
{
    QQmlApplicationEngine engine;
    if (const int failed = marevo::test::startClient(engine, QStringLiteral("/bible")))
        return failed;
    QObject *router = marevo::test::mainRouter();
    if (!waitFor([] { return !AuthContext::instance()->isLoading(); }))
        return 12;

    if (phase == u"annotate") {
        bool signedIn = false;
        AuthContext::instance()->signIn(QStringLiteral("member@marevo.test"), QStringLiteral("marevo-demo"));
        if (!waitFor([&] { return signedIn = AuthContext::instance()->isAuthenticated(); }))
            return 20;
        QMetaObject::invokeMethod(
            router, "navigate", Q_ARG(QString, QStringLiteral("/bible/juan/3?verse=16")));
        if (!waitFor([] { return textOf("chapterTitle") == u"Juan 3"; }))
            return 21;
        // Verse 16 is ringed and its popover shows, then it settles in the middle of the view.
        if (!waitFor([] { return pane() && pane()->activeVerse() == 16 && popupOpen("verseActionPopover"); }))
            return 22;
        QQuickItem *scroll = item("readingScroll");
        if (!scroll)
            return 23;
        const auto offCentre = [scroll] {
            const QList<QRectF> lines = verseLines(16);
            QQuickItem *text = find("chapterText");
            if (lines.isEmpty() || !text)
                return 1e9;
            const QRectF box = lines.first().united(lines.last());
            const QPointF centre = text->mapToItem(scroll, box.center());
            return std::abs(centre.y() - scroll->height() / 2);
        };
        if (!waitFor([&] { return offCentre() < 40; }, 10000)) {
            qWarning() << "verse 16 is" << offCentre() << "px from the centre";
            return 23;
        }
        save(QStringLiteral("reader-target.png"));
        if (!waitFor([] { return pane() && pane()->activeVerse() == 0; }, 10000))
            return 24; // released after two seconds

        if (!clickVerse(17) || !waitFor([] { return pane() && pane()->activeVerse() == 17; }))
            return 30;
        if (!click(item("swatch-green"))
            || !waitFor([] { return pane() && pane()->highlightOf(17) == u"green"; }))
            return 31;

        if (!clickVerse(17) || !click(item("annotate")))
            return 32;
        QQuickItem *area = item("annotationText");
        if (!area || !area->hasActiveFocus())
            return 32;
        area->setProperty("text", QString::fromUtf8(kNote));
        save(QStringLiteral("reader-editor.png"));
        if (!click(item("saveAnnotation")) || !waitFor([] {
                return pane() && pane()->annotationOf(17) == QString::fromUtf8(kNote)
                    && !find("annotationEditor");
            }))
            return 33;
        save(QStringLiteral("reader-marked.png"));
    } else if (phase == u"check") {
        if (!AuthContext::instance()->isAuthenticated())
            return 40;
        QMetaObject::invokeMethod(router, "navigate", Q_ARG(QString, QStringLiteral("/bible/juan/3")));
        if (!waitFor([] { return pane() && pane()->highlightOf(17) == u"green"; }))
            return 41;
        if (!waitFor([] { return pane() && pane()->annotationOf(17) == QString::fromUtf8(kNote); }))
            return 42;
        if (!item("annotationList"))
            return 43;

        // The imported cross-references of Romans 1:17 and the chapter beside a second version.
        QMetaObject::invokeMethod(
            router, "navigate", Q_ARG(QString, QStringLiteral("/bible/romanos/1?verse=17")));
        if (!waitFor([] { return textOf("chapterTitle") == u"Romanos 1"; })) {
            qWarning() << "title" << textOf("chapterTitle") << router->property("href");
            return 44;
        }
        if (!waitFor([] { return pane() && pane()->activeVerse() == 17; }))
            return 47;
        QTest::qWait(600); // the scroll to the verse ends
        if (!clickVerse(17) || !waitFor([] {
                return pane() && pane()->crossReferences().size() > 0 && showing("crossReferencePanel");
            }))
            return 45;
        if (!click(item("parallelSwitch"))
            || !waitFor([] { return pane() && pane()->showSecondColumn() && showing("secondColumn"); }))
            return 46;
        QTest::keyClick(mainWindow(), Qt::Key_Escape); // closes the popover, keeps the references
        save(QStringLiteral("reader-parallel.png"));
    } else {
        return 2;
    }
    marevo::test::finishClient();
    return 0;
}

} // namespace

class TestE2EBible : public marevo::test::E2ETestBase
{
    Q_OBJECT

    int phase(const QString &name)
    {
        // The local service publishes only free texts: the reader starts on them.
        return E2ETestBase::phase({name},
            {{"MAREVO_BIBLE_VERSION", "rv1909"}, {"MAREVO_BIBLE_SECOND_VERSION", "web"},
                {"MAREVO_BIBLE_BADGE", "RV 1909"}});
    }

private slots:
    void initTestCase() { QVERIFY(startService(QStringLiteral(SERVICE_PATH), true)); }

    void marksSurviveARestart()
    {
        QCOMPARE(phase("annotate"), 0);
        QCOMPARE(phase("check"), 0);
    }
};

int main(int argc, char *argv[])
{
    return marevo::test::e2eMain<TestE2EBible>(argc, argv, runPhase);
}

#include "tst_e2e_bible.moc"

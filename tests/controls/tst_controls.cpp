/*
 * Tests the shared QML controls and the Formats helpers by building small QML scenes on one
 * engine. load() places each snippet inside an 800 by 600 Window that imports Marevo.Controls, so
 * a snippet must be a list of members valid in a Window body. find() looks items up by objectName,
 * and centre() turns an item into a window point for QTest clicks. Each test holds its window in a
 * unique_ptr, so the window is destroyed when the test returns. initTestCase() must run first,
 * because load() needs the engine it creates.
 */
#include "Formats.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// Registers the statically linked plugin, so the import line in load() resolves without loading
// anything at runtime.
Q_IMPORT_QML_PLUGIN(Marevo_ControlsPlugin)

// The shared controls' behaviours that a screen relies on.
class TestControls : public QObject
{
    Q_OBJECT

    QQmlEngine *m_engine = nullptr;

    // Returns null after logging the component's errors when the snippet fails to compile or
    // create. Otherwise the caller owns the window, which outlives the local component.
    QQuickWindow *load(const QByteArray &qml)
    {
        QQmlComponent component(m_engine);
        // The qrc URL only names the in-memory document; setData supplies its text, so no such
        // resource has to exist.
        component.setData(
            "import QtQuick\nimport Marevo.Controls\nWindow { width: 800; height: 600; visible: true\n" + qml
                + "\n}",
            QUrl(QStringLiteral("qrc:/test.qml")));
        // The root is always a Window, so a null result here means creation failed.
        auto *window = qobject_cast<QQuickWindow *>(component.create());
        if (!window)
            qWarning() << component.errorString();
        return window;
    }
    // findChild searches recursively and returns null when nothing has that name; several tests
    // dereference the result unchecked.
    static QQuickItem *find(QQuickWindow *w, const char *name) { return w->findChild<QQuickItem *>(name); }
    static QPoint centre(QQuickItem *item)
    {
        // Maps the item's midpoint into scene coordinates, which are the window coordinates that
        // the QTest mouse functions expect.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private slots:
    void initTestCase()
    {
        // Created once and parented to the test object, so every test shares one engine and its
        // import cache.
        m_engine = new QQmlEngine(this);
        // Adds the resource root under which the controls module is looked up.
        m_engine->addImportPath("qrc:/qt/qml");
    }

    // A field bound to a form backend: typing writes the backend's field and clears its message;
    // the message shows as the field's error; a sending backend disables the field.
    void formFieldFollowsItsBackend()
    {
        // The QtObject has the shape the field reads: one property per field name, an errors map
        // keyed by name, isSaving, and edited(name), which records the name and replaces errors
        // with an empty map.
        std::unique_ptr<QQuickWindow> w(load(R"(
            QtObject { id: backend; objectName: "backend"
                property string title: "Culto"
                property var errors: ({ title: "El título es obligatorio" })
                property bool isSaving: false
                property var editedFields: []
                function edited(name) { editedFields = editedFields.concat([name]); errors = ({}) } }
            FormField { objectName: "f"; width: 300; form: backend; name: "title"; label: "Título" })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QObject *backend = w->findChild<QObject *>("backend");
        QQuickItem *f = find(w.get(), "f");
        // The text comes from backend.title and the error from errors.title before any typing.
        QCOMPARE(f->property("text").toString(), QStringLiteral("Culto"));
        QCOMPARE(f->property("error").toString(), QStringLiteral("El título es obligatorio"));
        QMetaObject::invokeMethod(f, "forceActiveFocus");
        // End puts the cursor after "Culto", so the typed characters append and the result is
        // "Culto joven".
        QTest::keyClick(w.get(), Qt::Key_End);
        // Iterating the QByteArray yields the six characters without a terminating zero.
        for (const char c : QByteArray(" joven"))
            QTest::keyClick(w.get(), c);
        QCOMPARE(backend->property("title").toString(), QStringLiteral("Culto joven"));
        QCOMPARE(backend->property("editedFields").toStringList().value(0), QStringLiteral("title"));
        // Empty, because edited() replaced the errors map on the first keystroke.
        QCOMPARE(f->property("error").toString(), QString());
        backend->setProperty("isSaving", true);
        // Checked right after setProperty, so disabled must follow isSaving through a binding, not
        // through a later update.
        QVERIFY(f->property("disabled").toBool());
    }

    void switchTogglesWithSpace()
    {
        std::unique_ptr<QQuickWindow> w(load(R"(Switch { objectName: "s"; text: "Chat" })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QQuickItem *s = find(w.get(), "s");
        s->forceActiveFocus();
        // Space turns the switch on from its initial off state; the click below must turn it back
        // off.
        QTest::keyClick(w.get(), Qt::Key_Space);
        QVERIFY(s->property("checked").toBool());
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(s));
        QVERIFY(!s->property("checked").toBool());
    }

    // Rows by the named roles, a message when empty, and Enter on the current row activates it.
    void dataTableShowsRowsAndActivates()
    {
        // onActivated receives the row index; activatedRow starts at -1 so that no activation is
        // distinguishable from row 0.
        std::unique_ptr<QQuickWindow> w(load(R"(
            property int activatedRow: -1
            ListModel { id: people; ListElement { name: "Ana"; role: "admin" } ListElement { name: "Luis"; role: "member" } }
            DataTable { objectName: "t"; width: 600; model: people; onActivated: (row) => activatedRow = row
                columns: [{ title: "Nombre", role: "name", width: 0.6 }, { title: "Rol", role: "role", width: 0.4 }] })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The row list inside DataTable carries this objectName and is reached by the recursive
        // search.
        auto *rows = find(w.get(), "dataTableRows");
        QVERIFY(rows);
        // QTRY waits until the list has created both model rows.
        QTRY_COMPARE(rows->property("count").toInt(), 2);
        rows->forceActiveFocus();
        // Down moves the current row from 0 to 1, so Return must activate row 1 ("Luis").
        QTest::keyClick(w.get(), Qt::Key_Down);
        QTest::keyClick(w.get(), Qt::Key_Return);
        QCOMPARE(w->property("activatedRow").toInt(), 1);
    }

    void loadingButtonIgnoresClicks()
    {
        // The first two presses come while loading is true, one by mouse and one by Return, and
        // neither may count.
        std::unique_ptr<QQuickWindow> w(load(R"(
            property int clicks: 0
            Button { objectName: "b"; text: "Guardar"; loading: true; onClicked: clicks++ })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QQuickItem *b = find(w.get(), "b");
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(b));
        b->forceActiveFocus();
        QTest::keyClick(w.get(), Qt::Key_Return);
        QCOMPARE(w->property("clicks").toInt(), 0);
        b->setProperty("loading", false);
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(b));
        QCOMPARE(w->property("clicks").toInt(), 1);
        // disabled blocks clicks just as loading does, so the count stays at 1.
        b->setProperty("disabled", true);
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(b));
        QCOMPARE(w->property("clicks").toInt(), 1);
    }

    void modalClosesOnEscapeAndBackdropOnly()
    {
        // onCloseRequested only counts and never clears open, so the modal stays up and each later
        // key or click still reaches it.
        std::unique_ptr<QQuickWindow> w(load(R"(
            property int closes: 0
            Modal { objectName: "m"; open: true; title: "Editar equipo"; onCloseRequested: closes++
                Rectangle { objectName: "inside"; width: 200; height: 120 } })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QQuickItem *inside = find(w.get(), "inside");
        // Waits until the content is shown and sized, so its centre lies inside the dialog panel.
        QTRY_VERIFY(inside && inside->isVisible() && inside->width() > 0);
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(inside));
        QCOMPARE(w->property("closes").toInt(), 0);
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCOMPARE(w->property("closes").toInt(), 1);
        // The window corner lies outside the dialog, so the click lands on the backdrop.
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(5, 5)); // the backdrop
        QCOMPARE(w->property("closes").toInt(), 2);
        QQuickItem *close = find(w.get(), "modalClose");
        // The close button emits the same request, making a third.
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(close));
        QCOMPARE(w->property("closes").toInt(), 3);
    }

    // A keyboard user answers a question: the focus moves into the dialog when it opens (also
    // away from a field outside that had it), Enter presses the default button from anywhere in
    // the dialog, Escape cancels.
    void modalAnswersFromTheKeyboard_data()
    {
        // "accept" leaves the focus where opening put it; "inside" and "cancel" move it before the
        // key.
        QTest::addColumn<QString>("focusOn"); // where the focus is when the key comes
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("accepted");
        QTest::addColumn<int>("cancelled");
        QTest::newRow("Enter on the default button") << "accept" << int(Qt::Key_Return) << 1 << 0;
        QTest::newRow("keypad Enter") << "accept" << int(Qt::Key_Enter) << 1 << 0;
        QTest::newRow("Enter in a field of the dialog") << "inside" << int(Qt::Key_Return) << 1 << 0;
        QTest::newRow("Enter on the other button") << "cancel" << int(Qt::Key_Return) << 0 << 1;
        QTest::newRow("Escape") << "accept" << int(Qt::Key_Escape) << 0 << 1;
    }
    void modalAnswersFromTheKeyboard()
    {
        QFETCH(QString, focusOn);
        QFETCH(int, key);
        // asking drives open, and each close path sets it back to false. This lets the last check
        // prove that the dialog was answered.
        std::unique_ptr<QQuickWindow> w(load(R"(
            property int accepted: 0
            property int cancelled: 0
            property bool asking: false
            Input { objectName: "outside"; width: 300 }
            Modal { open: asking; title: "Marevo"; size: Modal.Small; defaultButton: accept
                onCloseRequested: { cancelled++; asking = false }
                Input { objectName: "inside"; width: 300 }
                footer: [
                    Button { objectName: "cancel"; variant: Button.Secondary; text: "Cancelar"
                             onClicked: { cancelled++; asking = false } },
                    Button { id: accept; objectName: "accept"; text: "Aceptar"; onClicked: { accepted++; asking = false } }
                ] })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto field
            = [&](const char *name) { return find(w.get(), name)->property("field").value<QQuickItem *>(); };
        field("outside")->forceActiveFocus();
        // The outside field holds the focus first, so the dialog must take it away when it opens.
        QTRY_COMPARE(w->activeFocusItem(), field("outside"));

        w->setProperty("asking", true);
        QQuickItem *accept = find(w.get(), "accept");
        // Opening moves the focus to the defaultButton.
        QTRY_COMPARE(w->activeFocusItem(), accept);
        if (focusOn == u"inside")
            field("inside")->forceActiveFocus();
        else if (focusOn == u"cancel")
            find(w.get(), "cancel")->forceActiveFocus();
        // The key column is stored as int and converted back to Qt::Key for the click.
        QTest::keyClick(w.get(), Qt::Key(key));
        QTEST(w->property("accepted").toInt(), "accepted");
        QTEST(w->property("cancelled").toInt(), "cancelled");
        QVERIFY(!w->property("asking").toBool());
    }

    void inputShowsErrorOverHelper()
    {
        // No exposure wait, because only bindings are checked here and they need no rendering.
        std::unique_ptr<QQuickWindow> w(load(R"(
            Input { objectName: "i"; width: 300; label: "Nombre"; helperText: "Como aparece"; error: "El nombre es obligatorio" })"));
        QVERIFY(w);
        auto *message = find(w.get(), "inputMessage");
        // The error wins over helperText in the single message line; clearing the error shows the
        // helper again.
        QCOMPARE(message->property("text").toString(), QStringLiteral("El nombre es obligatorio"));
        find(w.get(), "i")->setProperty("error", "");
        QCOMPARE(message->property("text").toString(), QStringLiteral("Como aparece"));
    }

    void avatarInitials_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("initials");
        // The leading space is skipped and the letters are upper-cased: " ana" and "ruiz" give
        // "AR".
        QTest::newRow("leading space, lower case") << " ana"
                                                   << "ruiz"
                                                   << "AR";
        // An empty last name gives one letter, not a placeholder.
        QTest::newRow("empty last name") << "Ana"
                                         << ""
                                         << "A";
        QTest::newRow("accented") << "élida"
                                  << "Ñúñez"
                                  << "ÉÑ";
    }
    void avatarInitials()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, initials);
        QCOMPARE(Formats::initials(first, last), initials);
        // A broken image falls back to the same initials.
        std::unique_ptr<QQuickWindow> w(load(QStringLiteral(R"(
            Avatar { objectName: "a"; firstName: "%1"; lastName: "%2"; imageUrl: "qrc:/no-such-picture.png" })")
                                                 .arg(first, last)
                                                 .toUtf8()));
        QVERIFY(w);
        QQuickItem *a = find(w.get(), "a");
        // The resource does not exist; the failure is reported asynchronously, hence QTRY.
        QTRY_VERIFY(a->property("imageFailed").toBool());
        QCOMPARE(find(w.get(), "avatarInitials")->property("text").toString(), initials);
        QVERIFY(find(w.get(), "avatarInitials")->isVisible());
    }

    // A picture is drawn inside the circle: the corners show what is behind the avatar.
    void avatarImageIsRound()
    {
        // The directory and the picture are removed when the test returns.
        QTemporaryDir folder;
        QImage red(112, 112, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString picture = folder.filePath("red.png");
        QVERIFY(red.save(picture));
        std::unique_ptr<QQuickWindow> w(load(QStringLiteral(R"(
            color: "white"
            Avatar { objectName: "a"; x: 20; y: 20; size: Avatar.Large; firstName: "Ana"; imageUrl: "%1" })")
                                                 .arg(QUrl::fromLocalFile(picture).toString())
                                                 .toUtf8()));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The initials hide once the picture has loaded.
        QTRY_VERIFY(!find(w.get(), "avatarInitials")->isVisible());
        QImage shot;
        // The grab repeats until a frame shows red at the avatar's inner point; shot keeps that
        // frame for the corner checks.
        QTRY_VERIFY((shot = w->grabWindow()).pixelColor(20 + 28, 20 + 28) == QColor(Qt::red));
        // Near both corners the white window colour from the snippet shows through, not the red
        // picture.
        QCOMPARE(shot.pixelColor(20 + 2, 20 + 2), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(20 + 53, 20 + 53), QColor(Qt::white));
    }

    void queryErrorRetryOnlyWithAction()
    {
        std::unique_ptr<QQuickWindow> w(load(R"(
            property int retries: 0
            Column { QueryError { objectName: "plain" } QueryError { objectName: "withRetry"; retry: function() { retries++ } } })"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The test relies on the buttons coming back in declaration order, the plain one first.
        const auto buttons = w->findChildren<QQuickItem *>("retryButton");
        QCOMPARE(buttons.size(), 2);
        // Both controls have a retry button, but it is shown only when a retry function is given.
        QVERIFY(!buttons.at(0)->isVisible());
        QVERIFY(buttons.at(1)->isVisible());
        QTest::mouseClick(w.get(), Qt::LeftButton, {}, centre(buttons.at(1)));
        QCOMPARE(w->property("retries").toInt(), 1);
    }

    // Reference texts are what the es-MX locale shows in a current browser engine.
    void dates_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("expected");
        // Timestamps carry no zone, so they are read as local time.
        const QString jan = "2026-01-05T08:07:09";
        const QString dec = "2026-12-16T22:05:00";
        QTest::newRow("short") << "short" << jan << "5/1/2026";
        QTest::newRow("date time am") << "dateTime" << jan << "5/1/2026, 8:07:09 a.m.";
        // 22:05 is written on a 12-hour clock as "10:05:00 p.m.".
        QTest::newRow("date time pm") << "dateTime" << dec << "16/12/2026, 10:05:00 p.m.";
        QTest::newRow("long weekday") << "longWeekday" << jan << "lunes, 5 de enero de 2026";
        QTest::newRow("long") << "long" << jan << "5 de enero de 2026";
        QTest::newRow("day month") << "dayMonth" << jan << "5 de enero";
        QTest::newRow("day short month") << "dayShortMonth" << jan << "5 ene";
        QTest::newRow("september") << "dayShortMonth"
                                   << "2026-09-03T10:00:00"
                                   << "3 sep";
        // This style pads the hour ("08:07"), unlike dateTime ("8:07:09").
        QTest::newRow("short month day time") << "shortMonthDayTime" << jan << "5 ene, 08:07 a.m.";
        QTest::newRow("digits") << "dayMonthDigits" << jan << "05/01";
        QTest::newRow("weekday") << "weekday" << jan << "lun";
        QTest::newRow("time pm") << "time" << dec << "10:05 p.m.";
        // Half past midnight is "12:30 a.m."; a 12-hour clock has no hour zero.
        QTest::newRow("midnight") << "time"
                                  << "2026-12-16T00:30:00"
                                  << "12:30 a.m.";
        // Unparseable input yields an empty string.
        QTest::newRow("invalid") << "short"
                                 << "ayer"
                                 << "";
    }
    void dates()
    {
        QFETCH(QString, style);
        QFETCH(QString, iso);
        QFETCH(QString, expected);
        QCOMPARE(Formats::format(style, iso), expected);
    }

    void typedDays()
    {
        // Days as Mexico writes them, both ways; the weekday form names the calendar day itself.
        QCOMPARE(Formats::parseTypedDay("9/3/2025"), "2025-03-09");
        // Surrounding spaces are trimmed, and zero-padded day and month are accepted as well as
        // unpadded ones.
        QCOMPARE(Formats::parseTypedDay(" 09/03/2025 "), "2025-03-09");
        // Empty input gives an empty result, not "invalid".
        QCOMPARE(Formats::parseTypedDay(""), "");
        // An impossible date is rejected rather than rolled into March.
        QCOMPARE(Formats::parseTypedDay("31/02/2025"), "invalid");
        // A two-digit year is rejected; only day/month/four-digit year is accepted.
        QCOMPARE(Formats::parseTypedDay("9/3/25"), "invalid");
        // ISO text is not a typed day, so it is rejected too.
        QCOMPARE(Formats::parseTypedDay("2025-03-09"), "invalid");
        QCOMPARE(Formats::typedDay("2025-03-09"), "09/03/2025");
        QCOMPARE(Formats::typedDay(""), "");
        // 9 March 2025 fell on a Sunday, hence "domingo".
        QCOMPARE(Formats::dayWithWeekday(QDate(2025, 3, 9)), "domingo, 9 de marzo de 2025");
    }

    void plural()
    {
        // A count of one keeps the word as given; zero takes the plural, "cursos".
        QCOMPARE(Formats::plural(1, "curso"), QStringLiteral("curso"));
        QCOMPARE(Formats::plural(0, "curso"), QStringLiteral("cursos"));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included below.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"

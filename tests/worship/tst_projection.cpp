/*
 * Drives the projection stack and checks three things: the messages it sends, the state of the
 * controller, and how the output reacts to what it receives. operations runs a word script against
 * a ProjectionContext and compares the recorded messages, as type:value strings, with the expected
 * list, along with the final index and black flag. output posts messages through a sender channel
 * and reads the resulting slide, black flag, theme, logo and close requests. The channel tests
 * cover posts queued before the host is ready, delivery to every receiver in order, closing a
 * listener, and a one-shot channel for the logo.
 */
#include "HostEvents.h"
#include "ProjectionChannel.h"
#include "ProjectionContext.h"
#include "ProjectionOutput.h"
#include "ProjectionRecorder.h"

#include <QJsonArray>
#include <QtTest>

using marevo::test::Recorder;
using marevo::test::settle;
using marevo::test::slides;

class TestProjection : public QObject
{
    Q_OBJECT

private slots:
    // A script of operations, the messages they send (in order) and the state after.
    void operations_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("black");

        // Setting slides sends the count and then the first slide, and the index starts at 0.
        QTest::newRow("set slides") << QStringList {"slides 3"} << QStringList {"slides:3", "slide:s0"} << 0
                                    << false;
        // With zero slides only the count goes out, since there is no first slide to send.
        QTest::newRow("empty slides send no slide")
            << QStringList {"slides 0"} << QStringList {"slides:0"} << 0 << false;
        // Setting slides leaves black on and sends no black message.
        QTest::newRow("set slides keeps black")
            << QStringList {"black", "slides 2"} << QStringList {"blackscreen:true", "slides:2", "slide:s0"}
            << 0 << true;
        // goto 7 with five slides clamps to the last index, 4.
        QTest::newRow("go past the end clamps")
            << QStringList {"slides 5", "goto 7"} << QStringList {"slides:5", "slide:s0", "slide:s4"} << 4
            << false;
        // goto -3 clamps to index 0, and that slide is sent again.
        QTest::newRow("go below zero clamps")
            << QStringList {"slides 5", "goto 2", "goto -3"}
            << QStringList {"slides:5", "slide:s0", "slide:s2", "slide:s0"} << 0 << false;
        // goto with no slides still turns black off, but sends no message for it.
        QTest::newRow("go with no slides clears black, sends nothing")
            << QStringList {"black", "goto 3"} << QStringList {"blackscreen:true"} << 0 << false;
        // Going to the slide already shown sends it again instead of being skipped.
        QTest::newRow("go to the same slide sends it again")
            << QStringList {"slides 2", "goto 0"} << QStringList {"slides:2", "slide:s0", "slide:s0"} << 0
            << false;
        QTest::newRow("go clears black")
            << QStringList {"slides 2", "black", "goto 1"}
            << QStringList {"slides:2", "slide:s0", "blackscreen:true", "slide:s1"} << 1 << false;
        QTest::newRow("next") << QStringList {"slides 3", "next", "next"}
                              << QStringList {"slides:3", "slide:s0", "slide:s1", "slide:s2"} << 2 << false;
        // next on the last slide sends nothing and leaves black on, unlike a next that moves.
        QTest::newRow("next on last while black does nothing")
            << QStringList {"slides 2", "next", "black", "next"}
            << QStringList {"slides:2", "slide:s0", "slide:s1", "blackscreen:true"} << 1 << true;
        QTest::newRow("next clears black")
            << QStringList {"slides 2", "black", "next"}
            << QStringList {"slides:2", "slide:s0", "blackscreen:true", "slide:s1"} << 1 << false;
        QTest::newRow("next with no slides") << QStringList {"next"} << QStringList {} << 0 << false;
        QTest::newRow("prev at first does nothing")
            << QStringList {"slides 2", "black", "prev"}
            << QStringList {"slides:2", "slide:s0", "blackscreen:true"} << 0 << true;
        QTest::newRow("prev") << QStringList {"slides 3", "goto 2", "prev"}
                              << QStringList {"slides:3", "slide:s0", "slide:s2", "slide:s1"} << 1 << false;
        QTest::newRow("toggle twice") << QStringList {"black", "black"}
                                      << QStringList {"blackscreen:true", "blackscreen:false"} << 0 << false;
        QTest::newRow("theme") << QStringList {"theme"} << QStringList {"theme:Noche"} << 0 << false;
        // close goes out before the reset. The resync afterwards has no slides or theme left, so
        // it sends only black false.
        QTest::newRow("close sends close first, then resets")
            << QStringList {"slides 3", "theme", "goto 2", "black", "close", "resync"}
            << QStringList {"slides:3", "slide:s0", "theme:Noche", "slide:s2", "blackscreen:true", "close",
                   "blackscreen:false"}
            << 0 << false;
        // resync sends the theme, the current slide and the black flag again, in that order.
        QTest::newRow("resync brings theme, slide and black")
            << QStringList {"slides 2", "theme", "next", "black", "resync"}
            << QStringList {"slides:2", "slide:s0", "theme:Noche", "slide:s1", "blackscreen:true",
                   "theme:Noche", "slide:s1", "blackscreen:true"}
            << 1 << true;
        QTest::newRow("resync with nothing sends the black flag")
            << QStringList {"resync"} << QStringList {"blackscreen:false"} << 0 << false;
    }
    void operations()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, messages);
        QFETCH(int, index);
        QFETCH(bool, black);

        // The recorder exists before the context is built, so the first message of each script is
        // captured.
        Recorder recorder;
        ProjectionContext context;
        for (const QString &step : script) {
            // A step is an operation word with an optional integer. Words not handled below are
            // skipped.
            const QStringList words = step.split(' ');
            const QString op = words.first();
            if (op == "slides")
                context.setSlides(slides(words.at(1).toInt()));
            else if (op == "goto")
                context.goToSlide(words.at(1).toInt());
            else if (op == "next")
                context.nextSlide();
            else if (op == "prev")
                context.prevSlide();
            else if (op == "black")
                context.toggleBlackScreen();
            else if (op == "theme")
                context.setTheme(QVariantMap {{"name", "Noche"}, {"backgroundColor", "#000"}});
            else if (op == "close")
                context.closeProjection();
            else if (op == "resync")
                context.resync();
        }
        // The comparison is on the whole ordered list, so an extra, missing or reordered message
        // fails.
        QCOMPARE(settle(recorder), messages);
        QCOMPARE(context.currentSlideIndex(), index);
        QCOMPARE(context.isBlackScreen(), black);
    }

    void derivedValues()
    {
        ProjectionContext context;
        // With no slides, currentSlide is an invalid QVariant rather than an empty map.
        QCOMPARE(context.currentSlide(), QVariant());
        QVERIFY(context.theme().isNull());
        QSignalSpy current(&context, &ProjectionContext::currentSlideChanged);
        context.setSlides(slides(3));
        context.nextSlide();
        QCOMPARE(context.currentSlide().toMap().value("id").toString(), QString("s1"));
        QCOMPARE(context.totalSlides(), 3);
        // At least two changes are expected, one from setSlides and one from nextSlide. The >=
        // allows extra emissions.
        QVERIFY(current.count() >= 2);
        context.closeProjection();
        QCOMPARE(context.currentSlide(), QVariant());
        // closeProjection empties the slides and clears the theme.
        QCOMPARE(context.totalSlides(), 0);
        QVERIFY(context.theme().isNull());
    }

    // Posted before the host events are attached: the receiver is registered first, then the
    // queue goes out in order, and later posts follow directly.
    void channelQueue()
    {
        ProjectionChannel sender;
        ProjectionChannel listener;
        QStringList heard, own;
        // The sender is not ready yet, so the three posts below wait in its queue.
        QVERIFY(!sender.isReady());
        for (int i = 1; i <= 3; ++i)
            sender.post(ProjectionChannel::message("m", QString::number(i)));
        listener.setReceiver([&](const QJsonObject &m) { heard << Recorder::describe(m); });
        // The sender also receives its own posts, so both lists should hold the same four
        // messages.
        sender.setReceiver([&](const QJsonObject &m) { own << Recorder::describe(m); });
        QSignalSpy ready(&sender, &ProjectionChannel::ready);
        // Readiness arrives later through the event loop. The queue goes out after this point, and
        // post 4 is sent directly.
        QVERIFY(ready.wait());
        sender.post(ProjectionChannel::message("m", "4"));
        QTRY_COMPARE(heard, (QStringList {"m:1", "m:2", "m:3", "m:4"}));
        QTRY_COMPARE(own, (QStringList {"m:1", "m:2", "m:3", "m:4"}));

        // Closed: nothing more is heard, and the host keeps no listener for it.
        const int before = HostEvents::instance()->listenerCount();
        listener.close();
        // Closing the listener removes exactly one host listener.
        QCOMPARE(HostEvents::instance()->listenerCount(), before - 1);
        sender.post(ProjectionChannel::message("m", "5"));
        // The sender's own receiver still gets m:5, which shows the post went out while the closed
        // listener heard nothing.
        QTRY_COMPARE(own.size(), 5);
        QCOMPARE(heard.size(), 4);
    }

    void output_data()
    {
        QTest::addColumn<QStringList>("script"); // messages as type:value
        QTest::addColumn<QString>("slide");
        QTest::addColumn<bool>("black");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("closes");
        // A slide message turns black off even though black came first.
        QTest::newRow("slide turns black off")
            << QStringList {"blackscreen:true", "slide:s1"} << "s1" << false << ""
            << "" << 0;
        QTest::newRow("black after slide")
            << QStringList {"slide:s1", "blackscreen:true"} << "s1" << true << ""
            << "" << 0;
        QTest::newRow("black off") << QStringList {"blackscreen:true", "blackscreen:false"} << "" << false
                                   << ""
                                   << "" << 0;
        // The output ignores a slides message and keeps the earlier slide.
        QTest::newRow("slides ignored") << QStringList {"slide:s1", "slides:x"} << "s1" << false << ""
                                        << "" << 0;
        QTest::newRow("theme and logo kept")
            << QStringList {"theme:Noche", "logo:https://x/l.png"} << "" << false << "Noche"
            << "https://x/l.png" << 0;
        QTest::newRow("unknown type ignored") << QStringList {"other:1"} << "" << false << ""
                                              << "" << 0;
        // close keeps the slide shown and requests closing exactly once.
        QTest::newRow("close") << QStringList {"slide:s1", "close"} << "s1" << false << ""
                               << "" << 1;
    }
    void output()
    {
        QFETCH(QStringList, script);
        QFETCH(QString, slide);
        QFETCH(bool, black);
        QFETCH(QString, theme);
        QFETCH(QString, logo);
        QFETCH(int, closes);
        Recorder recorder;
        ProjectionOutput output;
        QSignalSpy closed(&output, &ProjectionOutput::closeRequested);
        ProjectionChannel sender;
        for (const QString &entry : script) {
            // section splits at the first colon only, so the colon inside the logo URL stays in
            // the value.
            const QString type = entry.section(':', 0, 0);
            const QString value = entry.section(':', 1);
            // The value is sent as a string unless the type calls for an object or a bool.
            QJsonValue data = value;
            if (type == "slide")
                data = QJsonObject {{"id", value}, {"type", "song"}};
            else if (type == "theme")
                data = QJsonObject {{"name", value}};
            else if (type == "blackscreen")
                data = value == "true";
            sender.post(
                type == "close" ? ProjectionChannel::closeMessage() : ProjectionChannel::message(type, data));
        }
        // The returned messages are not checked here; the call only lets the posts be delivered.
        settle(recorder);
        QCOMPARE(output.slide().toMap().value("id").toString(), slide);
        QCOMPARE(output.isBlackScreen(), black);
        QCOMPARE(output.theme().toMap().value("name").toString(), theme);
        QCOMPARE(output.logoUrl(), logo);
        QCOMPARE(closed.count(), closes);
    }

    // The logo goes out on a channel of its own, which is gone once it has sent it.
    void logoChannel()
    {
        Recorder recorder;
        ProjectionContext context;
        context.sendLogo("https://x/logo.png");
        // sendLogo makes one child channel on the context for the logo alone.
        QCOMPARE(context.findChildren<ProjectionChannel *>().size(), 1);
        QTRY_COMPARE(recorder.messages(), QStringList {"logo:https://x/logo.png"});
        // After the logo has been sent, that child channel is gone.
        QTRY_COMPARE(context.findChildren<ProjectionChannel *>().size(), 0);
    }
};

// QCoreApplication is enough here, since the channels need an event loop but no GUI.
QTEST_GUILESS_MAIN(TestProjection)
#include "tst_projection.moc"

// The Bible reader with the longest chapter (Psalm 119, 176 verses) from the local service:
// the time from the route change to the first frame that shows the chapter (from the service,
// then from the cache), and the frame time while scrolling through it.
#include "AppModules.h"
#include "AuthContext.h"
#include "HostSettings.h"
#include "LocalService.h"
#include "QuickWait.h"
#include "ReadingPane.h"
#include "WindowHost.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

using marevo::test::waitFor;

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * (values.size() - 1) + 0.5)));
}

QQuickWindow *window()
{
    return WindowHost::instance()->window(QStringLiteral("main"));
}

QQuickItem *find(const char *name)
{
    return qobject_cast<QQuickItem *>(
        marevo::test::findNamed(window()->contentItem(), QString::fromLatin1(name)));
}

ReadingPane *pane()
{
    QQuickItem *view = find("readingPane");
    return view ? view->property("pane").value<ReadingPane *>() : nullptr;
}

// Milliseconds from navigating to `href` until a frame has been presented with all 176 verses
// laid out in the reading column.
double openChapter(QObject *router, const QString &href)
{
    int frames = 0;
    bool laidOut = false;
    const auto connection = QObject::connect(window(), &QQuickWindow::frameSwapped, [&] {
        if (laidOut)
            ++frames;
    });
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(router, "navigate", Q_ARG(QString, href));
    waitFor([&] {
        QQuickItem *text = find("chapterText");
        laidOut = laidOut
            || (pane() && pane()->verses().size() == 176 && text && text->height() > 2000
                && text->parentItem()
                        ->property("document")
                        .value<QObject *>()
                        ->property("verseNumbers")
                        .toList()
                        .size()
                    == 176);
        return frames > 0;
    });
    QObject::disconnect(connection);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir data;
    LocalService service;
    const QByteArray key = "bench-key";
    if (!service.start(QStringLiteral(SERVICE_PATH), data.path(), key, true)) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    const QString url = service.url();

    marevo::HostSettings settings = marevo::HostSettings::fromBuild();
    settings.serviceUrl = url;
    settings.signingKey = QString::fromLatin1(key);
    settings.bibleVersion = QStringLiteral("rv1909");
    settings.bibleSecondVersion = QStringLiteral("web");
    settings.bibleBadge = QStringLiteral("RV 1909");
    marevo::HostSettings::setCurrent(settings);

    QQmlApplicationEngine engine;
    if (!marevo::app::start(engine, QStringLiteral("/bible")).isEmpty())
        return 1;
    window()->resize(1280, 800);
    QObject *router = window()->findChild<QObject *>(QStringLiteral("router"));
    if (!waitFor([&] { return find("biblePage") != nullptr; })) {
        std::fprintf(stderr, "the Bible screen did not open\n");
        return 1;
    }

    // From the service each time: every run reads a chapter not yet cached, then Psalm 119 from
    // the cache. Chapters 1-10 stand in for "another chapter".
    QList<double> fresh;
    QList<double> cached;
    for (int run = 0; run < 8; ++run) {
        // A new passage from the route builds a fresh pane; the chapter text comes from the cache
        // after the first run.
        QMetaObject::invokeMethod(
            router, "navigate", Q_ARG(QString, QStringLiteral("/bible/salmos/%1").arg(run + 1)));
        waitFor([] { return pane() && !pane()->verses().isEmpty(); });
        const double ms = openChapter(router, QStringLiteral("/bible/salmos/119"));
        (run == 0 ? fresh : cached).append(ms);
    }
    std::printf("open Psalm 119 from the service   %8.1f ms\n", fresh.first());
    std::printf("open Psalm 119 from the cache     %8.1f ms median, %.1f ms p95 (%lld runs)\n",
        percentile(cached, 0.5), percentile(cached, 0.95), static_cast<long long>(cached.size()));

    // Scrolling: move the reading column by 24 px a frame from top to bottom and time each frame.
    QQuickItem *scroll = find("readingScroll");
    const double bottom = scroll->property("contentHeight").toDouble() - scroll->height();
    QList<double> frameTimes;
    QElapsedTimer frameTimer;
    bool swapped = false;
    QObject::connect(window(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
    for (double y = 0; y <= bottom; y += 24) {
        swapped = false;
        frameTimer.start();
        scroll->setProperty("contentY", y);
        window()->update();
        waitFor([&] { return swapped; }, 5000);
        frameTimes.append(frameTimer.nsecsElapsed() / 1e6);
    }
    std::printf("scroll Psalm 119 (%lld frames)     %8.2f ms median, %.2f ms p95, %.2f ms worst per frame\n",
        static_cast<long long>(frameTimes.size()), percentile(frameTimes, 0.5), percentile(frameTimes, 0.95),
        percentile(frameTimes, 1.0));
    // Activating verses: from the click's effect (the active verse changes, its ring and popover
    // follow) to the frame that shows it.
    QList<double> activations;
    for (int verse = 1; verse <= 176; verse += 5) {
        swapped = false;
        frameTimer.start();
        pane()->activateVerse(verse);
        window()->update();
        waitFor([&] { return swapped; }, 5000);
        activations.append(frameTimer.nsecsElapsed() / 1e6);
    }
    std::printf("activate a verse of Psalm 119 (%lld times) %8.2f ms median, %.2f ms p95, %.2f ms worst to "
                "the frame\n",
        static_cast<long long>(activations.size()), percentile(activations, 0.5),
        percentile(activations, 0.95), percentile(activations, 1.0));
    std::printf("(render: %s)\n",
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                       : "hardware");

    return 0;
}

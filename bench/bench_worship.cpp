// Projection: rasterising each creative background at 1920 x 1080 (first time and from the
// cache), and the time from nextSlide() on a control screen's state to the frame that shows the
// new slide in an output window.
#include "AppModules.h"
#include "BackgroundCache.h"
#include "CreativePresets.h"
#include "ProjectionContext.h"
#include "ProjectionWindows.h"
#include "QuickWait.h"
#include "ThemeConfig.h"
#include "WindowHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace marevo::worship;

namespace {

// CPU time of the whole process, so that a busy machine shows as waiting rather than as work.
double cpuMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds are joined into one millisecond value.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // Nearest rank on the sorted copy: the index is p·(n−1) rounded, clamped to the last element.
    // For 60 samples, p = 0.95 gives 56.55, so index 56, and p = 1.0 gives the maximum.
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * (values.size() - 1) + 0.5)));
}

void rasterBench()
{
    const QSize size(1920, 1080);
    const int cachedRuns = 50;
    std::printf("%-16s %12s %12s\n", "preset", "first ms", "cached us");
    BackgroundCache *cache = BackgroundCache::instance();
    QList<double> firsts;
    for (const CreativePreset &p : creativePresets()) {
        // The cache is emptied for each preset so that the first call rasterises. The 50 calls
        // after it ask for the same text, size and colour, and the report gives their mean time
        // per call in microseconds.
        cache->clear();
        QElapsedTimer timer;
        timer.start();
        cache->image(p.text, size, Qt::black);
        const double first = timer.nsecsElapsed() / 1e6;
        timer.restart();
        for (int i = 0; i < cachedRuns; ++i)
            cache->image(p.text, size, Qt::black);
        const double cached = timer.nsecsElapsed() / 1e3 / cachedRuns;
        firsts << first;
        std::printf("%-16s %12.1f %12.1f\n", qPrintable(p.id), first, cached);
    }
    std::printf(
        "first time: median %.1f ms, max %.1f ms\n", percentile(firsts, 0.5), percentile(firsts, 1.0));
}

// Into the real display window, opened as a control screen opens it (full screen, on the
// second monitor when there is one).
int slideBench(QQmlApplicationEngine &engine)
{
    // A non-empty result is an error message; the benchmark then stops with status 1.
    const QString startError = marevo::app::start(engine, QStringLiteral("/login"));
    if (!startError.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(startError));
        return 1;
    }
    const QVariantList screens = ProjectionWindows::instance()->detectScreens();
    // With two or more screens the display opens on screen index 1 at that screen's geometry; with
    // one screen, openDisplayAnywhere is used and the target map is never read.
    const QVariantMap target = screens.value(screens.size() > 1 ? 1 : 0).toMap();
    const QString opened = screens.size() > 1
        ? ProjectionWindows::instance()->openDisplayOn(
            target["left"].toInt(), target["top"].toInt(), target["width"].toInt(), target["height"].toInt())
        : ProjectionWindows::instance()->openDisplayAnywhere();
    if (!opened.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(opened));
        return 1;
    }
    // The window is dereferenced straight away, so a successful open must have registered it under
    // this name.
    QQuickWindow &window = *WindowHost::instance()->window(QStringLiteral("projection"));
    QObject *output = nullptr;
    QObject *display = nullptr;
    // Polls for up to 30 s until both named objects exist in the window's content; if either is
    // still absent, the benchmark returns 1.
    marevo::test::waitFor(
        [&] {
            output = marevo::test::findNamed(window.contentItem(), QStringLiteral("projectionOutput"));
            display = marevo::test::findNamed(window.contentItem(), QStringLiteral("displayRenderer"));
            return output && display;
        },
        30000);
    if (!output || !display) {
        std::fprintf(stderr, "the display window shows no page\n");
        return 1;
    }

    ProjectionContext context;
    QJsonObject theme = panelDefaultTheme();
    theme.insert("backgroundType", "creative");
    // The first creative preset is the background, so the display has an image to rasterise before
    // any timing starts.
    theme.insert("creativeBackground", creativePresets().first().text);
    context.setTheme(std::optional(theme));
    QJsonArray slides;
    const QString stanza
        = QStringLiteral("Santo, santo, santo, Señor omnipotente\nSiempre el labio mío loores te dará\n"
                         "Santo, santo, santo, te adoro reverente\nDios en tres personas, bendita Trinidad");
    // 61 slides give 60 measured changes. Each slide's id is its index as a string, and its
    // numbered suffix gives every slide different text.
    const int count = 61;
    for (int i = 0; i < count; ++i)
        slides.append(QJsonObject {{"id", QString::number(i)}, {"itemId", "s"}, {"type", "song"},
            {"title", "Santo"}, {"content", stanza + QString(" %1").arg(i)}, {"subtitle", "Coro"}});
    context.setSlides(slides);

    // Runs until the display reports its background ready and the output holds a slide, checking
    // every 10 ms, or until 30 s pass. The first rasterisation and layout therefore fall outside
    // the timed changes.
    QEventLoop settle;
    QTimer::singleShot(30000, &settle, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &settle, [&] {
        if (display->property("backgroundReady").toBool() && output->property("slide").isValid())
            settle.quit();
    });
    poll.start(10);
    settle.exec();
    poll.stop();

    QList<double> times;
    QElapsedTimer timer;
    bool shown = false;
    QEventLoop frame;
    // A swapped frame counts only when the synchronisation just before it already carried the new
    // slide. Frames that still show the previous state are ignored.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &frame, [&] {
        if (shown) {
            times << timer.nsecsElapsed() / 1e6;
            frame.quit();
        }
    });
    // A direct connection runs the handler at synchronisation, in the thread that emits the
    // signal. The slide id, parsed as an int, is compared with the context's index; this works
    // because each id is its index.
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &frame,
        [&] { shown = output->property("slide").toMap().value("id").toInt() == context.currentSlideIndex(); },
        Qt::DirectConnection);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &frame, &QEventLoop::quit);
    const double cpuStart = cpuMilliseconds();
    // For each of the 60 changes: clear the flag, start the clock, advance, then wait for a
    // matching frame. After 2 s the change is left with no sample.
    for (int i = 1; i < count; ++i) {
        shown = false;
        timer.start();
        context.nextSlide();
        timeout.start(2000);
        frame.exec();
    }
    // Process CPU time, covering every thread, over the whole loop divided by the 60 changes.
    const double cpuPerSlide = (cpuMilliseconds() - cpuStart) / (count - 1);
    std::printf("nextSlide to frame presented in the display window (%dx%d, %lld slides, %s renderer): "
                "median %.2f ms, p95 %.2f ms, max %.2f ms, "
                "CPU %.2f ms per change; one frame at 60 Hz is 16.67 ms\n",
        window.width(), window.height(), static_cast<long long>(times.size()),
        window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "hardware",
        percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0), cpuPerSlide);
    // Status 1 unless all 60 changes produced a frame within their timeout.
    return times.size() == count - 1 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // These settings are made before the QGuiApplication is constructed, because the platform and
    // graphics API are chosen when the application and its windows are created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform has no GPU context; the software scene graph renders the frames.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The raster benchmark runs before the slide benchmark unless the "slides" argument is given.
    QGuiApplication app(argc, argv);
    // "slides" runs only the slide-change part.
    if (!app.arguments().contains(QStringLiteral("slides")))
        rasterBench();
    QQmlApplicationEngine engine;
    return slideBench(engine);
}

// Start-up to the first frame of the main window, and resident memory at that moment.
// Runs the client several times; reports the median and the spread.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // BENCH_RUNS sets the run count only when it parses to a positive number; zero, a negative
    // value or text gives 9 runs.
    const int runs
        = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 9;
    QList<double> wall, internal, rss;
    for (int i = 0; i < runs; ++i) {
        // Each run gets a new empty directory as XDG_DATA_HOME, so no run sees data written by an
        // earlier one.
        QTemporaryDir data;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MAREVO_STARTUP_PROBE", "1");
        env.insert("XDG_DATA_HOME", data.path());
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        p.start(MAREVO_PATH, {});
        // Wall time stops at the client's first output, not at its exit; with no output within 60
        // s the benchmark ends with status 1.
        if (!p.waitForReadyRead(60000)) {
            std::fprintf(stderr, "no report from the client\n");
            return 1;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        // The fields are split on single blanks: word 1 is the in-process milliseconds and word 3
        // is resident memory, divided by 1024 to give MiB. A shorter line ends the benchmark with
        // status 1.
        const QList<QByteArray> words = p.readLine().trimmed().split(' ');
        p.waitForFinished(60000);
        if (words.size() < 4)
            return 1;
        wall.append(ms);
        internal.append(words.at(1).toDouble());
        rss.append(words.at(3).toDouble() / 1024.0);
    }
    auto report = [](const char *name, QList<double> v, const char *unit) {
        // The median is element size/2 of a sorted copy: index 4 of 9 runs, and the upper middle
        // element when the count is even.
        std::sort(v.begin(), v.end());
        std::printf("%-34s median %8.1f %s  (min %.1f, max %.1f)\n", name, v.at(v.size() / 2), unit,
            v.first(), v.last());
    };
    std::printf("%d runs, platform %s\n", runs, qgetenv("QT_QPA_PLATFORM").constData());
    report("spawn to first frame", wall, "ms");
    report("main() to first frame", internal, "ms");
    report("resident memory at first frame", rss, "MiB");
    return 0;
}

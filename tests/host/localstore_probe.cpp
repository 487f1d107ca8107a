// localstore_probe set <key> <value> | remove <key> | get <key>
#include "LocalStore.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <qcorotask.h>

// Loads the stored secrets first so that get can see persisted values. An unknown verb returns 2
// without flushing; otherwise the store is flushed and the last printed line reports whether the
// credential store is available.
QCoro::Task<int> run(QStringList args)
{
    LocalStore *store = LocalStore::instance();
    co_await store->loadSecrets();
    const QString verb = args.value(1);
    if (verb == u"set")
        store->setValue(args.value(2), args.value(3));
    else if (verb == u"remove")
        store->remove(args.value(2));
    else if (verb == u"get")
        std::printf("%s\n", store->value(args.value(2)).toUtf8().constData());
    else
        co_return 2;
    co_await store->flush();
    std::printf("credential-store %s\n", store->credentialStoreAvailable() ? "yes" : "no");
    co_return 0;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int status = 1;
    // The coroutine starts once the event loop runs, because its awaits need a running loop; the
    // callback records the status and quits the loop.
    QTimer::singleShot(0, [&] {
        auto task = run(app.arguments());
        QCoro::connect(std::move(task), &app, [&](int s) {
            status = s;
            app.quit();
        });
    });
    app.exec();
    std::fflush(stdout);
    return status;
}

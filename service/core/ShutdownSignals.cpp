/*
 * Relays SIGTERM and SIGINT to the Qt event loop through a Unix socket pair. The handler writes
 * one byte to the first socket, and a QSocketNotifier on the second socket reads it and emits
 * shutdownRequested().
 */
#include "ShutdownSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// File scope because the static handler has no object to reach; a second instance would overwrite
// these descriptors.
int s_fds[2] = {-1, -1};
}

ShutdownSignals::ShutdownSignals(QObject *parent)
    : QObject(parent)
{
    // On failure no notifier is made and no handler is installed, so isInstalled() reports false.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, s_fds) != 0)
        return;
    m_notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        // Reading the byte drains the socket, so the notifier does not fire again for the same
        // signal.
        if (::read(s_fds[1], &byte, 1) >= 0)
            emit shutdownRequested();
    });

    struct sigaction action = {};
    action.sa_handler = &ShutdownSignals::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// The default handlers come back before the sockets close, so a late signal never writes to a
// closed descriptor.
ShutdownSignals::~ShutdownSignals()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : s_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void ShutdownSignals::handle(int)
{
    const char byte = 1;
    // Nothing else is safe inside a signal handler.
    [[maybe_unused]] const auto written = ::write(s_fds[0], &byte, 1);
}

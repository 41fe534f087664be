/*
 * Carries the two signals from the handler to the event loop over a non-blocking socket pair.
 * onSignal() writes the signal number as one byte; the notifier drains the other end and emits
 * quitRequested() for each byte. The write end sits in a global because a handler receives no
 * object.
 */
#include "Sondrel/shell/QuitSignals.h"

#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace Sondrel {

namespace {

// The write end the handler uses: async-signal-safe state, set while a QuitSignals exists.
std::atomic<int> signalWriteEnd{-1};

void onSignal(int signal) {
    const int fd = signalWriteEnd.load();
    if (fd < 0) return;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    int ends[2];
    // On failure notifier_ stays null and no handler is installed, so the signals keep their
    // previous action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return;
    readEnd_ = ends[0];
    signalWriteEnd.store(ends[1]);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(readEnd_, &byte, 1) == 1) emit quitRequested(byte);
    });
    // Installed last, once the pair and the notifier can take a byte.
    setHandler(SIGINT, onSignal);
    setHandler(SIGTERM, onSignal);
}

QuitSignals::~QuitSignals() {
    if (notifier_ == nullptr) return;
    // The handlers come off before the write end is withdrawn and closed, so a later signal
    // doesn't reach onSignal().
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    const int writeEnd = signalWriteEnd.exchange(-1);
    ::close(writeEnd);
    ::close(readEnd_);
}

} // namespace Sondrel

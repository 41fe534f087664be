/*
 * Reads the desktop's animation setting through a child process and turns it into the context's
 * reduce-motion flag. follow() runs ask() and reduceMotion() on the background executor and
 * applies the result on the GUI one.
 */
#include "Sondrel/shell/DesktopMotion.h"

#include <QProcess>

#include "Sondrel/model/base/Executor.h"
#include "Sondrel/shell/state/WindowContext.h"

namespace Sondrel {

std::optional<bool> DesktopMotion::animationsEnabled(QByteArrayView answer) {
    // gsettings ends its answer with a newline, which would defeat the comparison.
    const QByteArray word = answer.toByteArray().trimmed();
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

bool DesktopMotion::reduceMotion(const std::optional<QByteArray>& answer) {
    // An empty optional does not equal false, so an unknown answer leaves motion on; writing
    // !animationsEnabled(...) would reverse that.
    return answer && animationsEnabled(*answer) == false;
}

std::optional<QByteArray> DesktopMotion::ask(const QString& program, std::chrono::milliseconds limit) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                            QStringLiteral("enable-animations")});
    // The limit applies to each wait separately: with 2000 ms, the start, the run and the wait
    // after kill can add up to about 6 seconds.
    if (!process.waitForStarted(int(limit.count()))) return std::nullopt;
    if (!process.waitForFinished(int(limit.count()))) {
        process.kill();
        process.waitForFinished(int(limit.count()));
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    // One word is all the answer can be; anything longer is not it.
    const QByteArray output = process.read(64);
    return output;
}

void DesktopMotion::follow(WindowContext& context, Executor& background, Executor& gui, Reader reader) {
    if (!reader) reader = [] { return ask(); };
    runThenApply(background, gui, &context, [reader = std::move(reader)] { return reduceMotion(reader()); },
                 [context = &context](bool reduce) { context->setReduceMotion(reduce); });
}

} // namespace Sondrel

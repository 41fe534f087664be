#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Sondrel {

class Executor;
class WindowContext;

// Whether the desktop asks programs to keep motion down: GNOME's interface setting
// "enable-animations" turned off. Qt has no such query, so `gsettings` is asked, once, away from the
// GUI thread; anything but a plain answer (no gsettings, another desktop, an error, a slow reply)
// counts as unknown, and unknown as motion allowed.
class DesktopMotion {
public:
    using Reader = std::function<std::optional<QByteArray>()>;

    static constexpr std::chrono::milliseconds answerLimit{2000};

    // "true" or "false" as gsettings prints them; nothing for any other answer.
    static std::optional<bool> animationsEnabled(QByteArrayView answer);
    // Reduce motion: on only when the desktop says its animations are off.
    static bool reduceMotion(const std::optional<QByteArray>& answer);

    // What `program` prints for the setting: run without a shell and killed after `limit`; nothing
    // when it cannot be started, fails or takes longer.
    static std::optional<QByteArray> ask(const QString& program = QStringLiteral("gsettings"),
                                         std::chrono::milliseconds limit = answerLimit);

    // Asks on `background` (through `reader`, by default gsettings) and hands the answer to `context`
    // on `gui`, unless the context is gone by then.
    static void follow(WindowContext& context, Executor& background, Executor& gui, Reader reader = {});
};

} // namespace Sondrel

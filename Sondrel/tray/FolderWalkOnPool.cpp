#include "Sondrel/tray/FolderWalkOnPool.h"

#include <memory>
#include <condition_variable>
#include <limits>
#include <mutex>

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

// What the walk and the waiting GUI thread share. `loop` is touched on the GUI thread only.
struct WalkState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    FolderOnDisk answer; // a walk that never answered counts as one that could not look through
    QPointer<QEventLoop> loop;
};

std::string lastComponent(const std::string& path) {
    std::string_view view = path;
    while (view.size() > 1 && view.ends_with('/')) view.remove_suffix(1);
    const size_t slash = view.rfind('/');
    return std::string(slash == std::string_view::npos || view.size() == 1 ? view : view.substr(slash + 1));
}

} // namespace

FolderWalk folderWalkOnPool(FolderWalk walk, Executor& pool, std::chrono::milliseconds patience) {
    return [walk = std::move(walk), &pool, patience](const std::string& path) {
        auto state = std::make_shared<WalkState>();
        QEventLoop loop;
        state->loop = &loop;
        pool.run([walk, path, state] {
            FolderOnDisk answer = walk(path);
            {
                std::scoped_lock lock(state->mutex);
                state->finished = true;
                state->answer = std::move(answer);
            }
            state->done.notify_all();
            QMetaObject::invokeMethod(qApp, [state] {
                if (state->loop) state->loop->quit();
            }, Qt::QueuedConnection);
        });

        QProgressDialog dialog(QApplication::activeWindow());
        dialog.setObjectName(QStringLiteral("checkingFolder"));
        dialog.setWindowTitle(QApplication::applicationDisplayName());
        dialog.setLabelText(QObject::tr("Checking %1\u2026").arg(displayText(lastComponent(path))));
        keepLabelsPlain(dialog); // the folder's name as written
        dialog.setCancelButton(nullptr);
        dialog.setRange(0, 0);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(std::numeric_limits<int>::max()); // shown by the timer below only
        dialog.hide();
        QTimer::singleShot(patience, &dialog, [&dialog] { dialog.show(); });

        std::unique_lock lock(state->mutex);
        if (!state->finished) {
            lock.unlock();
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            lock.lock();
        }
        // The loop also ends when the program quits: the walk is then waited for here.
        state->done.wait(lock, [&] { return state->finished; });
        return state->answer;
    };
}

} // namespace Sondrel

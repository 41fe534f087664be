// empty-window: the floor of a launch: a bare main window that writes the same "LaunchToOverview" line
// as the application when it is first drawn, so a launch can be compared with what any window costs.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "Sondrel/shell/LaunchInterval.h"

namespace {

class EmptyWindow final : public QMainWindow {
protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        QTimer::singleShot(0, this, [] { Sondrel::endLaunchInterval(); });
    }
};

} // namespace

int main(int argc, char** argv) {
    Sondrel::beginLaunchInterval();
    QApplication application(argc, argv);
    EmptyWindow window;
    window.resize(1200, 760);
    window.show();
    return QApplication::exec();
}

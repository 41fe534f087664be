// velorin-update-check: one update check through the controller, the bridge and the real checker, with its
// outcome printed as one line instead of shown.
//
//   velorin-update-check [--allow-loopback-http] [--off] [--current VERSION] [--deadline SECONDS] URL
//
// Lines: `update outcome=available version=<v> page=<url>`, `update outcome=latest version=<v>`,
// `update outcome=failed reason=<text>` or `update outcome=refused code=<n>`. --off turns checking on and
// off again and then lets the checker start a check of its own, which must be refused. --current stands in
// for the running version (default: this build's version text); --deadline shortens the check's 15 s.
// The page and the reason come from outside and are printed through displayText, as the window shows them.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include <QCoreApplication>
#include <QTimer>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/onboarding/UpdaterBridge.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/reports/ProblemReport.h"

namespace {

using namespace Sondrel;

class PrintingPresenter final : public UpdatePresenter {
public:
    void updateAvailable(const QString& version, const QUrl& page, bool) override {
        std::printf("update outcome=available version=%s page=%s\n", qPrintable(version),
                    qPrintable(displayText(page.toString().toStdString())));
        done();
    }
    void upToDate(const QString& version) override {
        std::printf("update outcome=latest version=%s\n", qPrintable(version));
        done();
    }
    void checkFailed(const QString& reason) override {
        std::printf("update outcome=failed reason=%s\n", qPrintable(displayText(reason.toStdString())));
        done();
    }
    void checkRefused(const UpdateRefusal& refusal, bool) override {
        std::printf("update outcome=refused code=%d\n", refusal.code);
        done();
    }

private:
    static void done() {
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool loopback = false, off = false;
    QString currentVersion = appVersionText();
    std::chrono::milliseconds deadline = UpdateChecker::Settings().deadline;
    QString address;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--allow-loopback-http") loopback = true;
        else if (argument == "--off") off = true;
        else if (argument == "--current" && i + 1 < argc) currentVersion = QString::fromLocal8Bit(argv[++i]);
        else if (argument == "--deadline" && i + 1 < argc)
            deadline = std::chrono::milliseconds(qint64(QByteArray(argv[++i]).toDouble() * 1000));
        else if (!argument.starts_with("--") && address.isEmpty()) address = QString::fromLocal8Bit(argv[i]);
        else address.clear(), i = argc;
    }
    if (address.isEmpty()) {
        std::fprintf(stderr, "usage: velorin-update-check [--allow-loopback-http] [--off] [--current VERSION] [--deadline SECONDS] URL\n");
        return 1;
    }
    PrintingPresenter presenter;
    UpdaterBridge* bridge = nullptr;
    UpdaterController controller([&] {
        auto made = std::make_unique<UpdaterBridge>(
            UpdateChecker::Settings{.url = QUrl(address),
                                    .currentVersion = currentVersion,
                                    .allowLoopbackHttp = loopback,
                                    .deadline = deadline},
            presenter);
        bridge = made.get();
        return made;
    });
    controller.setEnabled(true);
    if (off) {
        controller.setEnabled(false);
        bridge->checker().checkAutomatically();
    } else {
        controller.checkNow();
    }
    return app.exec();
}

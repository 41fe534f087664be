/*
 * Sets up the environment for Qt Test classes, then runs one or all of them; the result of a full
 * run is the number of classes that failed.
 */
#include "Sondrel/support/QtTestMain.h"

#include <cstring>
#include <vector>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace Sondrel::Testing {

int runTestClasses(int argc, char** argv, std::span<const TestClass> classes) {
    // Set before the QApplication is made, which picks its platform from this variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);

    std::vector<char*> arguments(argv, argv + argc);
    if (argc > 1) {
        for (const TestClass& test : classes) {
            if (std::strcmp(argv[1], test.name) != 0) continue;
            // Takes the class name out, or Qt Test would look for a test function called that:
            // "prog Name -v2" becomes "prog -v2".
            arguments.erase(arguments.begin() + 1);
            return test.run(static_cast<int>(arguments.size()), arguments.data());
        }
    }
    int failures = 0;
    for (const TestClass& test : classes) failures += test.run(argc, argv) != 0 ? 1 : 0;
    return failures;
}

} // namespace Sondrel::Testing

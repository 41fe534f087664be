#pragma once

#include <span>

#include <QtTest>

namespace Sondrel::Testing {

// One Qt Test class of a test program, run by name.
struct TestClass {
    const char* name;
    int (*run)(int argc, char** argv);
};

template <typename Test>
int runTestClass(int argc, char** argv) {
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The shared main of the Sondrel test programs: runs the class named by the first argument with the
// remaining Qt Test options, or every class. Starts a QApplication on the offscreen platform (unless
// another is asked for), with QStandardPaths' test mode on and HOME set to a fresh folder, so that no
// test reads or writes the user's own settings and parallel test programs never share a file.
int runTestClasses(int argc, char** argv, std::span<const TestClass> classes);

} // namespace Sondrel::Testing
